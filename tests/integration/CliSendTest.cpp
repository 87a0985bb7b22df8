// kalmora-cli send: a program folder with its settings file, a message file and a group, sent to
// the real test server; exit 0 all sent, 1 sent with errors, 2 not run or ended by an error.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTextDocument>

#include "CliRunner.h"
#include "Groups.h"
#include "TestServers.h"
#include "core/message/MessageFile.h"
#include "core/rtf/RtfWriter.h"
#include "core/settings/Settings.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora {
namespace {

// Each test gets a fresh temporary folder and its own running test SMTP server. SetUp fills the
// folder with a settings file pointing at that server, one message file and a three-row group, so
// every test drives the command-line tool against real files and then checks what the server
// received.
class CliSendTest : public ::testing::Test {
 protected:
  test::TempFolder folder;
  test::SmtpServer server;
  // SetUp and writeMessage fill these paths and send() passes them on, so a test can point
  // groupPath or messagePath elsewhere before it calls send().
  QString programDir, messagePath, groupPath;

  void SetUp() override {
    // A port of zero or less means the test server did not start, and the ASSERT stops SetUp so no
    // test runs against it.
    ASSERT_GT(server.port(), 0);
    programDir = folder.path(u"Kalmora"_s);
    // writeMessage saves the message file into this subfolder, so the folder must exist before
    // that call.
    QDir().mkpath(programDir + u"/Nachrichten"_s);
    Settings settings;
    settings.setText(Key::SmtpServer, u"127.0.0.1"_s);
    settings.setText(Key::SmtpPort, QString::number(server.port()));
    settings.setText(Key::HeloName, u"kalmora.test"_s);
    settings.setText(Key::SenderName, u"Anna Müller"_s);
    settings.setText(Key::SenderAddress, u"anna@example.org"_s);
    // A pause of zero keeps the run from waiting between mails, which would otherwise slow every
    // test.
    settings.setText(Key::PauseSeconds, u"0"_s);
    settings.setFlag(Key::UseMapi, true);  // the command line forces SMTP
    // Dialling stays on, as by default: this platform has no dial-up service, so nothing is dialled.
    settings.setFlag(Key::WriteSendLog, true);
    // The send log lands in the program folder, where the filter test reads it back.
    settings.setText(Key::SendLogFolder, programDir);
    settings.save(programDir + u"/Kalmora.ini"_s);
    // The subject holds a [Name] field, so each mail's subject must come out filled for its own
    // recipient.
    writeMessage(u"Angebot für [Name]"_s);
    // Three rows, two of them in Bonn: the filter test picks rows 1 and 3, and the other tests
    // send all three.
    groupPath =
        test::makeGroup(programDir, u"Kunden"_s, {u"Ort"_s},
                        {{{u"Name"_s, u"Berta"_s}, {u"EMail Adresse"_s, u"berta@example.org"_s}, {u"Ort"_s, u"Bonn"_s}},
                         {{u"Name"_s, u"Carl"_s}, {u"EMail Adresse"_s, u"carl@example.org"_s}, {u"Ort"_s, u"Köln"_s}},
                         {{u"Name"_s, u"Dora"_s}, {u"EMail Adresse"_s, u"dora@example.org"_s}, {u"Ort"_s, u"Bonn"_s}}});
  }
  // Each call overwrites the same file, so a test can replace the message before sending. The body
  // uses both the [Name] and the [Ort] field.
  void writeMessage(const QString& subject) {
    Message message;
    message.subject = subject;
    QTextDocument body;
    body.setPlainText(u"Hallo [Name] in [Ort]!"_s);
    message.bodyRtf = RtfWriter::write(body);
    messagePath = programDir + u"/Nachrichten/Angebot.kbr"_s;
    MessageFile::save(messagePath, message);
  }
  // Runs the tool with the fixed send arguments followed by any extra ones, and returns its exit
  // code and both output streams.
  test::CliRun send(const QStringList& extra = {}) {
    return test::cli(QStringList{u"send"_s, programDir, u"--message"_s, messagePath, u"--group"_s, groupPath} + extra,
                     60000);
  }
};

// The filter leaves rows 1 and 3. The progress line on stderr counts within the filtered run, so
// the third row shows as Nr. 2, while the log line keeps its running number 3. Each envelope lists
// the sender first, then the recipient.
TEST_F(CliSendTest, SendsTheFilteredGroupAndPrintsTheClosingMessage) {
  const test::CliRun run = send({u"--filter"_s, u"Ort = 'Bonn'"_s});
  EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
  EXPECT_EQ(run.out, u"Alle Nachrichten wurden versendet!\n"_s);
  EXPECT_TRUE(run.err.contains(u"Versende E-Mail Nr. 2 (dora@example.org)"_s)) << run.err.toStdString();
  const auto mails = server.mails();
  ASSERT_EQ(mails.size(), 2);
  EXPECT_EQ(mails[0].envelope, QStringList({u"anna@example.org"_s, u"berta@example.org"_s}));
  EXPECT_EQ(mails[1].envelope, QStringList({u"anna@example.org"_s, u"dora@example.org"_s}));
  EXPECT_TRUE(mails[1].data.contains("Hallo Dora in Bonn!"));
  // The umlaut makes the subject go out Q-encoded in ISO-8859-1, with each space written as =20.
  EXPECT_TRUE(mails[1].data.contains("Subject: =?ISO-8859-1?Q?Angebot=20f=FCr=20Dora?="));
  const QByteArray log = test::readFile(programDir + u"/Kalmora.log"_s);
  EXPECT_TRUE(log.contains("LfdNr: 3 versende Mail an: dora@example.org\r\n"));
}

TEST_F(CliSendTest, QuestionsAreAnsweredByYes) {
  // An empty subject raises a question. Without --yes it is answered no, so the run ends with exit
  // 2, prints nothing to stdout and sends no mail. With --yes all three rows go out.
  writeMessage(QString());
  const test::CliRun no = send();
  EXPECT_EQ(no.exitCode, 2);
  EXPECT_TRUE(no.out.isEmpty());
  EXPECT_EQ(server.mails().size(), 0);
  const test::CliRun yes = send({u"--yes"_s});
  EXPECT_EQ(yes.exitCode, 0) << yes.err.toStdString();
  EXPECT_EQ(server.mails().size(), 3);
}

TEST_F(CliSendTest, FailedMailsGiveExitOneAndErrorsExitTwo) {
  // The second address carries a line break and a command, so only that mail is refused while the
  // first goes out: exit 1 and the errors text on stdout.
  test::makeGroup(programDir, u"Schlecht"_s, {},
                  {{{u"Name"_s, u"A"_s}, {u"EMail Adresse"_s, u"a@example.org"_s}},
                   {{u"Name"_s, u"B"_s}, {u"EMail Adresse"_s, u"b@example.org>\r\nDATA"_s}}});
  groupPath = programDir + u"/Schlecht.dat"_s;
  const test::CliRun failed = send();
  EXPECT_EQ(failed.exitCode, 1) << failed.err.toStdString();
  EXPECT_EQ(failed.out, u"Versand beendet. Es traten Fehler auf. Siehe evtl. LogFile.\n"_s);
  EXPECT_EQ(server.mails().size(), 1);

  Settings settings;
  settings.load(programDir + u"/Kalmora.ini"_s);
  // Saving the settings with a closed port makes the connection fail before any mail is sent. That
  // is an error, giving exit 2 and an empty stdout.
  settings.setText(Key::SmtpPort, QString::number(test::closedPort()));
  settings.save(programDir + u"/Kalmora.ini"_s);
  const test::CliRun refused = send();
  EXPECT_EQ(refused.exitCode, 2);
  EXPECT_TRUE(refused.err.contains(u"Fehler: Es konnte keine Verbindung zum SMTP-Server hergestellt werden!"_s))
      << refused.err.toStdString();
  EXPECT_TRUE(refused.out.isEmpty());

  // Leaving out --message is a usage error: exit 2, with the usage text at the start of stderr.
  const test::CliRun usage = test::cli({u"send"_s, programDir, u"--group"_s, groupPath});
  EXPECT_EQ(usage.exitCode, 2);
  EXPECT_TRUE(usage.err.startsWith(u"Aufruf: kalmora-cli send"_s));
  // A message file that does not exist ends the run with an error line before anything is sent.
  const test::CliRun missing =
      test::cli({u"send"_s, programDir, u"--message"_s, programDir + u"/fehlt.kbr"_s, u"--group"_s, groupPath});
  EXPECT_EQ(missing.exitCode, 2);
  EXPECT_TRUE(missing.err.startsWith(u"Fehler: "_s));
}

// --to-folder writes the mails as files and asks no server; the log stays unwritten.
TEST_F(CliSendTest, ToFolderWritesTheMailsAsFiles) {
  const QString out = folder.path(u"Post"_s);
  const test::CliRun run = send({u"--to-folder"_s, out});
  EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
  EXPECT_EQ(run.out, u"3 Mails wurden in den Ordner %1 geschrieben.\n"_s.arg(QDir::toNativeSeparators(out)));
  EXPECT_TRUE(run.err.contains(u"Schreibe E-Mail Nr. 2 (carl@example.org)"_s)) << run.err.toStdString();
  // The mail files are numbered from 1 in run order, one file per row.
  EXPECT_EQ(QDir(out).entryList(QDir::Files, QDir::Name), QStringList({u"1.eml"_s, u"2.eml"_s, u"3.eml"_s}));
  const QByteArray carl = test::readFile(out + u"/2.eml"_s);
  EXPECT_TRUE(carl.startsWith("From: ")) << carl.toStdString();
  EXPECT_TRUE(carl.contains("\r\nTo: carl@example.org\r\n"));
  // The body is written in an 8-bit encoding where the umlaut is the single byte 0xF6, and each
  // line ends in CRLF.
  EXPECT_TRUE(carl.contains("Hallo Carl in K\xf6ln!\r\n")) << carl.toStdString();
  EXPECT_TRUE(server.mails().isEmpty());
  EXPECT_FALSE(QFile::exists(programDir + u"/Kalmora.log"_s));

  // --to-folder without its folder argument is a usage error, and its usage text names the option.
  const test::CliRun usage = send({u"--to-folder"_s});
  EXPECT_EQ(usage.exitCode, 2);
  EXPECT_TRUE(usage.err.contains(u"[--to-folder ORDNER]"_s)) << usage.err.toStdString();
}

}  // namespace
}  // namespace kalmora
