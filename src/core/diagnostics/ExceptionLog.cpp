/*
 * Writes error records to a text log. formatRecord builds the lines and path resolves the log's
 * location. append tries that location and then the fallback folder with the same file name, and
 * stops at the first write that succeeds. Outcome reports where the record went, or the first
 * failure.
 */
#include "core/diagnostics/ExceptionLog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "core/platform/TextFile.h"
#include "core/platform/errors.h"
#include "core/platform/ports.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora {
namespace {

QString twoDigits(int value) { return QString::number(value).rightJustified(2, u'0'); }

// "hh:nn am/pm": the hour of the 12-hour clock, 12 for the hours 0 and 12.
QString formatTime(const QTime& time, QChar separator) {
  // Hour 0 gives "12 am", 12 gives "12 pm" and 13 gives "01 pm".
  const int hour12 = time.hour() % 12 == 0 ? 12 : time.hour() % 12;
  return twoDigits(hour12) + separator + twoDigits(time.minute()) + (time.hour() < 12 ? u" am"_s : u" pm"_s);
}

// "mm/dd/yy" with the regional date separator.
QString formatDate(const QDate& date, QChar separator) {
  // Only the year's last two digits are shown, padded, so a year ending in 5 shows as "05".
  return twoDigits(date.month()) + separator + twoDigits(date.day()) + separator + twoDigits(date.year() % 100);
}

// Reads the log's lines, appends the record and writes the file back in one piece.
void appendTo(const QString& path, const QStringList& record) {
  // The whole log is read and rewritten for each record, and a missing file starts empty.
  QStringList lines = QFileInfo::exists(path) ? textfile::readLines(path) : QStringList();
  lines += record;
  textfile::writeLines(path, lines);
}

}  // namespace

QStringList ExceptionLog::formatRecord(const ErrorRecord& record, const QDateTime& when, QChar dateSeparator,
                                       QChar timeSeparator) {
  QStringList lines{
      u"Application Error at "_s + formatTime(when.time(), timeSeparator) + u" on "_s +
          formatDate(when.date(), dateSeparator),
      u"Exception Class: "_s + record.className,
      u"Exception Message: "_s + record.message,
  };
  // The notes block, with its blank line before it, appears only when there are notes.
  if (!record.userNotes.isEmpty()) {
    lines += QString();
    lines += u"User Notes:"_s;
    lines += record.userNotes;
  }
  lines += record.extraInfo;
  lines += QString(79, u'=');
  return lines;
}

QString ExceptionLog::path() const {
  // An empty logDir means the executable's folder.
  const QString dir = logDir.isEmpty() ? QCoreApplication::applicationDirPath() : logDir;
  return QDir(dir).filePath(logFile);
}

ExceptionLog::Outcome ExceptionLog::append(const ErrorRecord& record, const Clock& clock,
                                           const QString& fallbackDir) const {
  const QStringList lines = formatRecord(record, clock.now(), clock.dateSeparator(), clock.timeSeparator());

  Outcome outcome;
  for (const QString& target : {path(), QDir(fallbackDir).filePath(logFile)}) {
    try {
      appendTo(target, lines);
      outcome.written = true;
      outcome.path = target;
      return outcome;
    } catch (const Error& e) {
      // Only the first failure is kept, so problem names the primary path's error even when the
      // fallback fails too.
      if (outcome.problem.isEmpty()) outcome.problem = e.message();
    } catch (const std::exception& e) {
      if (outcome.problem.isEmpty()) outcome.problem = QString::fromLocal8Bit(e.what());
    }
  }
  // This is reached only when both writes failed; written stays false.
  return outcome;
}

}  // namespace kalmora
