#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace kalmora {

class Clock;

// One error as the exception log records it.
struct ErrorRecord {
  QString className;
  QString message;
  QStringList userNotes;  // the lines the user typed into the error window
  QStringList extraInfo;  // further lines supplied by the owner
};

// The exception log "errors.log": one record per unhandled error, appended at the end. The
// whole file is read, the record appended and the file written back in one piece.
class ExceptionLog {
 public:
  QString logFile = QStringLiteral("errors.log");  // LogFile
  QString logDir;                                  // LogDir; empty means the program's folder

  // The lines of one record, dated with the clock and its regional separators.
  static QStringList formatRecord(const ErrorRecord& record, const QDateTime& when, QChar dateSeparator,
                                  QChar timeSeparator);

  struct Outcome {
    bool written = false;
    QString path;     // where the record went
    QString problem;  // why the log itself could not be used, empty when it could
  };

  // Appends the record. Logging never ends the program and never loses older records: a log
  // that exists but cannot be read is left untouched, and a record that cannot go into the log
  // goes into a log of the same name in the fallback folder (the temporary folder). The
  // outcome says where it went and why; nothing is raised.
  Outcome append(const ErrorRecord& record, const Clock& clock, const QString& fallbackDir) const;

  QString path() const;
};

}  // namespace kalmora
