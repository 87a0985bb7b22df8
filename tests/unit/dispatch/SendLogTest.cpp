/*
 * Tests the send log, which SendLog writes under a fixed file name in a chosen folder. SendLog is
 * built on the settings and checks the WriteSendLog flag on every write, which is why the fixture
 * switches the flag on in SetUp. Lines are appended with CR LF, in Windows-1252 unless the
 * existing file was begun as UTF-8, and reach the file only between open and close. On a failing
 * disk, write raises while writeLogFile stays silent.
 */
#include "core/dispatch/SendLog.h"

#include <gtest/gtest.h>

#include <QFile>

#include "TestFiles.h"
#include "core/platform/errors.h"
#include "core/settings/Settings.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora {
namespace {

class SendLogTest : public ::testing::Test {
 protected:
  test::TempFolder folder;
  Settings settings;
  SendLog log{settings};
  QByteArray bytes() const { return test::readFile(folder.path(u"Kalmora.log"_s)); }
  void SetUp() override { settings.setFlag(Key::WriteSendLog, true); }
};

// pathIn adds a separator only when the folder lacks one, and keeps a trailing backslash as given.
TEST_F(SendLogTest, FileLiesInTheFolderWithOrWithoutItsSeparator) {
  EXPECT_EQ(SendLog::pathIn(u"/var/log"_s), u"/var/log/Kalmora.log"_s);
  EXPECT_EQ(SendLog::pathIn(u"/var/log/"_s), u"/var/log/Kalmora.log"_s);
  EXPECT_EQ(SendLog::pathIn(u"C:\\Logs\\"_s), u"C:\\Logs\\Kalmora.log"_s);
}

// The stamp is day.month.year followed by hours, minutes and seconds; at exactly 00:00:00 only the
// date remains.
TEST_F(SendLogTest, StampLeavesOutTheTimeAtExactlyMidnight) {
  test::FixedClock clock(QDateTime(QDate(2026, 3, 1), QTime(9, 5, 7)));
  EXPECT_EQ(SendLog::stamp(clock), u"01.03.2026 09:05:07"_s);
  clock.set(QDateTime(QDate(2026, 3, 1), QTime(0, 0, 0)));
  EXPECT_EQ(SendLog::stamp(clock), u"01.03.2026"_s);
}

// Two opens append two blocks to what was there; lines are Windows-1252 with CR LF.
TEST_F(SendLogTest, AppendsAndNeverRewrites) {
  // The line written before the first open must survive both appended blocks.
  test::writeFile(folder.path(u"Kalmora.log"_s), "alt\r\n");
  for (const QString& line : {u"Versandstart: 1"_s, u"Größe"_s}) {
    ASSERT_TRUE(log.open(folder.dir()));
    log.write(line);
    log.writeLogFile(u"über"_s);
    log.close();
  }
  EXPECT_EQ(bytes(),
            "alt\r\nVersandstart: 1\r\n\xFC"
            "ber\r\nGr\xF6\xDF"
            "e\r\n\xFC"
            "ber\r\n");
}

// Nothing is lost: a character without a Windows-1252 byte is written as its code point, and a
// log that was started as UTF-8 stays UTF-8.
TEST_F(SendLogTest, CharactersOutsideTheCodePageKeepTheirIdentity) {
  // Characters with no code page byte become <U+XXXX> with four upper-case hex digits, while € and
  // ä take one byte each.
  ASSERT_TRUE(log.open(folder.dir()));
  log.write(u"Ζεύς € ä"_s);
  log.close();
  EXPECT_EQ(bytes(), "<U+0396><U+03B5><U+03CD><U+03C2> \x80 \xE4\r\n");

  // A file already begun as UTF-8 keeps receiving UTF-8 lines, so the file never mixes two
  // encodings.
  test::writeFile(folder.path(u"Kalmora.log"_s),
                  "\xEF\xBB\xBF"
                  "a\r\n");
  ASSERT_TRUE(log.open(folder.dir()));
  log.write(u"Ζ ä"_s);
  log.close();
  EXPECT_EQ(bytes(),
            "\xEF\xBB\xBF"
            "a\r\n" +
                u"Ζ ä"_s.toUtf8() + "\r\n");
}

// Before open, neither call may write or create the file. With the flag off, both calls drop their
// lines, so only "an" is found.
TEST_F(SendLogTest, NothingIsWrittenWhileLoggingIsOffOrTheLogIsClosed) {
  log.writeLogFile(u"zwischen den Läufen"_s);
  log.write(u"zwischen den Läufen"_s);
  EXPECT_FALSE(QFile::exists(folder.path(u"Kalmora.log"_s)));
  ASSERT_TRUE(log.open(folder.dir()));
  settings.setFlag(Key::WriteSendLog, false);
  log.writeLogFile(u"aus"_s);
  log.write(u"aus"_s);
  settings.setFlag(Key::WriteSendLog, true);
  log.writeLogFile(u"an"_s);
  log.close();
  EXPECT_EQ(bytes(), "an\r\n");
}

TEST_F(SendLogTest, OpeningFailsInAFolderThatCannotHoldTheFile) {
  EXPECT_FALSE(log.open(folder.path(u"fehlt"_s)));
  EXPECT_FALSE(log.isOpen());
}

// On a full disk a direct write raises; writeLogFile drops its line and every later one.
TEST_F(SendLogTest, FailingWritesRaiseOnlyForDirectWrites) {
  // The link lets open succeed while every write goes to a full device; the test is skipped where
  // that device does not exist.
  if (!QFile::exists(u"/dev/full"_s)) GTEST_SKIP() << "no /dev/full";
  ASSERT_TRUE(QFile::link(u"/dev/full"_s, folder.path(u"Kalmora.log"_s)));
  ASSERT_TRUE(log.open(folder.dir()));
  EXPECT_NO_THROW(log.writeLogFile(u"verloren"_s));
  EXPECT_THROW(log.write(u"Versandstart"_s), FileError);
}

}  // namespace
}  // namespace kalmora
