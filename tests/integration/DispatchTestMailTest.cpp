// The test mail: the current record's mail, as a run sends it, once to the sender's own address.
#include <gtest/gtest.h>

#include <QFile>
#include <functional>

#include "DispatchServerTest.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora {
namespace {

// A test mail must leave no send log, which the tests check through this.
class DispatchTestMailTest : public test::DispatchServerTest {
 protected:
  bool logWritten() const { return QFile::exists(s.folder.path(u"Kalmora.log"_s)); }
};

// The cursor stands on the second record: that record's mail goes out, and the cursor stays.
TEST_F(DispatchTestMailTest, CurrentRecordGoesToTheSender) {
  s.openGroup(test::customers(3));
  // first() then next() puts the cursor on the second record, whose fields fill the mail.
  s.table.first();
  s.table.next();
  Dispatcher& d = s.make();
  // Set to a value the test mail must not change, checked after the send.
  d.lastSentLfdNr = 5;
  bool lockedMeanwhile = false;
  // Runs while the status line changes during the send, recording whether the command was running
  // and the window locked at that moment.
  s.status.onUpper = [&](const QString&) {
    lockedMeanwhile = d.running() && !s.window.sendCommandsEnabled && s.window.bodyEditorReading;
  };

  d.sendTestMail();

  const auto mails = server.mails();
  ASSERT_EQ(mails.size(), 1);
  // Both envelope entries are the sender's own address; the record's address is not used.
  EXPECT_EQ(mails[0].envelope, QStringList({u"anna@example.org"_s, u"anna@example.org"_s}));
  const QByteArray& data = mails[0].data;
  EXPECT_TRUE(data.contains("\r\nTo: anna@example.org\r\n")) << data.toStdString();
  EXPECT_TRUE(data.contains("\r\nSubject: =?ISO-8859-1?Q?Angebot=20f=FCr=20Kunde=202?=\r\n"));
  EXPECT_TRUE(data.contains("Hallo Vorname 2,\r\nSie wohnen in Ort 2.\r\n"));
  EXPECT_TRUE(data.contains("\r\nMessage-ID: <"));
  EXPECT_TRUE(data.contains("\r\nDate: Sat, 12 Dec 2026 18:05:36 +0100\r\n"));
  EXPECT_EQ(s.prompter.shown, QStringList{u"information: Die Testmail an anna@example.org wurde gesendet."_s});
  EXPECT_TRUE(lockedMeanwhile);
  EXPECT_FALSE(d.running());
  EXPECT_TRUE(s.window.sendCommandsEnabled);
  EXPECT_FALSE(s.window.bodyEditorReading);
  EXPECT_FALSE(s.status.visible);
  // The cursor is still on the second record after the send.
  EXPECT_EQ(s.table.field(u"Name"_s).asString(), u"Kunde 2"_s);
  EXPECT_EQ(d.lastSentLfdNr, 5);
  EXPECT_FALSE(logWritten());
}

// What ends a test mail is shown once, with its reason; nothing is sent and nothing logged.
TEST_F(DispatchTestMailTest, FailuresAreShownWithTheirReason) {
  // A server that requires a login, used by the "server refuses" case, whose shown message starts
  // with the server's 530 reply.
  test::SmtpServer authServer({u"--user"_s, u"kunde"_s, u"--password"_s, u"geheim"_s, u"--require-auth"_s});
  ASSERT_GT(authServer.port(), 0);
  const QString failed = u"error: Die Testmail an anna@example.org konnte nicht gesendet werden: "_s;
  struct Case {
    const char* name;
    bool openGroup;
    std::function<void(test::DispatchSetup&)> setUp;
    QString shownStart;  // the start of the one message; empty: none
  };
  const Case cases[] = {
      {"closed port", true, [](test::DispatchSetup& t) { t.useClosedPort(); }, failed + u"10061:Connection refused"_s},
      {"server refuses", true, [&](test::DispatchSetup& t) { t.useServer(authServer.port()); }, failed + u"530 "_s},
      {"no sender address", true, [](test::DispatchSetup& t) { t.settings.setText(Key::SenderAddress, QString()); },
       u"error: Im Setup ist keine Absender-E-Mail-Adresse eingetragen."_s},
      {"no group", false, [](test::DispatchSetup&) {}, QString()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh setup per case, so a changed port or cleared sender address does not carry into the
    // next case.
    test::DispatchSetup t;
    t.useServer(server.port());
    if (c.openGroup) t.openGroup(test::customers(2));
    c.setUp(t);
    Dispatcher& d = t.make();

    d.sendTestMail();

    // An empty expected start means no message at all, as for the case without an open group.
    if (c.shownStart.isEmpty()) {
      EXPECT_TRUE(t.prompter.shown.isEmpty()) << t.prompter.shown.join(u'\n').toStdString();
    } else {
      ASSERT_EQ(t.prompter.shown.size(), 1) << t.prompter.shown.join(u'\n').toStdString();
      EXPECT_TRUE(t.prompter.shown[0].startsWith(c.shownStart)) << t.prompter.shown[0].toStdString();
    }
    EXPECT_FALSE(d.running());
    EXPECT_TRUE(t.window.sendCommandsEnabled);
    EXPECT_FALSE(t.window.bodyEditorReading);
    EXPECT_FALSE(QFile::exists(t.folder.path(u"Kalmora.log"_s)));
  }
  // Neither server received a mail in any case; each setup first pointed at the fixture's server
  // before its case changed it.
  EXPECT_TRUE(server.mails().isEmpty());
  EXPECT_TRUE(authServer.mails().isEmpty());
}

}  // namespace
}  // namespace kalmora
