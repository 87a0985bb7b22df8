#pragma once

#include <QFile>
#include <QString>

namespace kalmora {

class Clock;
class Settings;

// The send log "Kalmora.log": one block per send command, appended to the file in the chosen
// log folder, never rewritten. The send command opens and closes it; the runs and the event
// handlers of the mail components write its lines.
//
// Lines are Windows-1252 with CR LF; a log that begins with a UTF-8 byte-order mark stays UTF-8.
// A character that Windows-1252 cannot hold is written as "<U+XXXX>", so nothing is lost and the
// file keeps one encoding.
class SendLog {
 public:
  explicit SendLog(const Settings& settings);
  ~SendLog();
  SendLog(const SendLog&) = delete;
  SendLog& operator=(const SendLog&) = delete;

  static constexpr QStringView kFileName = u"Kalmora.log";
  // The log file in the folder, with a path separator added when the folder lacks one.
  static QString pathIn(const QString& folder);
  // The date form of the start and end lines: short date, blank, long time; no time at midnight.
  static QString stamp(const Clock& clock);

  // Opens the file for appending, creating it when it does not exist. False when neither works.
  bool open(const QString& folder);
  void close();
  bool isOpen() const { return file_.isOpen(); }
  QString path() const { return file_.fileName(); }

  // writeLogFile: appends the line when logging is on, the log is open and no earlier write
  // failed; never reports an error, a line that cannot be written is lost.
  void writeLogFile(const QString& line);
  // The direct writes of the send command and the runs: when logging is on and the log is open.
  // A failing write raises FileError.
  void write(const QString& line);

 private:
  QByteArray encodeLine(const QString& line) const;

  const Settings& settings_;
  QFile file_;
  bool utf8_ = false;
  bool failed_ = false;  // an input/output error is pending
};

}  // namespace kalmora
