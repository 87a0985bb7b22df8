/*
 * Test helpers that read every entry of a zip into memory and write a list of named byte arrays
 * back as a zip, both through libzip. Each failure to open, read, add or write throws
 * std::runtime_error naming the path or the entry.
 */
#include "ZipFiles.h"

#include <zip.h>

#include <QFile>
#include <stdexcept>

namespace kalmora::importers::test {

ZipEntries readZip(const QString& path) {
  int error = 0;
  zip_t* zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
  if (!zip) throw std::runtime_error("cannot open " + path.toStdString());
  ZipEntries entries;
  // Entries are visited by index, so the list keeps the archive's directory order.
  for (zip_int64_t i = 0; i < zip_get_num_entries(zip, 0); ++i) {
    zip_stat_t stat;
    zip_stat_index(zip, i, 0, &stat);
    // The buffer is sized from the entry's stat before reading, and a read shorter than that size
    // is treated as a failure.
    QByteArray bytes(static_cast<qsizetype>(stat.size), Qt::Uninitialized);
    zip_file_t* file = zip_fopen_index(zip, i, 0);
    if (!file || zip_fread(file, bytes.data(), stat.size) != static_cast<zip_int64_t>(stat.size)) {
      throw std::runtime_error("cannot read an entry of " + path.toStdString());
    }
    zip_fclose(file);
    entries.append({QString::fromUtf8(stat.name), bytes});
  }
  // zip_discard closes the archive, which was opened read-only, without writing anything back.
  zip_discard(zip);
  return entries;
}

void writeZip(const QString& path, const ZipEntries& entries) {
  int error = 0;
  // ZIP_TRUNCATE empties an existing file, so the result holds only the given entries.
  zip_t* zip = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  if (!zip) throw std::runtime_error("cannot create " + path.toStdString());
  for (const auto& [name, bytes] : entries) {
    // libzip reads the sources when the zip is closed: the entries' bytes live until then.
    zip_source_t* source = zip_source_buffer(zip, bytes.constData(), static_cast<zip_uint64_t>(bytes.size()), 0);
    // ZIP_FL_OVERWRITE makes a repeated name replace the earlier entry rather than fail. When
    // adding fails, the source has not been taken by the archive, so it is freed here.
    if (!source || zip_file_add(zip, name.toUtf8().constData(), source, ZIP_FL_OVERWRITE) < 0) {
      zip_source_free(source);
      throw std::runtime_error("cannot add " + name.toStdString());
    }
  }
  // The buffers are read and the entries written only at this call.
  if (zip_close(zip) < 0) throw std::runtime_error("cannot write " + path.toStdString());
}

}  // namespace kalmora::importers::test
