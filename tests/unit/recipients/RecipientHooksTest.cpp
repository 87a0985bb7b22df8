/*
 * Checks RecipientHooks, which attaches to a Table and reacts to its events: after open it picks
 * the e-mail field, a new record starts selected, before post the address is validated and a
 * failure is reported through the prompter before SilentAbort is thrown, and a sibling lock stops
 * inserts. HookPause suspends the hooks for bulk work and restores them when it leaves its scope,
 * also through an exception. The fixture attaches before opening, the same order the loop below
 * uses.
 */
#include <gtest/gtest.h>

#include "Groups.h"
#include "TestFiles.h"
#include "core/platform/errors.h"
#include "core/recipients/GroupSchema.h"
#include "core/recipients/RecipientHooks.h"
#include "core/tablestore/Table.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora::recipients {
namespace {

using tablestore::Table;
using tablestore::TableState;

class RecipientHooksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The group has the extra field Ort and one record named "Alt".
    path = test::makeGroup(folder.dir(), u"Kunden"_s, {u"Ort"_s}, {{{u"Name"_s, u"Alt"_s}}});
    table.setTableName(path);
    hooks.attach();
    table.open();
  }
  test::TempFolder folder;
  QString path;
  Table table;
  test::RecordingPrompter prompter;
  RecipientHooks hooks{table, prompter};
};

// emailFieldChoices lists every field in table order. The first field whose name contains "mail"
// without regard to case is chosen, so "EMail" beats "Mailbox"; with none the choice is empty. The
// duplicate finder shows in the cases with an LfdNr field, even one spelled "lfdnr".
TEST_F(RecipientHooksTest, AfterOpenChoosesTheFirstFieldWithMail) {
  EXPECT_EQ(hooks.emailFieldChoices(),
            (QStringList{u"Selektiert"_s, u"LfdNr"_s, u"Name"_s, u"EMail Adresse"_s, u"Ort"_s}));
  EXPECT_EQ(hooks.emailField(), u"EMail Adresse"_s);
  EXPECT_TRUE(hooks.duplicateFinderVisible());

  const struct {
    QList<tablestore::FieldDef> fields;
    QString chosen;
    bool lfdNr;
  } cases[] = {
      {{{u"Name"_s, tablestore::FieldType::String, 20},
        {u"EMail"_s, tablestore::FieldType::String, 20},
        {u"Mailbox"_s, tablestore::FieldType::String, 20}},
       u"EMail"_s,
       false},
      {{{u"Name"_s, tablestore::FieldType::String, 20}, {u"Ort"_s, tablestore::FieldType::String, 20}}, u""_s, false},
      {{{u"lfdnr"_s, tablestore::FieldType::AutoInc, 0}, {u"e_mail"_s, tablestore::FieldType::String, 20}},
       u"e_mail"_s,
       true},
  };
  int n = 0;
  for (const auto& c : cases) {
    Table other;
    other.setFolder(folder.dir());
    other.setTableName(u"Fremd%1"_s.arg(++n));
    // The field list is set before createTable, so each table has exactly these fields.
    other.fieldDefs() = c.fields;
    other.createTable();
    RecipientHooks otherHooks(other, prompter);
    otherHooks.attach();
    other.open();
    EXPECT_EQ(otherHooks.emailField(), c.chosen);
    EXPECT_EQ(otherHooks.duplicateFinderVisible(), c.lfdNr);
  }
}

TEST_F(RecipientHooksTest, NewRecordIsSelectedAndBeforePostChecksTheAddress) {
  const struct {
    QString address;
    QString shown;  // empty: posted
  } cases[] = {
      {u""_s, u"error: Ungültige E-Mail-Adresse! Adresse zu kurz"_s},
      {u"max.muster"_s, u"error: Ungültige E-Mail-Adresse! Fehlendes @ Zeichen!"_s},
      {u"müller@example.com"_s, u"error: Ungültige E-Mail-Adresse! Unerlaubtes Zeichen enthalten!"_s},
      {u"max@example.com"_s, u""_s},
  };
  for (const auto& c : cases) {
    prompter.shown.clear();
    table.append();
    // A new record starts selected; a true Boolean reads back as "Wahr".
    EXPECT_EQ(table.field(u"Selektiert"_s).asString(), u"Wahr"_s);
    table.field(u"Name"_s).setAsString(u"Neu"_s);
    table.field(u"EMail Adresse"_s).setAsString(c.address);
    if (c.shown.isEmpty()) {
      table.post();
      EXPECT_TRUE(prompter.shown.isEmpty());
      EXPECT_EQ(table.state(), TableState::Browse);
      continue;
    }
    // The message comes first, then SilentAbort, which leaves the record in Insert with the user's
    // input, so it must be cancelled.
    EXPECT_THROW(table.post(), SilentAbort) << c.address.toStdString();
    EXPECT_EQ(prompter.shown, QStringList{c.shown}) << c.address.toStdString();
    EXPECT_EQ(table.state(), TableState::Insert) << "the record stays in editing with the user's input";
    EXPECT_EQ(table.field(u"EMail Adresse"_s).asString(), c.address);
    table.cancel();
  }
  // Only the valid address was posted, beside the fixture's record: two in all.
  EXPECT_EQ(table.recordCount(), 2);
}

// With no e-mail field chosen, any post is refused with its own message, even one that changes
// only Name.
TEST_F(RecipientHooksTest, BeforePostWithoutAnEmailFieldRefusesWithAMessage) {
  hooks.setEmailField(QString());
  table.edit();
  table.field(u"Name"_s).setAsString(u"x"_s);
  EXPECT_THROW(table.post(), SilentAbort);
  EXPECT_EQ(prompter.shown, QStringList{u"error: Es ist kein E-Mail-Feld gewählt. Wählen Sie unter "
                                        "\"Email-Adresse\" das Feld mit den Adressen aus."_s});
  // Another field may be chosen as the e-mail field.
  hooks.setEmailField(u"Ort"_s);
  prompter.shown.clear();
  // Once Ort is the e-mail field, its value is the address checked.
  table.field(u"Ort"_s).setAsString(u"ort@example.com"_s);
  table.post();
  EXPECT_TRUE(prompter.shown.isEmpty());
}

TEST_F(RecipientHooksTest, SiblingTablesRefuseInsertsSilently) {
  // The cases show a full sibling name is recognised but the bare word "vendra" is not.
  EXPECT_TRUE(isSiblingTable(u"Adressen aus Vendra 3"_s));
  EXPECT_FALSE(isSiblingTable(u"vendra"_s));
  // Under the lock, insert and append throw SilentAbort without a message and the table stays in
  // Browse.
  hooks.setSiblingLock(true);
  EXPECT_THROW(table.insert(), SilentAbort);
  EXPECT_THROW(table.append(), SilentAbort);
  EXPECT_TRUE(prompter.shown.isEmpty());
  EXPECT_EQ(table.state(), TableState::Browse);
  hooks.setSiblingLock(false);
  table.append();
  EXPECT_EQ(table.state(), TableState::Insert);
  table.cancel();
}

// Both pauses let a record with the invalid address "kaputt" be posted; the first, with true, also
// skips the new-record hook. The second leaves its scope by an exception, and afterwards both
// hooks work again.
TEST_F(RecipientHooksTest, BulkOperationsPauseTheHooksAndRestoreThemOnEveryPath) {
  {
    HookPause pause(hooks, true);
    table.append();
    EXPECT_TRUE(table.field(u"Selektiert"_s).isNull()) << "no new-record hook during an import";
    table.field(u"EMail Adresse"_s).setAsString(u"kaputt"_s);
    table.post();
  }
  try {
    HookPause pause(hooks, false);
    table.edit();
    table.field(u"Selektiert"_s).setAsBoolean(false);
    table.post();
    throw std::runtime_error("stop");
  } catch (const std::runtime_error&) {
  }
  table.append();
  EXPECT_TRUE(table.field(u"Selektiert"_s).asBoolean()) << "new-record is attached again";
  table.field(u"EMail Adresse"_s).setAsString(u"kaputt"_s);
  EXPECT_THROW(table.post(), SilentAbort) << "before-post is attached again";
}

}  // namespace
}  // namespace kalmora::recipients
