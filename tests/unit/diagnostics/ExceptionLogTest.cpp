/*
 * Tests ExceptionLog. formatRecord turns a four-part record (class, message, note lines, further
 * lines) plus a time and two separators into text lines. append writes those lines to errors.log
 * in logDir, or to a fallback folder when that log cannot be used. The file tests use a TempFolder
 * for each location and a FixedClock, so every record carries 03:07 pm on 12.12.26. append reports
 * where it wrote and any problem in its result instead of throwing.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include "TestFiles.h"
#include "core/diagnostics/ExceptionLog.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora {
namespace {

// Every record ends with this line of 79 "=" characters.
const QString kClosingLine(79, u'=');

// Builds a local date and time to the minute for the cases below.
QDateTime at(int year, int month, int day, int hour, int minute) {
  return QDateTime(QDate(year, month, day), QTime(hour, minute));
}

TEST(ExceptionLog, DatesTheRecordOnTheTwelveHourClock) {
  struct Case {
    QDateTime when;
    QChar dateSeparator;
    QString firstLine;
  };
  // The date is month, day, two-digit year, joined by the given separator. The time is on the
  // twelve-hour clock: 15:07 gives 03:07 pm, 0:05 gives 12:05 am, 12:30 gives 12:30 pm.
  const Case cases[] = {
      {at(2005, 12, 24, 15, 7), u'.', u"Application Error at 03:07 pm on 12.24.05"_s},
      {at(2005, 12, 24, 0, 5), u'.', u"Application Error at 12:05 am on 12.24.05"_s},
      {at(2026, 1, 2, 12, 30), u'/', u"Application Error at 12:30 pm on 01/02/26"_s},
      {at(2026, 1, 2, 11, 59), u'-', u"Application Error at 11:59 am on 01-02-26"_s},
  };
  for (const Case& c : cases) {
    const QStringList lines = ExceptionLog::formatRecord({u"E"_s, u"m"_s, {}, {}}, c.when, c.dateSeparator, u':');
    EXPECT_EQ(lines.front(), c.firstLine);
  }
}

TEST(ExceptionLog, FormatsRecordsWithAndWithoutNotes) {
  const QDateTime when = at(2026, 12, 12, 9, 4);
  // Without notes a record is exactly four lines: header, class, message, closing line.
  const QStringList plain = ExceptionLog::formatRecord({u"FileError"_s, u"kaputt"_s, {}, {}}, when, u'.', u':');
  EXPECT_EQ(plain, (QStringList{u"Application Error at 09:04 am on 12.12.26"_s, u"Exception Class: FileError"_s,
                                u"Exception Message: kaputt"_s, kClosingLine}));

  const QStringList noted = ExceptionLog::formatRecord(
      {u"E"_s, u"m"_s, {u"Ich habe gespeichert."_s, u"Dann kam der Fehler."_s}, {u"Version 2.7"_s}}, when, u'.', u':');
  // mid(3) skips the header, class and message. With notes, an empty line and "User Notes:" come
  // first, then each note, then the fourth part's lines, then the closing line.
  EXPECT_EQ(noted.mid(3), (QStringList{QString(), u"User Notes:"_s, u"Ich habe gespeichert."_s,
                                       u"Dann kam der Fehler."_s, u"Version 2.7"_s, kClosingLine}));
}

class ExceptionLogFileTest : public ::testing::Test {
 protected:
  test::TempFolder folder;
  test::TempFolder fallback;
  test::FixedClock clock{at(2026, 12, 12, 15, 7)};
  ExceptionLog log;
};

TEST_F(ExceptionLogFileTest, AppendsRecordsAfterTheOlderOnes) {
  log.logDir = folder.dir();
  // An existing log's content must stay at the head, unchanged, and each new line must end with
  // CRLF.
  test::writeFile(log.path(), "\xE4ltere Zeile\r\n");
  EXPECT_TRUE(log.append({u"A"_s, u"erster"_s, {}, {}}, clock, fallback.dir()).written);
  const auto outcome = log.append({u"B"_s, u"zweiter"_s, {}, {}}, clock, fallback.dir());
  EXPECT_TRUE(outcome.written);
  EXPECT_EQ(outcome.path, folder.path(u"errors.log"_s));
  EXPECT_TRUE(outcome.problem.isEmpty());
  // The expected file is built as bytes so the older line and the CRLF endings compare exactly.
  const QByteArray expected =
      "\xE4ltere Zeile\r\n"
      "Application Error at 03:07 pm on 12.12.26\r\nException Class: A\r\nException Message: erster\r\n" +
      kClosingLine.toLatin1() +
      "\r\n"
      "Application Error at 03:07 pm on 12.12.26\r\nException Class: B\r\nException Message: zweiter\r\n" +
      kClosingLine.toLatin1() + "\r\n";
  EXPECT_EQ(test::readFile(log.path()), expected);
}

TEST_F(ExceptionLogFileTest, AnUnusableLogNeitherLosesOlderRecordsNorTheNewOne) {
  // A log that exists but cannot be read (here a folder in its place) is left untouched.
  log.logDir = folder.dir();
  // A folder named errors.log stands where the log file would be, so the log exists but cannot be
  // read or written.
  QDir(folder.dir()).mkdir(u"errors.log"_s);
  auto outcome = log.append({u"A"_s, u"Ärger"_s, {}, {}}, clock, fallback.dir());
  EXPECT_TRUE(outcome.written);
  EXPECT_EQ(outcome.path, fallback.path(u"errors.log"_s));
  EXPECT_FALSE(outcome.problem.isEmpty());
  // The folder in the log's place is left as it was; only the fallback gets the record.
  EXPECT_TRUE(QFileInfo(folder.path(u"errors.log"_s)).isDir());
  EXPECT_TRUE(test::readFile(outcome.path).contains("Exception Message: \xC4rger\r\n"));

  // A log folder that cannot be written: the record goes to the fallback folder as well.
  log.logDir = folder.path(u"gibt-es-nicht"_s);
  outcome = log.append({u"B"_s, u"zweiter"_s, {}, {}}, clock, fallback.dir());
  EXPECT_TRUE(outcome.written);
  EXPECT_EQ(outcome.path, fallback.path(u"errors.log"_s));
  // The fallback file from the step above is appended to, not replaced, so it now holds two
  // records.
  EXPECT_EQ(test::readFile(outcome.path).count("Application Error"), 2);

  // Nowhere to write: reported, not raised.
  outcome = log.append({u"C"_s, u"dritter"_s, {}, {}}, clock, folder.path(u"auch-nicht"_s));
  EXPECT_FALSE(outcome.written);
  EXPECT_FALSE(outcome.problem.isEmpty());
}

}  // namespace
}  // namespace kalmora
