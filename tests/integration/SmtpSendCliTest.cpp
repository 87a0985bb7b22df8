// kalmora-cli smtp-send as a script uses it: exit 0 accepted, 1 refused, 2 any other error.
#include <gtest/gtest.h>

#include <QProcess>

#include "TestServers.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora {
namespace {

// exitCode is -1 when the run did not finish in time.
struct CliRun {
  int exitCode;
  QString err;
};

// Only standard error is kept. On a time-out the process is killed and waited for, so none
// outlives the QProcess.
CliRun smtpSend(const QStringList& args) {
  QProcess process;
  process.start(QString::fromUtf8(KALMORA_CLI), QStringList{u"smtp-send"_s} + args);
  if (!process.waitForFinished(60000)) {
    process.kill();
    process.waitForFinished();
    return {-1, u"timed out"_s};
  }
  return {process.exitCode(), QString::fromUtf8(process.readAllStandardError())};
}

// All three runs send the same mail options and differ only in where they connect: an accepting
// server gives exit 0, a server refusing after DATA gives 1, and a port with no listener gives 2.
TEST(SmtpSendCli, SendsOneMailAndReportsRefusalsAndErrorsByExitCode) {
  test::TempFolder folder;
  // The body holds a line of just a dot, so it must be dot-stuffed on the way and unstuffed by the
  // server.
  test::writeFile(folder.path(u"body.txt"_s),
                  "Gr\xFC\xDF"
                  "e,\r\n.\r\nEnde\r\n");
  test::writeFile(folder.path(u"a.txt"_s), "Anhang");
  const QStringList mail = {u"--from"_s,      u"anna@example.org"_s,
                            u"--from-name"_s, u"Anna"_s,
                            u"--to"_s,        u"b@example.org"_s,
                            u"--to"_s,        u"c@example.org"_s,
                            u"--subject"_s,   u"Test"_s,
                            u"--body-file"_s, folder.path(u"body.txt"_s),
                            u"--attach"_s,    folder.path(u"a.txt"_s),
                            u"--charset"_s,   u"windows-1252"_s,
                            u"--timeout"_s,   u"15000"_s};

  // "--report-level 1" makes the CLI write the server's replies to standard error, which is how
  // the 235 reply is checked below.
  test::SmtpServer server({u"--user"_s, u"kunde"_s, u"--password"_s, u"geheim"_s});
  const CliRun ok = smtpSend(mail + QStringList{u"--host"_s, u"127.0.0.1"_s, u"--port"_s,
                                                QString::number(server.port()), u"--auth"_s, u"plain"_s, u"--user"_s,
                                                u"kunde"_s, u"--password"_s, u"geheim"_s, u"--report-level"_s, u"1"_s});
  EXPECT_EQ(ok.exitCode, 0) << ok.err.toStdString();
  EXPECT_TRUE(ok.err.contains(u"235 2.7.0 Authentication successful"_s)) << ok.err.toStdString();
  const auto mails = server.mails();
  ASSERT_EQ(mails.size(), 1);
  // The envelope is MAIL FROM, then each RCPT TO in order.
  EXPECT_EQ(mails[0].envelope, QStringList({u"anna@example.org"_s, u"b@example.org"_s, u"c@example.org"_s}));
  // The body must arrive byte for byte, with CR LF and the dot line intact.
  EXPECT_TRUE(
      mails[0].data.contains("\r\nGr\xFC\xDF"
                             "e,\r\n.\r\nEnde\r\n"));
  EXPECT_TRUE(mails[0].data.contains("Content-Disposition: attachment; filename=\"a.txt\"\r\n\r\nQW5oYW5n\r\n"));

  // S lines are what the server sends and C lines are patterns for the client's lines. No --auth
  // is given, so no AUTH step appears. The 554 comes after the data.
  test::FaultServer refusing(
      u"S: 220 fault.test\nC: EHLO .*\nS: 250 ok\nC: RSET\nS: 250 ok\nC: MAIL FROM: .*\nS: 250 ok\n"
      "C: RCPT TO: .*\nS: 250 ok\nC: RCPT TO: .*\nS: 250 ok\nC: DATA\nS: 354 go\nDATA\nS: 554 5.7.1 spam\n"
      "C: QUIT\nS: 221 bye\n"_s);
  const CliRun refused =
      smtpSend(mail + QStringList{u"--host"_s, u"127.0.0.1"_s, u"--port"_s, QString::number(refusing.port())});
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_TRUE(refused.err.contains(u"554 5.7.1 spam"_s)) << refused.err.toStdString();

  // Nothing listens on closedPort(), so the run fails before any SMTP exchange, and standard error
  // holds only the socket error text.
  const CliRun failed =
      smtpSend(mail + QStringList{u"--host"_s, u"127.0.0.1"_s, u"--port"_s, QString::number(test::closedPort())});
  EXPECT_EQ(failed.exitCode, 2);
  EXPECT_EQ(failed.err.trimmed(), u"10061:Connection refused"_s);
}

}  // namespace
}  // namespace kalmora
