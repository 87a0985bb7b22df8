// A record that was posted survives a crash: a child process (this test binary run again)
// posts a record and is killed; then the record is in the table.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <cstdio>

#include "Groups.h"
#include "TestFiles.h"
#include "core/tablestore/Table.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora::tablestore {
namespace {

constexpr const char* kChildVariable = "KALMORA_CRASH_CHILD_TABLE";

// The child's part: runs only when the parent test starts it with the table's path.
TEST(CrashSafetyChild, PostThenWaitToBeKilled) {
  const QString path = qEnvironmentVariable(kChildVariable);
  if (path.isEmpty()) GTEST_SKIP() << "runs only as the child of CrashSafety.PostedRecordSurvivesAKill";
  Table table;
  table.setTableName(path);
  table.open();
  table.append();
  table.field(u"Name"_s).setAsString(u"Überlebt"_s);
  table.field(u"EMail Adresse"_s).setAsString(u"crash@example.com"_s);
  table.post();
  std::printf("posted\n");
  std::fflush(stdout);
  // Killed by the parent, the table still open; the parent gives up long before this ends.
  for (int second = 0; second < 120; ++second) QThread::sleep(1);
  FAIL() << "the parent did not kill this child";
}

TEST(CrashSafety, PostedRecordSurvivesAKill) {
  test::TempFolder folder;
  const QString path = test::makeGroup(folder.dir(), u"Crash"_s, {}, {{{u"Name"_s, u"Vorher"_s}}});
  QProcess child;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QString::fromLatin1(kChildVariable), path);
  child.setProcessEnvironment(environment);
  child.start(QCoreApplication::applicationFilePath(), {u"--gtest_filter=CrashSafetyChild.PostThenWaitToBeKilled"_s});
  ASSERT_TRUE(child.waitForStarted(10000));
  QByteArray output;
  for (int i = 0; i < 300 && !output.contains("posted"); ++i) {
    child.waitForReadyRead(100);
    output += child.readAllStandardOutput();
  }
  ASSERT_TRUE(output.contains("posted")) << output.constData();
  child.kill();  // SIGKILL: no close, no checkpoint
  ASSERT_TRUE(child.waitForFinished(10000));
  EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);
  EXPECT_TRUE(QFileInfo::exists(path + u"-wal"_s)) << "the post is still in the write-ahead log";

  Table table;
  table.setTableName(path);
  table.open();
  ASSERT_EQ(table.recordCount(), 2);
  table.last();
  EXPECT_EQ(table.field(u"Name"_s).asString(), u"Überlebt"_s);
  EXPECT_EQ(table.field(u"LfdNr"_s).asInteger(), 2);
}

}  // namespace
}  // namespace kalmora::tablestore
