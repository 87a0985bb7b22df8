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

  QString attachment(const QString& name) {
    const QString path = folder.path(name);
    test::writeFile(path, "Anhang");
    return path;
  }
};

}  // namespace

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
    FakeMapiBridge mapi;
    mapi.logonResults = c.results;
    {
      Email email(mapi);
      EXPECT_EQ(email.Logon(), c.expected);
      EXPECT_EQ(email.LoggedOn(), c.expected == 0);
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

TEST_F(MapiFixture, EmailStaysLoggedOnUntilLogoff) {
  Email email(mapi);
  ASSERT_EQ(email.Logon(), 0);
  email.To = {u"anna@example.com"_s};
  email.SendMail();
  email.SendMail();
  EXPECT_EQ(mapi.logons.size(), 1);
  ASSERT_EQ(mapi.handovers.size(), 2);
  EXPECT_NE(mapi.handovers[0].session, NoMapiSession);
  EXPECT_EQ(mapi.handovers[1].session, mapi.handovers[0].session);
  EXPECT_EQ(email.Logoff(), 0);
  EXPECT_FALSE(email.LoggedOn());
  EXPECT_EQ(mapi.logoffs, QList<MapiSession>{mapi.handovers[0].session});
}

TEST_F(MapiFixture, EmailHandsOverResolvedRecipientsAndCutsTheSubject) {
  Email email(mapi);
  email.To = {u"anna@example.com"_s, u"Bernd"_s};
  email.Cc = {u"carl@example.com"_s};
  email.Bcc = {u"dora@example.com"_s};
  email.Subject = QString(254, u'a') + u"äöü"_s;
  email.Body = u"Hallo Anna,\r\n\r\nGruß\r\n"_s;
  email.Attachments = {attachment(u"Brief.pdf"_s), attachment(u"Liste.txt"_s)};
  EXPECT_EQ(email.SendMail(), 0);
  ASSERT_EQ(mapi.handovers.size(), 1);
  const FakeMapiBridge::Handover& h = mapi.handovers[0];
  EXPECT_FALSE(h.showDialog);
  EXPECT_EQ(h.message.subject, QString(254, u'a') + u"ä"_s);
  EXPECT_EQ(h.message.body, email.Body);
  EXPECT_EQ(h.message.attachments, email.Attachments);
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
  email.To = {u"anna@example.com"_s};
  for (int length : {0, 1, Email::MaxSubjectLength}) {
    email.Subject = QString(length, u's');
    email.SendMail();
    EXPECT_EQ(mapi.handovers.last().message.subject, email.Subject) << length;
  }
}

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
    email.To = c.to;
    email.Attachments = c.attachments;
    EXPECT_EQ(email.SendMail(), c.expected);
    EXPECT_TRUE(mapi.handovers.isEmpty());
  }
}

TEST_F(MapiFixture, EmailAnswersTheClientsResult) {
  mapi.sendResults = {MapiResult::TextTooLarge, 0};
  Email email(mapi);
  email.To = {u""_s};  // an empty address is the mail client's to judge
  EXPECT_EQ(email.SendMail(), MapiResult::TextTooLarge);
  EXPECT_EQ(email.SendMail(), 0);
  EXPECT_EQ(mapi.handovers.size(), 2);
}

TEST_F(MapiFixture, EmailAddressBookFillsTheListsAsAddressAndName) {
  mapi.addressBookPicks = {{Class::To, u"Anna Alt"_s, u"SMTP:anna@example.com"_s},
                           {Class::Cc, u"Bernd Bär"_s, u"bernd@example.com"_s},
                           {Class::Bcc, u"Carl"_s, u"carl@example.com"_s},
                           {Class::To, u"Dora"_s, u"dora@example.com"_s}};
  Email email(mapi);
  email.To = {u"schon@example.com"_s};
  EXPECT_EQ(email.Address(), 0);
  EXPECT_EQ(mapi.addressCalls, (QList<std::pair<int, QString>>{{4, QString()}}));
  EXPECT_EQ(email.To,
            (QStringList{u"schon@example.com"_s, u"SMTP:anna@example.com;Anna Alt"_s, u"dora@example.com;Dora"_s}));
  EXPECT_EQ(email.Cc, QStringList{u"bernd@example.com;Bernd Bär"_s});
  EXPECT_EQ(email.Bcc, QStringList{u"carl@example.com;Carl"_s});

  mapi.addressResult = MapiResult::UserAbort;
  email.To.clear();
  email.Cc.clear();
  email.Bcc.clear();
  EXPECT_EQ(email.Address(), MapiResult::UserAbort);
  EXPECT_TRUE(email.To.isEmpty() && email.Cc.isEmpty() && email.Bcc.isEmpty());
}

TEST_F(MapiFixture, MapiControlHandsOverSmtpAddressesWithNames) {
  MapiControl control(mapi, prompter);
  control.Subject = QString(300, u'x');
  control.Body = u"Text\r\n"_s;
  control.Recipients = {u"anna@example.com"_s, u"bernd@example.com"_s, u"carl@example.com"_s};
  control.RecipNames = {u"Anna Alt"_s, QString()};  // Bernd's is empty, Carl has none
  control.Attachments = {u"/pfad/Brief.pdf"_s};
  EXPECT_EQ(control.Send(), 0);
  ASSERT_EQ(mapi.handovers.size(), 1);
  const FakeMapiBridge::Handover& h = mapi.handovers[0];
  EXPECT_EQ(h.session, NoMapiSession);
  EXPECT_FALSE(h.showDialog);
  EXPECT_EQ(h.message.subject, control.Subject);  // whole
  EXPECT_EQ(h.message.body, control.Body);
  EXPECT_EQ(h.message.attachments, control.Attachments);
  const QList<MapiRecipient> expected = {
      {Class::To, u"Anna Alt"_s, u"SMTP:anna@example.com"_s},
      {Class::To, u"bernd@example.com"_s, u"SMTP:bernd@example.com"_s},
      {Class::To, u"carl@example.com"_s, u"SMTP:carl@example.com"_s},
  };
  EXPECT_EQ(h.message.recipients, expected);
  EXPECT_TRUE(prompter.shown.isEmpty());
  EXPECT_TRUE(mapi.logons.isEmpty());

  control.Reset();
  EXPECT_TRUE(control.Subject.isEmpty() && control.Body.isEmpty() && control.Recipients.isEmpty() &&
              control.RecipNames.isEmpty() && control.Attachments.isEmpty());
}

TEST_F(MapiFixture, MapiControlShowsItsOwnMessageForAFailure) {
  for (int code = 1; code <= 27; ++code) {
    SCOPED_TRACE(code);
    prompter.shown.clear();
    mapi.sendResults = {code};
    MapiControl control(mapi, prompter);
    control.Recipients = {u"anna@example.com"_s};
    EXPECT_EQ(control.Send(), code);
    const QString message = MapiFailureMessage(code);
    EXPECT_EQ(prompter.shown, message.isEmpty() ? QStringList() : QStringList{u"error: "_s + message});
  }
}

TEST_F(MapiFixture, MapiControlWithoutRecipientsIsRefused) {
  MapiControl control(mapi, prompter);
  control.Subject = u"Betreff"_s;
  EXPECT_EQ(control.Send(), MapiResult::InvalidRecipients);
  EXPECT_TRUE(mapi.handovers.isEmpty());
}

TEST_F(MapiFixture, MapiMailLogsOnSendsAndLogsOffEachTime) {
  mapi.sendResults = {MapiResult::UnknownRecipient};
  MapiMail mail(mapi);
  mail.Subject = QString(300, u'x');
  mail.Body = u"Text\r\n"_s;
  mail.Recipients = {u"anna@example.com"_s, u"cc:bernd@example.com"_s, u"BCC: carl@example.com"_s,
                     u"dora@cc.example.com"_s};
  mail.Attachments = {u"/pfad/Brief.pdf"_s};
  mail.EditDialog = false;
  EXPECT_EQ(mail.Send(), MapiResult::UnknownRecipient);  // answered, not raised
  ASSERT_EQ(mapi.logons.size(), 1);
  EXPECT_EQ(mapi.logons[0].profile, u"Standard"_s);
  ASSERT_EQ(mapi.handovers.size(), 1);
  const FakeMapiBridge::Handover& h = mapi.handovers[0];
  EXPECT_FALSE(h.showDialog);
  EXPECT_EQ(h.message.subject, mail.Subject);
  EXPECT_EQ(h.message.attachments, mail.Attachments);
  const QList<MapiRecipient> expected = {
      {Class::To, u"anna@example.com"_s, u"anna@example.com"_s},
      {Class::Cc, u"bernd@example.com"_s, u"bernd@example.com"_s},
      {Class::Bcc, u"carl@example.com"_s, u"carl@example.com"_s},
      {Class::To, u"dora@cc.example.com"_s, u"dora@cc.example.com"_s},
  };
  EXPECT_EQ(h.message.recipients, expected);
  EXPECT_EQ(mapi.logoffs, QList<MapiSession>{h.session});
}

TEST_F(MapiFixture, MapiMailShowsTheEditingDialogUnlessSwitchedOff) {
  MapiMail mail(mapi);
  EXPECT_TRUE(mail.EditDialog);
  EXPECT_EQ(mail.Send(), 0);  // the user adds the recipients in the dialog
  ASSERT_EQ(mapi.handovers.size(), 1);
  EXPECT_TRUE(mapi.handovers[0].showDialog);

  mail.EditDialog = false;
  EXPECT_EQ(mail.Send(), MapiResult::InvalidRecipients);
  EXPECT_EQ(mapi.handovers.size(), 1);
  EXPECT_EQ(mapi.logoffs.size(), 2);
}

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
    mail.Recipients = {u"anna@example.com"_s};
    try {
      mail.Send();
      ADD_FAILURE() << "no error for " << c.code;
    } catch (const Error& e) {
      EXPECT_EQ(e.message(), c.text);
    }
    EXPECT_TRUE(mapi.handovers.isEmpty());
    EXPECT_TRUE(mapi.logoffs.isEmpty());
  }
}

TEST_F(MapiFixture, MapiMailLogsOffWhenTheHandOverFails) {
  mapi.throwOnSend = true;
  MapiMail mail(mapi);
  mail.Recipients = {u"anna@example.com"_s};
  EXPECT_THROW(mail.Send(), std::runtime_error);
  EXPECT_EQ(mapi.logoffs.size(), 1);
}

TEST(MapiOnThisPlatform, NoMailClientAndNothingHandedOver) {
  NoMapiBridge mapi;
  test::RecordingPrompter prompter;

  Email email(mapi);
  EXPECT_FALSE(email.MapiAvail());
  EXPECT_EQ(email.Logon(), MapiResult::Failure);
  EXPECT_FALSE(email.LoggedOn());
  email.To = {u"anna@example.com"_s};
  EXPECT_NE(email.SendMail(), 0);
  EXPECT_NE(email.Address(), 0);
  EXPECT_TRUE(email.To == QStringList{u"anna@example.com"_s});

  MapiControl control(mapi, prompter);
  control.Recipients = {u"anna@example.com"_s};
  EXPECT_EQ(control.Send(), MapiResult::Failure);
  EXPECT_EQ(prompter.shown, QStringList{u"error: Unbekannter Fehler!"_s});

  MapiMail mail(mapi);
  mail.Recipients = {u"anna@example.com"_s};
  try {
    mail.Send();
    FAIL() << "no error";
  } catch (const Error& e) {
    EXPECT_EQ(e.message(), u"MAPI Error 2: General MAPI failure"_s);
  }
}
