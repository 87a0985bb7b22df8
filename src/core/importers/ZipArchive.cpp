/*
 * Opens a zip read-only through libzip and reads entries, whole or in chunks. The constructor
 * turns libzip's open error code into an error. Missing or unreadable files give a FileError, and
 * any other code gives a FormatError for a damaged or incomplete archive. Stream wraps one
 * zip_fopen handle. read() drains a Stream in 64 KiB chunks. A Stream keeps a reference to its
 * archive, so the archive must outlive it.
 */
#include "core/importers/ZipArchive.h"

#include <zip.h>

#include <QFile>
#include <QFileInfo>

#include "core/platform/errors.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora::importers {

ZipArchive::ZipArchive(const QString& path) : path_(path) {
  int code = 0;
  // QFile::encodeName gives the name in the file system's encoding, as libzip's char path expects.
  zip_ = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code);
  if (zip_) return;
  zip_error_t error;
  // zip_error_t turns the numeric code into a message; zip_error_fini releases it afterwards.
  zip_error_init_with_code(&error, code);
  const QString reason = QString::fromUtf8(zip_error_strerror(&error));
  zip_error_fini(&error);
  if (code == ZIP_ER_NOENT || code == ZIP_ER_OPEN || code == ZIP_ER_READ) {
    throw FileError(u"Die Datei \"%1\" kann nicht gelesen werden: %2"_s.arg(path, reason));
  }
  throw FormatError(
      u"Die Datei \"%1\" ist kein vollständiges Zip-Archiv; sie ist vielleicht abgeschnitten oder beschädigt (%2)."_s
          .arg(path, reason));
}

ZipArchive::~ZipArchive() {
  // zip_discard closes the archive without writing anything back.
  if (zip_) zip_discard(zip_);
}

bool ZipArchive::contains(const QString& entry) const {
  // Entry names are matched as UTF-8 and, with flags 0, with exact case.
  return zip_name_locate(zip_, entry.toUtf8().constData(), 0) >= 0;
}

void ZipArchive::throwDamaged(const QString& entry, const char* reason) const {
  throw FormatError(u"Der Teil \"%1\" der Datei \"%2\" kann nicht gelesen werden; die Datei ist beschädigt (%3)."_s.arg(
      entry, path_, QString::fromUtf8(reason)));
}

QByteArray ZipArchive::read(const QString& entry) const {
  Stream stream(*this, entry);
  QByteArray bytes;
  // The loop ends on the first empty chunk, which Stream::read returns at the entry's end.
  for (QByteArray chunk; !(chunk = stream.read(64 * 1024)).isEmpty();) bytes += chunk;
  return bytes;
}

ZipArchive::Stream::Stream(const ZipArchive& archive, const QString& entry) : archive_(archive), entry_(entry) {
  file_ = zip_fopen(archive.zip_, entry.toUtf8().constData(), 0);
  if (file_) return;
  // A missing entry gets its own message; any other open failure is reported as damage, with
  // libzip's reason.
  if (!archive.contains(entry)) {
    throw FormatError(u"Der Datei \"%1\" fehlt der Teil \"%2\"."_s.arg(archive.path_, entry));
  }
  archive.throwDamaged(entry, zip_strerror(archive.zip_));
}

ZipArchive::Stream::~Stream() {
  if (file_) zip_fclose(file_);
}

QByteArray ZipArchive::Stream::read(qint64 size) {
  QByteArray bytes(size, Qt::Uninitialized);
  const zip_int64_t got = zip_fread(file_, bytes.data(), static_cast<zip_uint64_t>(size));
  if (got < 0) archive_.throwDamaged(entry_, zip_file_strerror(file_));
  // The buffer shrinks to the bytes actually read, so a read at the end gives an empty array.
  bytes.truncate(got);
  return bytes;
}

}  // namespace kalmora::importers
