// The recipient list's commands over a real group: the selection commands keep the position and
// the cursor, and the three views (all, selected only, filtered) set the view panel, the down
// states and the enabling of the filter commands as they should.
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include "Groups.h"
#include "ModalAnswer.h"
#include "TestFiles.h"
#include "core/recipients/RecipientHooks.h"
#include "core/tablestore/Table.h"
#include "ui/listcommands/RecipientListCommands.h"

using namespace Qt::Literals::StringLiterals;
using kalmora::RecipientListCommands;

namespace {

struct Group {
  Group() {
    const QList<QVariantMap> records{
        {{u"Name"_s, u"Anna"_s}, {u"EMail Adresse"_s, u"anna@example.com"_s}, {u"Selektiert"_s, true}},
        {{u"Name"_s, u"Bert"_s}, {u"EMail Adresse"_s, u"bert@example.com"_s}, {u"Selektiert"_s, false}},
        {{u"Name"_s, u"Cora"_s}, {u"EMail Adresse"_s, u"cora.example.com"_s}, {u"Selektiert"_s, true}},
    };
    table.setTableName(kalmora::test::makeGroup(folder.dir(), u"Kunden"_s, {}, records));
    hooks.attach();
    table.open();
    filterOn.setCheckable(true);
    selectedOnly.setCheckable(true);
  }

  kalmora::test::TempFolder folder;
  kalmora::tablestore::Table table;
  kalmora::test::RecordingPrompter prompter;
  kalmora::recipients::RecipientHooks hooks{table, prompter};
  QAction filter;
  QAction filterOn;
  QPushButton selectedOnly;
  QLabel viewPanel;
  RecipientListCommands commands{table, hooks, prompter, {&filter, &filterOn, &selectedOnly, &viewPanel}};

  // "panel|selected down|filter enabled|filter on enabled|filter on down|records"
  QString state() const {
    return u"%1|%2|%3|%4|%5|%6"_s.arg(viewPanel.text())
        .arg(selectedOnly.isChecked())
        .arg(filter.isEnabled())
        .arg(filterOn.isEnabled())
        .arg(filterOn.isChecked())
        .arg(table.recordCount());
  }
};

}  // namespace

class RecipientListCommandsTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void selectionCommandsKeepThePositionAndRestoreTheCursor() {
    Group g;
    g.table.setRecordNumber(2);
    g.commands.invertSelection();
    QCOMPARE(g.table.recordNumber(), 2);
    QVERIFY(!QApplication::overrideCursor());
    g.commands.showSelectedOnly(true);
    QCOMPARE(g.table.recordCount(), 1);  // Bert
    g.commands.showSelectedOnly(false);
    g.commands.selectAll();
    g.commands.showSelectedOnly(true);
    QCOMPARE(g.table.recordCount(), 3);  // the invalid address of Cora did not stop the command
    g.commands.selectNone();
    QCOMPARE(g.table.recordCount(), 0);
    QVERIFY(g.prompter.shown.isEmpty());
  }

  // The views one after another, as a user switches them.
  void viewsSetPanelButtonsAndEnabling() {
    Group g;
    g.commands.groupChanged();
    QCOMPARE(g.state(), u"Alle Empfänger|0|1|0|0|3"_s);

    g.commands.filterBuilder().filter().apply(u"Name <> 'Bert'"_s);
    g.commands.toggleFilter();  // the condition was on: now off
    QCOMPARE(g.state(), u"Alle Empfänger|0|1|1|0|3"_s);
    g.commands.toggleFilter();
    QCOMPARE(g.state(), u"Empfänger gefiltert|0|1|1|1|2"_s);

    // "alle selektierten" forgets the condition; "Filter ein/aus" has nothing to switch then.
    g.commands.showSelectedOnly(true);
    QCOMPARE(g.state(), u"alle selektierten|1|0|0|0|2"_s);
    g.commands.toggleFilter();
    QCOMPARE(g.state(), u"alle selektierten|1|0|0|0|2"_s);
    g.commands.showSelectedOnly(false);
    QCOMPARE(g.state(), u"Alle Empfänger|0|1|0|0|3"_s);

    // A filter run that ends without a filter: all recipients, "Filter ein/aus" off.
    g.commands.filterBuilder().filter().apply(u"Name = 'Anna'"_s);
    kalmora::test::answerNextModal<QDialog>([](QDialog* dialog) { dialog->reject(); });
    g.commands.filterBuilder().filter().toggle();  // held but switched off
    g.commands.runFilter(nullptr);
    QCOMPARE(g.state(), u"Alle Empfänger|0|1|0|0|3"_s);
    // Cancelled while the condition was on: the filter stays.
    g.commands.filterBuilder().filter().toggle();
    kalmora::test::answerNextModal<QDialog>([](QDialog* dialog) { dialog->reject(); });
    g.commands.runFilter(nullptr);
    QCOMPARE(g.state(), u"Empfänger gefiltert|0|1|1|1|1"_s);

    // Another group: the held condition named the fields of this one.
    g.commands.groupChanged();
    QVERIFY(!g.commands.filterBuilder().filter().holdsCondition());
  }

  void emptyGroupDeletesAfterThreeYes() {
    Group g;
    g.prompter.answers = {kalmora::Answer::Yes, kalmora::Answer::Yes, kalmora::Answer::No};
    QVERIFY(!g.commands.emptyGroup());
    QCOMPARE(g.table.recordCount(), 3);
    g.prompter.answers = {kalmora::Answer::Yes, kalmora::Answer::Yes, kalmora::Answer::Yes};
    QVERIFY(g.commands.emptyGroup());
    QCOMPARE(g.table.recordCount(), 0);
  }
};

QTEST_MAIN(RecipientListCommandsTest)
#include "RecipientListCommandsTest.moc"
