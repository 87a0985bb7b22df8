/*
 * Tests storing address-book entries into a recipients table: one entry is split into an address
 * and a name, and three lists of entries are appended in order while the recipient hooks are
 * paused. The fixture builds a group "Kunden" with an extra field "Ort" and one existing record,
 * attaches the hooks, and opens the table. stored() reads back every record after that first one,
 * so tests see only what they added. The tests check record counts, that the table ends in Browse
 * state, which prompts were shown, and that a table error reaches the caller.
 */
#include <gtest/gtest.h>

#include "Groups.h"
#include "TestFiles.h"
#include "core/addressbook/AddressBookStore.h"
#include "core/platform/errors.h"
#include "core/recipients/GroupSchema.h"
#include "core/recipients/RecipientHooks.h"
#include "core/tablestore/Table.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora::addressbook {
namespace {

using recipients::kFieldEmail;
using recipients::kFieldName;
using recipients::kFieldSelektiert;
using tablestore::Table;
using tablestore::TableState;

class AddressBookStoreTest : public ::testing::Test {
 protected:
  // The group starts with one record (Name "Alt"), which stored() skips. The hooks are attached
  // before the table opens and stay attached for every test.
  void SetUp() override {
    table.setTableName(test::makeGroup(folder.dir(), u"Kunden"_s, {u"Ort"_s}, {{{u"Name"_s, u"Alt"_s}}}));
    hooks.attach();
    table.open();
  }
  // "address|name" of every record after the first, with "|selektiert" for a selected one.
  QStringList stored() {
    // refresh rereads the table, so records posted by the code under test are all visible before
    // the walk.
    table.refresh();
    QStringList out;
    // first() followed at once by next() skips the record made in SetUp. The loop then runs to
    // eof.
    for (table.first(), table.next(); !table.eof(); table.next()) {
      out << table.field(kFieldEmail).asString() + u'|' + table.field(kFieldName).asString() +
                 (table.field(kFieldSelektiert).asBoolean() ? u"|selektiert"_s : u""_s);
    }
    return out;
  }
  test::TempFolder folder;
  Table table;
  test::RecordingPrompter prompter;
  // Members are built in declaration order, so table and prompter already exist when the hooks are
  // constructed from them.
  recipients::RecipientHooks hooks{table, prompter};
};

TEST_F(AddressBookStoreTest, EntryBecomesAddressAndName) {
  const struct {
    QString entry;
    QString address;
    QString name;
  } cases[] = {
      {u"SMTP:anna@example.com;Anna"_s, u"anna@example.com"_s, u"Anna"_s},
      {u"smtp:anna@example.com;Anna"_s, u"anna@example.com"_s, u"Anna"_s},
      {u"FAX:030 12 34;Anna"_s, u"030 12 34"_s, u"Anna"_s},
      {u"anna@example.com (E-Mail);Anna"_s, u"anna@example.com"_s, u"Anna"_s},
      {u"SmTp:FaX:x@example.com(e-mail);Anna(E-MAIL)"_s, u"x@example.com"_s, u"Anna"_s},
      // The marks go wherever they stand, also in the name.
      {u"bert@example.com;SMTP:Bert fax:"_s, u"bert@example.com"_s, u"Bert"_s},
      {u"  anna@example.com  ;  Anna Berg  "_s, u"anna@example.com"_s, u"Anna Berg"_s},
      // The first ";" divides; the name keeps the others.
      {u"anna@example.com;Berg; Anna"_s, u"anna@example.com"_s, u"Berg; Anna"_s},
      // Without ";" the whole entry is the name.
      {u"SMTP:anna@example.com"_s, u""_s, u"anna@example.com"_s},
      {u" Anna Berg "_s, u""_s, u"Anna Berg"_s},
      {u";Anna"_s, u""_s, u"Anna"_s},
      {u"anna@example.com;"_s, u"anna@example.com"_s, u""_s},
      {u""_s, u""_s, u""_s},
  };
  // Without the address check, which would refuse most of these.
  const recipients::HookPause pause(hooks, true);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entry.toStdString());
    const int before = table.recordCount();
    storeAddressBookEntry(table, kFieldEmail, c.entry);
    EXPECT_EQ(table.recordCount(), before + 1);
    EXPECT_EQ(table.state(), TableState::Browse);
    EXPECT_EQ(table.field(kFieldEmail).asString(), c.address);
    EXPECT_EQ(table.field(kFieldName).asString(), c.name);
  }
  // Another field may be the e-mail field.
  storeAddressBookEntry(table, u"Ort"_s, u"ort@example.com;Ort"_s);
  EXPECT_EQ(table.field(u"Ort"_s).asString(), u"ort@example.com"_s);
  EXPECT_EQ(table.field(kFieldEmail).asString(), u""_s);
}

TEST_F(AddressBookStoreTest, EntriesAreStoredInOrderWithTheHooksPaused) {
  // The three lists are stored one after another, giving five records. "Dora" has no ";", so it
  // becomes a name with an empty address.
  storeAddressBookEntries(table, hooks, kFieldEmail, {u"anna@example.com;Anna"_s, u"keine Adresse;Bert"_s},
                          {u"cora@example.com;Cora"_s}, {u"anna@example.com;Anna"_s, u"Dora"_s});
  // Not checked, not selected, nothing shown; an entry picked twice is there twice.
  EXPECT_EQ(stored(), (QStringList{u"anna@example.com|Anna"_s, u"keine Adresse|Bert"_s, u"cora@example.com|Cora"_s,
                                   u"anna@example.com|Anna"_s, u"|Dora"_s}));
  // "keine Adresse" would fail the address check, yet no prompt appears, so the check was paused
  // during the whole store.
  EXPECT_TRUE(prompter.shown.isEmpty());
  // The hooks are back.
  table.append();
  // A new record is selected by default again, and posting an invalid address raises SilentAbort,
  // so both hooks work after the store returns.
  EXPECT_TRUE(table.field(kFieldSelektiert).asBoolean());
  table.field(kFieldEmail).setAsString(u"keine Adresse"_s);
  EXPECT_THROW(table.post(), SilentAbort);
  // cancel discards the refused insert.
  table.cancel();
}

TEST_F(AddressBookStoreTest, ASiblingTableGetsNothingSilently) {
  hooks.setSiblingLock(true);
  // With the sibling lock set, nothing is added: the count stays 1, the SetUp record. Nothing is
  // raised and nothing is shown.
  storeAddressBookEntries(table, hooks, kFieldEmail, {u"anna@example.com;Anna"_s}, {u"bert@example.com;Bert"_s}, {});
  EXPECT_EQ(table.recordCount(), 1);
  EXPECT_EQ(table.state(), TableState::Browse);
  EXPECT_TRUE(prompter.shown.isEmpty());
}

// The table's error reaches the caller; what was stored before stays, the refused record does not.
TEST_F(AddressBookStoreTest, ARefusedEntryStopsWithTheTablesError) {
  // First case: the second entry's 300-character name is refused by the table. Second case: a
  // field "Gibtsnicht" that the table does not have fails on the first entry.
  const struct {
    QString emailField;
    QStringList to;
  } cases[] = {
      {kFieldEmail, {u"anna@example.com;Anna"_s, u"bert@example.com;"_s + QString(300, u'B')}},
      {u"Gibtsnicht"_s, {u"anna@example.com;Anna"_s}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.emailField.toStdString());
    const int before = table.recordCount();
    EXPECT_THROW(storeAddressBookEntries(table, hooks, c.emailField, c.to, {}, {u"cora@example.com;Cora"_s}),
                 TableError);
    EXPECT_EQ(table.state(), TableState::Browse);
    table.refresh();
    // before + to.size() - 1: the first case keeps 1 of 2 entries, the second case keeps 0 of 1.
    // The third list (Cora) is never reached in either case.
    EXPECT_EQ(table.recordCount(), before + c.to.size() - 1);
  }
}

}  // namespace
}  // namespace kalmora::addressbook
