/*
 * Decides which importer a file goes to. detectFormat reads the first 4 KiB and up to the last 64
 * KiB and asks formatByContent first, which looks inside zip containers for spreadsheet entry
 * names, checks fixed signatures and then inspects the start of the text. After that the extension
 * decides, with .dbf accepted only for a plausible header. Anything left over is delimited text,
 * unless the head holds bytes that are not text.
 */
#include "core/importers/FormatDetection.h"

#include <QFileInfo>
#include <QIODevice>

#include "core/importers/DbfReader.h"
#include "core/importers/TextDecoding.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora::importers {
namespace {

constexpr qint64 kHeadBytes = 4096;
constexpr qint64 kTailBytes = 64 * 1024;  // a zip's central directory stands at its end

// The start of the bytes as text, lower case, without byte-order mark and leading white space;
// empty when the bytes are no text.
QString textStart(QByteArrayView head) {
  // The head is passed as incomplete, since it is only a sample of the file.
  const Encoding encoding = guessEncoding(head, false);
  QByteArrayView bytes = head.sliced(byteOrderMarkLength(head, encoding));
  if (encoding == Encoding::Utf8) {
    // Cutting at the first invalid byte keeps a sequence split by the 4 KiB limit from spoiling
    // the whole sample.
    const qsizetype bad = firstInvalidUtf8(bytes, false);
    if (bad >= 0) bytes = bytes.first(bad);
  }
  if ((encoding == Encoding::Utf16Le || encoding == Encoding::Utf16Be) && bytes.size() % 2) bytes.chop(1);
  // NUL bytes outside UTF-16 mark the data as binary.
  if (encoding != Encoding::Utf16Le && encoding != Encoding::Utf16Be && bytes.contains('\0')) return {};
  return decodeStrict(bytes, encoding).value_or(QString()).trimmed().toLower();
}

}  // namespace

ImportFormat formatByExtension(const QString& path) {
  const QString suffix = QFileInfo(path).suffix().toLower();
  // Compared in lower case, so ".CSV" matches as well.
  if (suffix == u"csv" || suffix == u"txt" || suffix == u"tsv" || suffix == u"tab") return ImportFormat::DelimitedText;
  if (suffix == u"vcf" || suffix == u"vcard") return ImportFormat::VCard;
  if (suffix == u"xml") return ImportFormat::Xml;
  if (suffix == u"htm" || suffix == u"html") return ImportFormat::Html;
  if (suffix == u"xlsx") return ImportFormat::Xlsx;
  if (suffix == u"ods") return ImportFormat::Ods;
  if (suffix == u"xls") return ImportFormat::Xls;
  if (suffix == u"dbf") return ImportFormat::Dbf;
  if (suffix == u"dat") return ImportFormat::Group;
  return ImportFormat::Unknown;
}

ImportFormat formatByContent(QByteArrayView head, QByteArrayView tail) {
  if (head.startsWith("PK\x03\x04")) {
    // Entry names sit uncompressed in a zip's local headers and in its central directory, so a
    // plain byte search of head and tail finds them.
    const auto has = [&](const char* name) { return head.contains(name) || tail.contains(name); };
    if (has("xl/workbook") || has("xl/worksheets/")) return ImportFormat::Xlsx;
    if (has("application/vnd.oasis.opendocument.spreadsheet") || has("content.xml")) return ImportFormat::Ods;
    return ImportFormat::Unknown;
  }
  if (head.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1")) return ImportFormat::Xls;
  // The 16 bytes include the terminating NUL.
  if (head.startsWith(QByteArrayView("SQLite format 3\0", 16))) return ImportFormat::Group;

  const QString text = textStart(head);
  if (text.startsWith(u"begin:vcard")) return ImportFormat::VCard;
  // An XML declaration followed by an html tag counts as HTML.
  if (text.startsWith(u"<?xml")) return text.contains(u"<html") ? ImportFormat::Html : ImportFormat::Xml;
  for (const QStringView start : {u"<html", u"<!doctype html", u"<head", u"<meta", u"<body", u"<table"}) {
    if (text.startsWith(start)) return ImportFormat::Html;
  }
  return ImportFormat::Unknown;
}

ImportFormat detectFormat(const QString& path) {
  auto device = openFile(path);
  const QByteArray head = device->read(kHeadBytes);
  QByteArray tail;
  // The tail is read only for files longer than the head and never starts before byte 4096, so the
  // two do not overlap: a 10000-byte file gives a tail of 5904 bytes.
  if (device->size() > kHeadBytes && device->seek(std::max<qint64>(kHeadBytes, device->size() - kTailBytes))) {
    tail = device->read(kTailBytes);
  }
  if (const ImportFormat byContent = formatByContent(head, tail); byContent != ImportFormat::Unknown) return byContent;
  const ImportFormat byName = formatByExtension(path);
  // A name is not enough for a table or a group: a .dbf needs a plausible header, a .dat the
  // SQLite header, which the content check has already looked for.
  if (byName == ImportFormat::Dbf && dbfHeaderProblem(head, device->size()).isEmpty()) return byName;
  // A .dbf with an implausible header and a .dat without the SQLite header fall through to the
  // checks below.
  if (byName != ImportFormat::Unknown && byName != ImportFormat::Dbf && byName != ImportFormat::Group) return byName;
  // An empty file counts as delimited text; a head that does not decode as text is Unknown.
  return textStart(head).isEmpty() && !head.isEmpty() ? ImportFormat::Unknown : ImportFormat::DelimitedText;
}

}  // namespace kalmora::importers
