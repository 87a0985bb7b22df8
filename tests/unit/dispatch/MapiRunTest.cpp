// The three MAPI runs against a recording mail client: what each method hands over, how it treats
// refusals, and what it shows and logs.
#include <gtest/gtest.h>

#include "DispatchFixture.h"
#include "core/platform/errors.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora {
namespace {

const QString kAllHandedOver = u"information: Alle Nachrichten wurden im E-Mail-Programm bereitgestellt."_s;
const QString kErrors =
    u"information: Bei der Übertragung zum E-Mail-Programm sind Fehler aufgetreten. Nicht alle oder keine "
    "Nachrichten wurden übertragen."_s;

// A send command with MAPI dispatch by the method, over customers whose second one has no name.
struct MapiSetup : test::DispatchSetup {
  QString longTail = QString(300, u'x');

  Dispatcher& start(int method, int recipients = 3) {
    auto records = test::customers(recipients);
    if (recipients >= 2) records[1][u"Name"_s] = QVariant();  // named by the address in method II
    openGroup(records);
    settings.setFlag(Key::UseMapi, true);
    settings.setNumber(Key::MapiMethod, method);
    window.message.subject = u"Angebot für [Vorname] "_s + longTail;
    test::writeFile(folder.path(u"Preise.pdf"_s), "%PDF-1.4\n");
    window.message.attachments = {folder.path(u"Preise.pdf"_s)};
    return make();
  }
  QStringList runLines() const {
    QStringList lines = logLines();
    return lines.mid(2, lines.size() - 4);  // without the command's start and end lines
  }
};

class MapiRunTest : public ::testing::Test {
 protected:
  MapiSetup s;
};

TEST_F(MapiRunTest, EachMethodHandsOverWhatItsComponentTakes) {
  struct Case {
    int method;
    QString modeLine;
    int subjectLength;  // of "Angebot für Vorname 1 " and the long tail
    QStringList shown;
  };
  const int whole = 22 + 300;
  const Case cases[] = {
      {0, u"Versandart: MAPI Methode I (Standard)"_s, 255, {kAllHandedOver}},
      {1, u"Versandart: MAPI Methode II (Alternativ)"_s, whole, {kAllHandedOver}},
      {2, u"Versandart: MAPI Methode III (Spezial)"_s, whole, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.method);
    MapiSetup s;
    Dispatcher& d = s.start(c.method);
    d.send();
    EXPECT_EQ(s.runLines(), QStringList({c.modeLine, u"LfdNr: 1 versende Mail an: kunde1@example.org"_s,
                                         u"LfdNr: 2 versende Mail an: kunde2@example.org"_s,
                                         u"LfdNr: 3 versende Mail an: kunde3@example.org"_s}));
    ASSERT_EQ(s.mapi.handovers.size(), 3);
    for (int i = 0; i < 3; ++i) {
      const MapiMessage& m = s.mapi.handovers[i].message;
      EXPECT_EQ(m.subject.size(), c.subjectLength);
      EXPECT_TRUE(m.subject.startsWith(u"Angebot für Vorname %1 x"_s.arg(i + 1)));
      EXPECT_EQ(m.body, u"Hallo Vorname %1,\r\nSie wohnen in Ort %1.\r\nGruß\r\n"_s.arg(i + 1));
      EXPECT_EQ(m.attachments, QStringList{s.folder.path(u"Preise.pdf"_s)});
      ASSERT_EQ(m.recipients.size(), 1);
      EXPECT_FALSE(s.mapi.handovers[i].showDialog);
    }
    if (c.method == 1) {
      EXPECT_EQ(s.mapi.handovers[0].message.recipients[0].name, u"Kunde 1"_s);
      EXPECT_EQ(s.mapi.handovers[1].message.recipients[0].name, u"kunde2@example.org"_s);
    }
    // Method I logs on once for the run, method III once per mail, method II never.
    EXPECT_EQ(s.mapi.logons.size(), c.method == 0 ? 1 : c.method == 1 ? 0 : 3);
    EXPECT_EQ(s.prompter.shown, c.shown);
    EXPECT_EQ(d.lastSentLfdNr, 3);
    EXPECT_TRUE(s.window.sendCommandsEnabled);
    EXPECT_FALSE(s.status.visible);
    EXPECT_FALSE(s.table.controlsDisabled());
  }
}

// A refused hand-over: method I says so per mail, method II leaves it to its component's own
// box, method III never looks. lastSentLfdNr is the last recipient handed over in any case.
TEST_F(MapiRunTest, RefusedMailsAreReportedAsEachMethodReportsThem) {
  struct Case {
    int method;
    QStringList shown;
  };
  const Case cases[] = {
      {0,
       {u"error: Das Übermitteln einer Mail an das Mapi-Mailprogramm schlug fehl! Betroffen war Mail Nr: 2"_s,
        u"error: Das Übermitteln einer Mail an das Mapi-Mailprogramm schlug fehl! Betroffen war Mail Nr: 3"_s,
        kErrors}},
      {1, {u"error: Datei zum Anhängen nicht gefunden!"_s, u"error: Datei zum Anhängen nicht gefunden!"_s, kErrors}},
      {2, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.method);
    MapiSetup s;
    s.mapi.sendResults = {MapiResult::Success, MapiResult::AttachmentNotFound, MapiResult::AttachmentNotFound};
    Dispatcher& d = s.start(c.method);
    d.send();
    EXPECT_EQ(s.prompter.shown, c.shown);
    EXPECT_EQ(d.lastSentLfdNr, 3);
    EXPECT_EQ(d.lastOutcome, c.method == 2 ? RunOutcome::Sent : RunOutcome::SentWithErrors);
  }
}

TEST_F(MapiRunTest, MethodOneCountsACrashOfTheClientAsARefusal) {
  Dispatcher& d = s.start(0, 2);
  s.mapi.throwOnSend = true;
  d.send();
  EXPECT_EQ(s.prompter.shown.size(), 3);
  EXPECT_EQ(s.prompter.shown.last(), kErrors);
}

// Method I without a reachable mail client: the message, and a log block with nothing inside.
TEST_F(MapiRunTest, MethodOneEndsWhenTheLogonFails) {
  Dispatcher& d = s.start(0);
  s.mapi.logonResults = {MapiResult::LogonFailure, MapiResult::LogonFailure};
  d.send();
  EXPECT_EQ(s.prompter.shown, QStringList{u"error: Das Verbinden mit dem Mapi-Mailprogramm schlug fehl!"_s});
  EXPECT_EQ(s.logLines(),
            QStringList({u""_s, u"Versandstart: 12.12.2026 18:05:36"_s, u"Versandende: 12.12.2026 18:05:36"_s, u""_s}));
  EXPECT_TRUE(s.mapi.handovers.isEmpty());
  EXPECT_EQ(d.lastOutcome, RunOutcome::NotRun);
}

TEST_F(MapiRunTest, MethodThreeEndsWithTheComponentsLogonError) {
  Dispatcher& d = s.start(2);
  s.mapi.logonResults = {MapiResult::Success, MapiResult::LogonFailure};
  EXPECT_THROW(d.send(), Error);
  EXPECT_EQ(s.mapi.handovers.size(), 1);
  EXPECT_TRUE(s.prompter.shown.isEmpty());
  EXPECT_TRUE(s.window.sendCommandsEnabled);
  EXPECT_FALSE(s.table.controlsDisabled());
  EXPECT_TRUE(s.logLines().at(s.logLines().size() - 2).startsWith(u"Versandende: "_s));
}

TEST_F(MapiRunTest, MethodTwoNeedsTheFieldName) {
  const QString path = s.folder.path(u"Liste.dat"_s);
  {
    tablestore::Table table;
    table.setTableName(path);
    table.fieldDefs() = {{u"EMail"_s, tablestore::FieldType::String, 60}};
    table.createTable();
    table.open();
    table.append();
    table.field(u"EMail"_s).setAsString(u"a@example.org"_s);
    table.post();
  }
  s.openFile(path);
  s.settings.setFlag(Key::UseMapi, true);
  s.settings.setNumber(Key::MapiMethod, 1);
  EXPECT_THROW(s.make().send(), TableError);
  EXPECT_TRUE(s.mapi.handovers.isEmpty());
  EXPECT_TRUE(s.window.sendCommandsEnabled);
}

TEST_F(MapiRunTest, CancelledRunShowsNoClosingMessage) {
  for (const int method : {0, 1, 2}) {
    SCOPED_TRACE(method);
    MapiSetup s;
    Dispatcher& d = s.start(method, 4);
    s.status.onUpper = [&](const QString& text) {
      if (text == u"Versende E-Mail Nr. 2"_s) {
        s.prompter.answers = {Answer::Yes};
        d.requestCancel();
      }
    };
    d.send();
    s.status.onUpper = nullptr;
    EXPECT_EQ(s.mapi.handovers.size(), 2);
    EXPECT_EQ(s.prompter.shown, QStringList{u"confirm: Wirklich abbrechen?"_s});
    EXPECT_EQ(d.lastOutcome, RunOutcome::Cancelled);
  }
}

}  // namespace
}  // namespace kalmora
