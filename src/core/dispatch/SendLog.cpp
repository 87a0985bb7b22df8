/*
 * Appends text lines to a log file in a chosen folder. open() reopens the file in append mode and
 * takes the encoding from the byte-order mark of an existing file. encodeLine() turns each line
 * into bytes ending in CR LF. The two write paths differ on failure: writeLogFile stays silent and
 * stops after the first failed write, while write raises FileError. Both do nothing while the
 * WriteSendLog setting is off or the file is closed.
 */
#include "core/dispatch/SendLog.h"

#include <QDir>

#include "core/merge/ClockPlaceholders.h"
#include "core/platform/Cp1252.h"
#include "core/platform/errors.h"
#include "core/settings/Settings.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora {

SendLog::SendLog(const Settings& settings) : settings_(settings) {}

SendLog::~SendLog() { close(); }

QString SendLog::pathIn(const QString& folder) {
  if (folder.endsWith(u'/') || folder.endsWith(u'\\')) return folder + kFileName.toString();
  return folder + u'/' + kFileName.toString();
}

QString SendLog::stamp(const Clock& clock) { return clockText(ClockPlaceholder::Timestamp, clock); }

bool SendLog::open(const QString& folder) {
  close();
  failed_ = false;
  file_.setFileName(pathIn(folder));
  // Append mode opens an existing file or creates a missing one; a folder that cannot take the
  // file, or a file that cannot be written, fails both ways.
  if (!file_.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) return false;
  utf8_ = false;
  // file_ is open for writing only, so a second handle reads the first three bytes. A new or empty
  // file reads short and is treated as Windows-1252.
  QFile reader(file_.fileName());
  if (reader.open(QIODevice::ReadOnly)) utf8_ = reader.read(3) == "\xEF\xBB\xBF";
  return true;
}

void SendLog::close() {
  if (file_.isOpen()) file_.close();
}

QByteArray SendLog::encodeLine(const QString& line) const {
  if (utf8_) return line.toUtf8() + "\r\n";
  if (cp1252::canEncode(line)) return cp1252::encode(line) + "\r\n";
  QByteArray bytes;
  for (const char32_t ch : line.toUcs4()) {
    const int byte = ch <= 0xFFFF ? cp1252::byteOf(char16_t(ch)) : -1;
    if (byte >= 0) {
      bytes += char(byte);
    } else {
      // A character outside the table becomes its code point in hex with at least four digits:
      // U+0101 gives <U+0101>, and U+1F600 gives <U+1F600>.
      bytes += "<U+" + QByteArray::number(uint(ch), 16).toUpper().rightJustified(4, '0') + '>';
    }
  }
  return bytes + "\r\n";
}

void SendLog::writeLogFile(const QString& line) {
  if (!settings_.flag(Key::WriteSendLog) || !file_.isOpen() || failed_) return;
  const QByteArray bytes = encodeLine(line);
  // A short write sets failed_, after which this path writes nothing until the next open().
  if (file_.write(bytes) != bytes.size()) failed_ = true;
}

void SendLog::write(const QString& line) {
  if (!settings_.flag(Key::WriteSendLog) || !file_.isOpen()) return;
  const QByteArray bytes = encodeLine(line);
  // Unlike writeLogFile, this path ignores failed_, so it tries again after an earlier failure and
  // raises if that attempt also fails.
  if (file_.write(bytes) != bytes.size()) {
    failed_ = true;
    throw FileError(u"In das Log-File %1 kann nicht geschrieben werden: %2"_s.arg(
        QDir::toNativeSeparators(file_.fileName()), file_.errorString()));
  }
}

}  // namespace kalmora
