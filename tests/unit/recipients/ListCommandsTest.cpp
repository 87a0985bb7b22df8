#include <gtest/gtest.h>

#include <QFileInfo>

#include "Groups.h"
#include "TestFiles.h"
#include "core/recipients/ListCommands.h"
#include "core/recipients/RecipientHooks.h"
#include "core/tablestore/Table.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora::recipients {
namespace {

using tablestore::Table;

// Five recipients: selected, not selected, empty, and two with addresses the before-post hook
// refuses (one selected, one not).
class ListCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const QList<QVariantMap> records{
        {{u"Name"_s, u"Anna"_s}, {u"EMail Adresse"_s, u"anna@example.com"_s}, {u"Selektiert"_s, true}},
        {{u"Name"_s, u"Bert"_s}, {u"EMail Adresse"_s, u"bert@example.com"_s}, {u"Selektiert"_s, false}},
        {{u"Name"_s, u"Cora"_s}, {u"EMail Adresse"_s, u"cora@example.com"_s}, {u"Selektiert"_s, QVariant()}},
        {{u"Name"_s, u"Dora"_s}, {u"EMail Adresse"_s, u"dora.example.com"_s}, {u"Selektiert"_s, true}},
        {{u"Name"_s, u"Emil"_s}, {u"EMail Adresse"_s, u"emil@@example"_s}, {u"Selektiert"_s, false}},
    };
    path = test::makeGroup(folder.dir(), u"Kunden"_s, {}, records);
    table.setTableName(path);
    hooks.attach();
    table.open();
  }

  // Selektiert of every record in LfdNr order, as "1" (true), "0" (false) or "-" (empty).
  QString marks() {
    Table reader;
    reader.setTableName(path);
    reader.open();
    QString result;
    for (reader.first(); !reader.eof(); reader.next()) {
      const auto field = reader.field(u"Selektiert"_s);
      result += field.isNull() ? u'-' : field.asBoolean() ? u'1' : u'0';
    }
    return result;
  }

  test::TempFolder folder;
  QString path;
  Table table;
  test::RecordingPrompter prompter;
  RecipientHooks hooks{table, prompter};
};

TEST_F(ListCommandsTest, SelectionChangesReachEveryRecordOfTheViewAndKeepThePosition) {
  ASSERT_EQ(marks(), u"10-10"_s);
  const struct {
    SelectionChange change;
    QString after;
  } steps[] = {
      {SelectionChange::Invert, u"01101"_s},  // the empty one counts as false
      {SelectionChange::All, u"11111"_s},
      {SelectionChange::None, u"00000"_s},
  };
  table.setRecordNumber(3);
  for (const auto& step : steps) {
    changeSelection(table, hooks, step.change);
    EXPECT_EQ(marks(), step.after);
    EXPECT_EQ(table.recordNumber(), 3);
    EXPECT_FALSE(table.controlsDisabled());
  }
  // The hook refused nothing while paused, and is back afterwards.
  EXPECT_TRUE(prompter.shown.isEmpty()) << prompter.shown.join(u'\n').toStdString();
  table.setRecordNumber(4);
  table.edit();
  table.field(u"Selektiert"_s).setAsBoolean(true);
  EXPECT_ANY_THROW(table.post());
  EXPECT_EQ(prompter.shown.size(), 1);
  table.cancel();
}

// Under "alle selektierten" the changed records leave the view; every one of them changes all
// the same, and the records outside the view stay as they were.
TEST_F(ListCommandsTest, SelectionChangeUnderAFilterChangesTheWholeView) {
  table.setFilter(u"Selektiert = 'true'"_s);
  table.setFiltered(true);
  ASSERT_EQ(table.recordCount(), 2);
  changeSelection(table, hooks, SelectionChange::Invert);
  EXPECT_EQ(marks(), u"00-00"_s);
  EXPECT_EQ(table.recordCount(), 0);

  table.setFilter(u"Name >= 'C'"_s);
  table.setFiltered(true);
  changeSelection(table, hooks, SelectionChange::All);
  EXPECT_EQ(marks(), u"00111"_s);
}

TEST_F(ListCommandsTest, EmptyGroupAsksThreeTimesAndDeletesOnlyAfterTheThirdYes) {
  table.setFilter(u"Name = 'Anna'"_s);
  table.setFiltered(true);
  for (int yeses = 0; yeses < 3; ++yeses) {
    prompter.shown.clear();
    prompter.answers.clear();
    for (int i = 0; i < yeses; ++i) prompter.answers.append(Answer::Yes);
    prompter.answers.append(Answer::No);
    EXPECT_FALSE(emptyGroup(table, prompter));
    EXPECT_EQ(prompter.shown.size(), yeses + 1);
    EXPECT_EQ(marks().size(), 5);
  }
  EXPECT_EQ(prompter.shown, (QStringList{
                                u"confirm: Sollen alle Empfänger aus der Datenbank gelöscht werden?"_s,
                                u"confirm warning: Sind Sie sicher, dass Sie alle Adressen löschen wollen? Dieser "
                                "Vorgang kann nicht rückgängig gemacht werden!"_s,
                                u"confirm warning: Legen Sie die Hand auf die Bibel und schwören Sie, dass Sie "
                                "wirklich löschen wollen!"_s,
                            }));
  prompter.answers = {Answer::Yes, Answer::Yes, Answer::Yes};
  EXPECT_TRUE(emptyGroup(table, prompter));
  EXPECT_EQ(marks(), QString());  // the whole group, not only the filtered view
  EXPECT_EQ(table.recordCount(), 0);
}

}  // namespace
}  // namespace kalmora::recipients
