/*
 * Tests the mail components Email, MapiControl and MapiMail against FakeMapiBridge, which records
 * logons, logoffs, resolved names and handed-over messages and answers with queued results. Email
 * keeps one session from logon until logoff or destruction, resolves recipients, and cuts long
 * subjects. MapiControl sends without logging on and shows failures through the prompter. MapiMail
 * logs on, sends and logs off on every call, and throws on a failed logon. The last test runs all
 * three against NoMapiBridge.
 */
#include <gtest/gtest.h>

#include "FakeMapiBridge.h"
#include "Groups.h"
#include "TestFiles.h"
#include "core/mapi/Email.h"
#include "core/mapi/MapiControl.h"
#include "core/mapi/MapiMail.h"
#include "core/platform/errors.h"

using namespace kalmora;
using namespace Qt::Literals::StringLiterals;
using test::FakeMapiBridge;
using Class = MapiRecipient::Class;

namespace {

struct MapiFixture : ::testing::Test {
  FakeMapiBridge mapi;
  test::RecordingPrompter prompter;
  test::TempFolder folder;

  // Writes a small real file, so that attachment checks find one.
  QString attachment(const QString& name) {
    const QString path = folder.path(name);
    test::writeFile(path, "Anhang");
    return path;
  }
};

}  // namespace

// Logon first tries profile "Standard" without a dialog and, only if that fails, a second time
// with the dialog; the result is that of the last try. In "dialog helps", LogonFailure and then 0
// give 0 after two logons.
TEST_F(MapiFixture, EmailLogsOnWithTheDefaultProfileThenWithTheDialog) {
  struct Case {
    const char* name;
    QList<int> results;
    int expected;
    int logons;
  } cases[] = {
      {"first try", {0}, 0, 1},
      {"dialog helps", {MapiResult::LogonFailure, 0}, 0, 2},
      {"both fail", {MapiResult::LogonFailure, MapiResult::UserAbort}, MapiResult::UserAbort, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh bridge for each case starts its counts at zero; the inner block ends the Email so
    // that its logoff on destruction can be counted afterwards.
    FakeMapiBridge mapi;
    mapi.logonResults = c.results;
    {
      Email email(mapi);
      EXPECT_EQ(email.logon(), c.expected);
      EXPECT_EQ(email.loggedOn(), c.expected == 0);
      ASSERT_EQ(mapi.logons.size(), c.logons);
      EXPECT_EQ(mapi.logons[0].profile, u"Standard"_s);
      EXPECT_FALSE(mapi.logons[0].showDialog);
      if (c.logons == 2) {
        EXPECT_TRUE(mapi.logons[1].showDialog);
      }
    }
    // A session left open is closed with the component; a failed logon leaves none.
    EXPECT_EQ(mapi.logoffs.size(), c.expected == 0 ? 1 : 0);
  }
}

// Both sends reuse the session of the single logon, and logoff closes exactly that session.
TEST_F(MapiFixture, EmailStaysLoggedOnUntilLogoff) {
  Email email(mapi);
  ASSERT_EQ(email.logon(), 0);
  email.to = {u"anna@example.com"_s};
  email.sendMail();
  email.sendMail();
  EXPECT_EQ(mapi.logons.size(), 1);
  ASSERT_EQ(mapi.handovers.size(), 2);
  EXPECT_NE(mapi.handovers[0].session, NoMapiSession);
  EXPECT_EQ(mapi.handovers[1].session, mapi.handovers[0].session);
  EXPECT_EQ(email.logoff(), 0);
  EXPECT_FALSE(email.loggedOn());
  EXPECT_EQ(mapi.logoffs, QList<MapiSession>{mapi.handovers[0].session});
}

TEST_F(MapiFixture, EmailHandsOverResolvedRecipientsAndCutsTheSubject) {
  Email email(mapi);
  email.to = {u"anna@example.com"_s, u"Bernd"_s};
  email.cc = {u"carl@example.com"_s};
  email.bcc = {u"dora@example.com"_s};
  // The subject of 254 'a' plus "äöü" is cut after 255 characters, keeping only "ä".
  email.subject = QString(254, u'a') + u"äöü"_s;
  email.body = u"Hallo Anna,\r\n\r\nGruß\r\n"_s;
  email.attachments = {attachment(u"Brief.pdf"_s), attachment(u"Liste.txt"_s)};
  EXPECT_EQ(email.sendMail(), 0);
  ASSERT_EQ(mapi.handovers.size(), 1);
  const FakeMapiBridge::Handover& h = mapi.handovers[0];
  EXPECT_FALSE(h.showDialog);
  EXPECT_EQ(h.message.subject, QString(254, u'a') + u"ä"_s);
  EXPECT_EQ(h.message.body, email.body);
  EXPECT_EQ(h.message.attachments, email.attachments);
  // Every name is resolved in the order To, Cc, Bcc before the handover, and the handed-over
  // recipients carry "SMTP:" addresses in that order.
  EXPECT_EQ(mapi.resolved,
            (QStringList{u"anna@example.com"_s, u"Bernd"_s, u"carl@example.com"_s, u"dora@example.com"_s}));
  const QList<MapiRecipient> expected = {
      {Class::To, u"anna@example.com"_s, u"SMTP:anna@example.com"_s},
      {Class::To, u"Bernd"_s, u"SMTP:Bernd"_s},
      {Class::Cc, u"carl@example.com"_s, u"SMTP:carl@example.com"_s},
      {Class::Bcc, u"dora@example.com"_s, u"SMTP:dora@example.com"_s},
  };
  EXPECT_EQ(h.message.recipients, expected);
}

TEST_F(MapiFixture, EmailSubjectUpToTheLimitStaysWhole) {
  Email email(mapi);
  email.to = {u"anna@example.com"_s};
  // A length of 0, of 1 and exactly the limit is handed over unchanged.
  for (int length : {0, 1, Email::MaxSubjectLength}) {
    email.subject = QString(length, u's');
    email.sendMail();
    EXPECT_EQ(mapi.handovers.last().message.subject, email.subject) << length;
  }
}

// Each case is refused before anything is handed over. A missing file or a folder as attachment
// gives AttachmentNotFound, a failing resolve passes its own code through, and an empty To list
// gives InvalidRecipients.
TEST_F(MapiFixture, EmailRefusesWithoutHandingOver) {
  const QString present = attachment(u"da.txt"_s);
  struct Case {
    const char* name;
    QStringList to;
    QStringList attachments;
    QHash<QString, int> resolve;
    int expected;
  } cases[] = {
      {"missing attachment",
       {u"anna@example.com"_s},
       {present, folder.path(u"fehlt.txt"_s)},
       {},
       MapiResult::AttachmentNotFound},
      {"attachment is a folder", {u"anna@example.com"_s}, {folder.dir()}, {}, MapiResult::AttachmentNotFound},
      {"unknown recipient",
       {u"anna@example.com"_s, u"Niemand"_s},
       {},
       {{u"Niemand"_s, MapiResult::UnknownRecipient}},
       MapiResult::UnknownRecipient},
      {"ambiguous recipient",
       {u"Meier"_s},
       {},
       {{u"Meier"_s, MapiResult::AmbiguousRecipient}},
       MapiResult::AmbiguousRecipient},
      {"no recipient", {}, {present}, {}, MapiResult::InvalidRecipients},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeMapiBridge mapi;
    mapi.resolveResults = c.resolve;
    Email email(mapi);
    email.to = c.to;
    email.attachments = c.attachments;
    EXPECT_EQ(email.sendMail(), c.expected);
    EXPECT_TRUE(mapi.handovers.isEmpty());
  }
}

TEST_F(MapiFixture, EmailAnswersTheClientsResult) {
  mapi.sendResults = {MapiResult::TextTooLarge, 0};
  Email email(mapi);
  // The queued send results are answered in order, and the second send succeeds.
  email.to = {u""_s};  // an empty address is the mail client's to judge
  EXPECT_EQ(email.sendMail(), MapiResult::TextTooLarge);
  EXPECT_EQ(email.sendMail(), 0);
  EXPECT_EQ(mapi.handovers.size(), 2);
}

// Address book picks are appended by class as "address;name", after entries already in the lists.
// An aborted address book returns its code and leaves the lists untouched.
TEST_F(MapiFixture, EmailAddressBookFillsTheListsAsAddressAndName) {
  mapi.addressBookPicks = {{Class::To, u"Anna Alt"_s, u"SMTP:anna@example.com"_s},
                           {Class::Cc, u"Bernd Bär"_s, u"bernd@example.com"_s},
                           {Class::Bcc, u"Carl"_s, u"carl@example.com"_s},
                           {Class::To, u"Dora"_s, u"dora@example.com"_s}};
  Email email(mapi);
  email.to = {u"schon@example.com"_s};
  EXPECT_EQ(email.address(), 0);
  EXPECT_EQ(mapi.addressCalls, (QList<std::pair<int, QString>>{{4, QString()}}));
  EXPECT_EQ(email.to,
            (QStringList{u"schon@example.com"_s, u"SMTP:anna@example.com;Anna Alt"_s, u"dora@example.com;Dora"_s}));
  EXPECT_EQ(email.cc, QStringList{u"bernd@example.com;Bernd Bär"_s});
  EXPECT_EQ(email.bcc, QStringList{u"carl@example.com;Carl"_s});

  mapi.addressResult = MapiResult::UserAbort;
  email.to.clear();
  email.cc.clear();
  email.bcc.clear();
  EXPECT_EQ(email.address(), MapiResult::UserAbort);
  EXPECT_TRUE(email.to.isEmpty() && email.cc.isEmpty() && email.bcc.isEmpty());
}

// MapiControl hands over with NoMapiSession and no logon, and does not cut its subject. Names pair
// with recipients by index; an empty or missing name falls back to the address.
TEST_F(MapiFixture, MapiControlHandsOverSmtpAddressesWithNames) {
  MapiControl control(mapi, prompter);
  control.subject = QString(300, u'x');
  control.body = u"Text\r\n"_s;
  control.recipients = {u"anna@example.com"_s, u"bernd@example.com"_s, u"carl@example.com"_s};
  control.recipNames = {u"Anna Alt"_s, QString()};  // Bernd's is empty, Carl has none
  control.attachments = {u"/pfad/Brief.pdf"_s};
  EXPECT_EQ(control.send(), 0);
  ASSERT_EQ(mapi.handovers.size(), 1);
  const FakeMapiBridge::Handover& h = mapi.handovers[0];
  EXPECT_EQ(h.session, NoMapiSession);
  EXPECT_FALSE(h.showDialog);
  EXPECT_EQ(h.message.subject, control.subject);  // whole
  EXPECT_EQ(h.message.body, control.body);
  EXPECT_EQ(h.message.attachments, control.attachments);
  const QList<MapiRecipient> expected = {
      {Class::To, u"Anna Alt"_s, u"SMTP:anna@example.com"_s},
      {Class::To, u"bernd@example.com"_s, u"SMTP:bernd@example.com"_s},
      {Class::To, u"carl@example.com"_s, u"SMTP:carl@example.com"_s},
  };
  EXPECT_EQ(h.message.recipients, expected);
  EXPECT_TRUE(prompter.shown.isEmpty());
  EXPECT_TRUE(mapi.logons.isEmpty());

  control.reset();
  EXPECT_TRUE(control.subject.isEmpty() && control.body.isEmpty() && control.recipients.isEmpty() &&
              control.recipNames.isEmpty() && control.attachments.isEmpty());
}

TEST_F(MapiFixture, MapiControlShowsItsOwnMessageForAFailure) {
  // Every code from 1 to 27 is returned as is; the message from mapiFailureMessage is shown as an
  // error unless it is empty.
  for (int code = 1; code <= 27; ++code) {
    SCOPED_TRACE(code);
    prompter.shown.clear();
    mapi.sendResults = {code};
    MapiControl control(mapi, prompter);
    control.recipients = {u"anna@example.com"_s};
    EXPECT_EQ(control.send(), code);
    const QString message = mapiFailureMessage(code);
    EXPECT_EQ(prompter.shown, message.isEmpty() ? QStringList() : QStringList{u"error: "_s + message});
  }
}

TEST_F(MapiFixture, MapiControlWithoutRecipientsIsRefused) {
  MapiControl control(mapi, prompter);
  control.subject = u"Betreff"_s;
  EXPECT_EQ(control.send(), MapiResult::InvalidRecipients);
  EXPECT_TRUE(mapi.handovers.isEmpty());
}

// Each send logs on with "Standard" and logs off that same session, and a send failure is returned
// rather than thrown. A leading "cc:" or "BCC: " in any case picks the class and is stripped,
// while "cc" inside a domain does not count; addresses are handed over without "SMTP:".
TEST_F(MapiFixture, MapiMailLogsOnSendsAndLogsOffEachTime) {
  mapi.sendResults = {MapiResult::UnknownRecipient};
  MapiMail mail(mapi);
  mail.subject = QString(300, u'x');
  mail.body = u"Text\r\n"_s;
  mail.recipients = {u"anna@example.com"_s, u"cc:bernd@example.com"_s, u"BCC: carl@example.com"_s,
                     u"dora@cc.example.com"_s};
  mail.attachments = {u"/pfad/Brief.pdf"_s};
  mail.editDialog = false;
  EXPECT_EQ(mail.send(), MapiResult::UnknownRecipient);  // answered, not raised
  ASSERT_EQ(mapi.logons.size(), 1);
  EXPECT_EQ(mapi.logons[0].profile, u"Standard"_s);
  ASSERT_EQ(mapi.handovers.size(), 1);
  const FakeMapiBridge::Handover& h = mapi.handovers[0];
  EXPECT_FALSE(h.showDialog);
  EXPECT_EQ(h.message.subject, mail.subject);
  EXPECT_EQ(h.message.attachments, mail.attachments);
  const QList<MapiRecipient> expected = {
      {Class::To, u"anna@example.com"_s, u"anna@example.com"_s},
      {Class::Cc, u"bernd@example.com"_s, u"bernd@example.com"_s},
      {Class::Bcc, u"carl@example.com"_s, u"carl@example.com"_s},
      {Class::To, u"dora@cc.example.com"_s, u"dora@cc.example.com"_s},
  };
  EXPECT_EQ(h.message.recipients, expected);
  EXPECT_EQ(mapi.logoffs, QList<MapiSession>{h.session});
}

// By default the editing dialog is shown, so a mail without recipients is accepted. With the
// dialog off the same mail is refused without a handover, yet it still logs on and off, which
// makes two logoffs.
TEST_F(MapiFixture, MapiMailShowsTheEditingDialogUnlessSwitchedOff) {
  MapiMail mail(mapi);
  EXPECT_TRUE(mail.editDialog);
  EXPECT_EQ(mail.send(), 0);  // the user adds the recipients in the dialog
  ASSERT_EQ(mapi.handovers.size(), 1);
  EXPECT_TRUE(mapi.handovers[0].showDialog);

  mail.editDialog = false;
  EXPECT_EQ(mail.send(), MapiResult::InvalidRecipients);
  EXPECT_EQ(mapi.handovers.size(), 1);
  EXPECT_EQ(mapi.logoffs.size(), 2);
}

// A failed logon is thrown as an Error reading "MAPI Error n: text", with a fallback text for an
// unknown code. Without a session there is no handover and no logoff.
TEST_F(MapiFixture, MapiMailRaisesAFailedLogon) {
  const struct {
    int code;
    QString text;
  } cases[] = {
      {MapiResult::LogonFailure, u"MAPI Error 3: Logon failure"_s},
      {MapiResult::UserAbort, u"MAPI Error 1: User cancelled request"_s},
      {42, u"MAPI Error 42: Unknown Error Code: 42"_s},
  };
  for (const auto& c : cases) {
    FakeMapiBridge mapi;
    mapi.logonResults = {c.code};
    MapiMail mail(mapi);
    mail.recipients = {u"anna@example.com"_s};
    try {
      mail.send();
      ADD_FAILURE() << "no error for " << c.code;
    } catch (const Error& e) {
      EXPECT_EQ(e.message(), c.text);
    }
    EXPECT_TRUE(mapi.handovers.isEmpty());
    EXPECT_TRUE(mapi.logoffs.isEmpty());
  }
}

// When the handover throws, the session is still logged off before the exception leaves send.
TEST_F(MapiFixture, MapiMailLogsOffWhenTheHandOverFails) {
  mapi.throwOnSend = true;
  MapiMail mail(mapi);
  mail.recipients = {u"anna@example.com"_s};
  EXPECT_THROW(mail.send(), std::runtime_error);
  EXPECT_EQ(mapi.logoffs.size(), 1);
}

// With NoMapiBridge no mail client is available. Email's calls return non-zero codes and leave its
// lists unchanged, MapiControl returns Failure and shows its message, and MapiMail throws as a
// failed logon does.
TEST(MapiOnThisPlatform, NoMailClientAndNothingHandedOver) {
  NoMapiBridge mapi;
  test::RecordingPrompter prompter;

  Email email(mapi);
  EXPECT_FALSE(email.mapiAvail());
  EXPECT_EQ(email.logon(), MapiResult::Failure);
  EXPECT_FALSE(email.loggedOn());
  email.to = {u"anna@example.com"_s};
  EXPECT_NE(email.sendMail(), 0);
  EXPECT_NE(email.address(), 0);
  EXPECT_TRUE(email.to == QStringList{u"anna@example.com"_s});

  MapiControl control(mapi, prompter);
  control.recipients = {u"anna@example.com"_s};
  EXPECT_EQ(control.send(), MapiResult::Failure);
  EXPECT_EQ(prompter.shown, QStringList{u"error: Unbekannter Fehler!"_s});

  MapiMail mail(mapi);
  mail.recipients = {u"anna@example.com"_s};
  try {
    mail.send();
    FAIL() << "no error";
  } catch (const Error& e) {
    EXPECT_EQ(e.message(), u"MAPI Error 2: General MAPI failure"_s);
  }
}
