/*
 * Reads and writes the program's text files as lists of lines. Bytes decode as Windows-1252 unless
 * they begin with a UTF-8 byte order mark. Writing picks Windows-1252 when the text fits and UTF-8
 * with the mark otherwise. Lines are joined with CRLF and saved through QSaveFile.
 */
#include "core/platform/TextFile.h"

#include <QFile>
#include <QSaveFile>

#include "core/platform/Cp1252.h"
#include "core/platform/errors.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora::textfile {
namespace {

constexpr char kUtf8Bom[] = "\xEF\xBB\xBF";

}  // namespace

QString decode(QByteArrayView bytes) {
  if (bytes.startsWith(kUtf8Bom)) return QString::fromUtf8(bytes.sliced(3));
  return cp1252::decode(bytes);
}

QByteArray encode(QStringView text) {
  if (cp1252::canEncode(text)) return cp1252::encode(text);
  return QByteArray(kUtf8Bom) + text.toUtf8();
}

QStringList splitLines(QStringView text) {
  QStringList lines;
  const char16_t* chars = text.utf16();
  const qsizetype size = text.size();
  qsizetype start = 0;
  for (qsizetype i = 0; i < size; ++i) {
    const char16_t ch = chars[i];
    // No character above '\r' can be a break, so most characters skip the two comparisons.
    if (ch > u'\r' || (ch != u'\r' && ch != u'\n')) continue;
    lines.append(QString(reinterpret_cast<const QChar*>(chars + start), i - start));
    // CR LF counts as one break, and a lone CR or LF also ends a line: "a\r\n\nb" yields "a", "",
    // "b".
    if (ch == u'\r' && i + 1 < size && chars[i + 1] == u'\n') ++i;
    start = i + 1;
  }
  // A text that ends in a break adds no empty last line, so splitLines gives back the list
  // joinLines was given, as long as the lines hold no breaks.
  if (start < size) lines.append(QString(reinterpret_cast<const QChar*>(chars + start), size - start));
  return lines;
}

QString joinLines(const QStringList& lines) {
  QString text;
  qsizetype size = 0;
  for (const QString& line : lines) size += line.size() + 2;
  text.reserve(size);
  for (const QString& line : lines) {
    text += line;
    text += u"\r\n"_s;
  }
  return text;
}

QByteArray readBytes(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    throw FileError(u"Die Datei \"%1\" kann nicht gelesen werden: %2"_s.arg(path, file.errorString()));
  }
  return file.readAll();
}

QStringList readLines(const QString& path) { return splitLines(decode(readBytes(path))); }

void writeAtomically(const QString& path, QByteArrayView bytes) {
  QSaveFile file(path);
  const bool ok =
      file.open(QIODevice::WriteOnly) && file.write(bytes.data(), bytes.size()) == bytes.size() && file.commit();
  if (!ok) {
    throw FileError(u"Die Datei \"%1\" kann nicht geschrieben werden: %2"_s.arg(path, file.errorString()));
  }
}

void writeLines(const QString& path, const QStringList& lines) { writeAtomically(path, encode(joinLines(lines))); }

}  // namespace kalmora::textfile
