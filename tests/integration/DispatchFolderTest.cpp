// The send command into a folder: every mail as a file that holds what the SMTP server would
// store, without server, send log or "Letzte LfdNr".
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "DispatchFixture.h"
#include "TestServers.h"
#include "core/platform/errors.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora {
namespace {

// The mail without its Date and Message-ID lines, which may differ between two runs.
QByteArray withoutDateAndId(const QByteArray& mail) {
  QList<QByteArray> lines = mail.split('\n');
  lines.removeIf([](const QByteArray& line) { return line.startsWith("Date: ") || line.startsWith("Message-ID: "); });
  return lines.join('\n');
}

class DispatchFolderTest : public ::testing::Test {
 protected:
  test::DispatchSetup s;

  QString out() const { return s.folder.path(u"Post"_s); }
  QStringList filesWritten() const { return QDir(out()).entryList(QDir::Files, QDir::Name); }
  QByteArray file(const QString& name) const { return test::readFile(out() + u'/' + name); }
  bool logWritten() const { return QFile::exists(s.folder.path(u"Kalmora.log"_s)); }
};

// The same group and message into the folder and then to the server: each file holds the bytes
// the server received for that recipient, in plain text and in HTML.
TEST_F(DispatchFolderTest, FilesHoldWhatTheServerReceived) {
  auto records = test::customers(3);
  records[0][u"Vorname"_s] = u"Jürgen"_s;
  records[0][u"Ort"_s] = u"Köln"_s;
  records[1][u"EMail Adresse"_s] = QVariant();  // skipped, as the server run skips it
  s.openGroup(records);
  const QString pdfPath = s.folder.path(u"Preise.pdf"_s);
  QByteArray pdf = "%PDF-1.4\n";
  for (int i = 0; i < 2000; ++i) pdf += char(i * 7 % 256);
  test::writeFile(pdfPath, pdf);
  s.window.message.attachments = {pdfPath};
  s.window.document.setPlainText(u"Hallo [Vorname],\n.Punkt am Zeilenanfang\n..\nSie wohnen in [Ort]."_s);

  for (const bool html : {false, true}) {
    SCOPED_TRACE(html ? "HTML" : "Text");
    s.settings.setFlag(Key::SendHtml, html);
    test::SmtpServer server;
    ASSERT_GT(server.port(), 0);
    s.useServer(server.port());
    QDir(out()).removeRecursively();
    QFile::remove(s.folder.path(u"Kalmora.log"_s));
    Dispatcher& d = s.make();
    d.lastSentLfdNr = 17;
    bool runningMeanwhile = false;
    s.status.onUpper = [&](const QString&) { runningMeanwhile = d.running(); };
    s.prompter.shown.clear();

    EXPECT_EQ(d.sendToFolder(out()), 2);

    EXPECT_TRUE(runningMeanwhile);
    EXPECT_FALSE(d.running());
    EXPECT_EQ(filesWritten(), QStringList({u"1.eml"_s, u"3.eml"_s}));
    EXPECT_FALSE(logWritten());
    EXPECT_EQ(d.lastSentLfdNr, 17);
    EXPECT_EQ(d.lastOutcome, RunOutcome::Sent);
    EXPECT_EQ(s.prompter.shown, QStringList({u"information: 2 Mails wurden in den Ordner %1 geschrieben."_s.arg(
                                    QDir::toNativeSeparators(out()))}));
    EXPECT_TRUE(s.status.lines(u"upper: "_s).contains(u"Schreibe E-Mail Nr. 2 ()"_s));
    EXPECT_EQ(s.status.position, 3);
    EXPECT_FALSE(s.status.visible);
    EXPECT_TRUE(s.window.sendCommandsEnabled);
    EXPECT_FALSE(s.window.bodyEditorReading);
    EXPECT_FALSE(s.table.controlsDisabled());
    if (!html) {
      EXPECT_TRUE(file(u"1.eml"_s).contains("\r\n.Punkt am Zeilenanfang\r\n..\r\n")) << file(u"1.eml"_s).toStdString();
    }

    s.status.onUpper = nullptr;
    d.send();
    const auto mails = server.mails();
    ASSERT_EQ(mails.size(), 2);
    EXPECT_EQ(withoutDateAndId(file(u"1.eml"_s)), withoutDateAndId(mails[0].data));
    EXPECT_EQ(withoutDateAndId(file(u"3.eml"_s)), withoutDateAndId(mails[1].data));
    EXPECT_TRUE(file(u"3.eml"_s).contains("\r\nDate: Sat, 12 Dec 2026 18:05:36 +0100\r\n"));
    EXPECT_TRUE(file(u"3.eml"_s).contains("\r\nMessage-ID: <"));
  }
}

// A group without LfdNr gives the files its running numbers; a file of the same name is replaced
// and a folder that does not exist is made.
TEST_F(DispatchFolderTest, RunningNumbersWithoutLfdNr) {
  s.openFile(test::makeListWithoutLfdNr(s.folder.dir(), u"Liste"_s, {u"c"_s, u"a"_s, u"b"_s}));
  QDir().mkpath(out());
  test::writeFile(out() + u"/2.eml"_s, "alt");
  Dispatcher& d = s.make();

  EXPECT_EQ(d.sendToFolder(out()), 3);

  EXPECT_EQ(filesWritten(), QStringList({u"1.eml"_s, u"2.eml"_s, u"3.eml"_s}));
  EXPECT_TRUE(file(u"1.eml"_s).contains("\r\nTo: c@example.org\r\n"));
  EXPECT_TRUE(file(u"2.eml"_s).contains("\r\nTo: a@example.org\r\n")) << file(u"2.eml"_s).toStdString();
  EXPECT_TRUE(file(u"3.eml"_s).contains("\r\nTo: b@example.org\r\n"));
  EXPECT_TRUE(s.window.sortedBy.isEmpty());
}

// "Abbrechen" during the third mail: that file is written, no other; no closing message.
TEST_F(DispatchFolderTest, CancelStopsAfterTheCurrentMail) {
  s.openGroup(test::customers(6));
  Dispatcher& d = s.make();
  s.cancelAt(u"Schreibe E-Mail Nr. 3 "_s);
  EXPECT_EQ(d.sendToFolder(u"%1/neu/Post"_s.arg(s.folder.dir())), 3);
  EXPECT_EQ(QDir(s.folder.path(u"neu/Post"_s)).entryList(QDir::Files, QDir::Name),
            QStringList({u"1.eml"_s, u"2.eml"_s, u"3.eml"_s}));
  EXPECT_EQ(s.prompter.shown, QStringList{u"confirm: Wirklich abbrechen?"_s});
  EXPECT_EQ(d.lastOutcome, RunOutcome::Cancelled);
}

// A folder that cannot be made ends the command with an error naming it; the command no longer
// runs and the window is unlocked. An empty subject is asked about first.
TEST_F(DispatchFolderTest, UnwritableFolderAndUnansweredSubject) {
  s.openGroup(test::customers(2));
  Dispatcher& d = s.make();
  test::writeFile(s.folder.path(u"Datei"_s), "x");
  const QString blocked = s.folder.path(u"Datei/Post"_s);
  try {
    d.sendToFolder(blocked);
    ADD_FAILURE() << "no error";
  } catch (const FileError& e) {
    EXPECT_TRUE(e.message().contains(QDir::toNativeSeparators(blocked))) << e.message().toStdString();
  }
  EXPECT_FALSE(d.running());
  EXPECT_TRUE(s.window.sendCommandsEnabled);
  EXPECT_FALSE(s.window.bodyEditorReading);
  EXPECT_FALSE(s.table.controlsDisabled());
  EXPECT_FALSE(logWritten());

  s.window.message.subject.clear();
  EXPECT_EQ(d.sendToFolder(out()), 0);
  EXPECT_EQ(s.prompter.shown, QStringList{u"confirm: Ihre Nachricht hat keinen Betreff! Trotzdem senden?"_s});
  EXPECT_FALSE(QFile::exists(out()));
  EXPECT_EQ(d.lastOutcome, RunOutcome::NotRun);
}

}  // namespace
}  // namespace kalmora
