// The recipient view with an open group: opening (dialog, start group, hand-over, a failure, a
// damaged file), what opening does to the window (sort menu, status bar, enabling, the duplicate
// finder, `cbxFields`, column widths), the grid's look across a restart, and working in the
// grid: editing through the record hooks, check boxes, deleting and inserting.
#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolBar>
#include <QtTest>

#include "MainWindowFixture.h"
#include "core/platform/errors.h"
#include "core/recipients/GroupSchema.h"
#include "core/tablestore/Table.h"
#include "ui/diagnostics/CommandBoundary.h"
#include "ui/mainwindow/RecipientPage.h"
#include "ui/messageview/MessageView.h"
#include "ui/recipients/RecipientGrid.h"
#include "ui/recipients/RecipientModel.h"

using namespace Qt::Literals::StringLiterals;
using kalmora::MainWindow;
using kalmora::RecipientGrid;
using kalmora::RecipientModel;
using kalmora::test::MainWindowFixture;

namespace {

// Looks the command up by object name among the window's children; qFatal stops the whole run when
// the name is absent, so a renamed action fails at once instead of through a null pointer in the
// caller.
QAction* command(MainWindow& window, const QString& name) {
  auto* action = window.findChild<QAction*>(name);
  if (!action) qFatal("no command %s", qPrintable(name));
  return action;
}

// Three records, only the first selected; the third address has no '@', so it is the record the
// hooks refuse in the check-box test, and it moves up to row 1 when Bernd is deleted.
const QList<QVariantMap> kThree = {
    {{u"Name"_s, u"Anna Berg"_s}, {u"EMail Adresse"_s, u"anna@example.de"_s}, {u"Selektiert"_s, true}},
    {{u"Name"_s, u"Bernd Kurz"_s}, {u"EMail Adresse"_s, u"bernd@example.de"_s}, {u"Selektiert"_s, false}},
    {{u"Name"_s, u"Carla Falsch"_s}, {u"EMail Adresse"_s, u"carla(at)example.de"_s}, {u"Selektiert"_s, false}},
};

// The group "Kunden" with the extra field "Ort", which gives the five columns Selektiert, LfdNr,
// Name, EMail Adresse and Ort that the opening test expects.
QString kunden(const MainWindowFixture& f) {
  return kalmora::test::makeGroup(f.folders.groupDir, u"Kunden"_s, {u"Ort"_s}, kThree);
}

// A group file with its own fields and indexes, as other programs make them.
QString makeTable(const QString& path, const QList<kalmora::tablestore::FieldDef>& fields,
                  const QList<kalmora::tablestore::IndexDef>& indexes, const QStringList& names,
                  const QString& description = {}) {
  // A bare table with exactly the given fields and indexes; if `names` is not empty, `fields` must
  // hold a field "Name", since each name is written there.
  kalmora::tablestore::Table table;
  table.setTableName(path);
  table.fieldDefs() = fields;
  table.indexDefs() = indexes;
  table.createTable(description);
  table.open();
  for (const QString& name : names) {
    // Each name is appended and posted on its own, so the file holds one record per name, in the
    // order given.
    table.append();
    table.field(u"Name"_s).setAsString(name);
    table.post();
  }
  return path;
}

// Opens the group through "Öffnen..." in the recipient view.
MainWindow& openThroughDialog(MainWindowFixture& f, const QString& path) {
  // Reuses the running window or starts one. It switches to the recipient view, lets the prompter
  // answer the file dialog with `path` and clears earlier messages, so `shown` then holds only
  // what this open said. A failed open still returns the window; callers check `groupOpen()`.
  MainWindow& window = f.window ? *f.window : f.start();
  window.sideBarButtonClick(u"Empfänger"_s);
  f.prompter.fileChoice = path;
  f.prompter.shown.clear();
  command(window, u"mnuOeffnen"_s)->trigger();
  return window;
}

// The texts of the menu's actions, in menu order.
QStringList captions(const QMenu* menu) {
  QStringList result;
  for (const QAction* action : menu->actions()) result.append(action->text());
  return result;
}

// The horizontal header text of every model column, left to right.
QStringList columns(const RecipientModel* model) {
  QStringList names;
  for (int c = 0; c < model->columnCount(); ++c)
    names.append(model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString());
  return names;
}

// The value stored in the file, read by a table of its own.
QVariant storedValue(const QString& path, int row, const QString& field) {
  // A second table on the same file shows what was really posted, not the grid's editing buffer.
  // `row` counts from 0, record numbers from 1: row 0 reads record 1.
  kalmora::tablestore::Table table;
  table.setTableName(path);
  table.open();
  table.setRecordNumber(row + 1);
  return table.field(field).value();
}

// Keeps only the prompter's "error: " entries, so confirm questions and other messages do not
// count.
QStringList errors(const kalmora::test::RecordingPrompter& prompter) {
  return prompter.shown.filter(QRegularExpression(u"^error: "_s));
}

// The commands that an open group enables; the failing-open test expects every one of them
// disabled again.
const QStringList kGroupCommands = {u"mnuAlleAus"_s,    u"mnuAlleAb"_s,     u"mnuInvert"_s, u"mnuFilter"_s,
                                    u"mnuDeleteAll"_s,  u"mnuEmailCheck"_s, u"mnuImport"_s, u"mnuImportGroup"_s,
                                    u"mnuAdressBook"_s, u"mnuSenden"_s,     u"mnuPreview"_s};

}  // namespace

class RecipientViewTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // Checks the file dialog's settings, then what the window shows after opening the group: status
  // panels, enabled commands, columns, rows, field choice, column widths, sort menu and merge
  // fields.
  void openingThroughTheDialogShowsTheGroup() {
    MainWindowFixture f;
    const QString path = kunden(f);
    MainWindow& window = openThroughDialog(f, path);

    // Exactly one file dialog, opened in the group folder with no proposed name.
    QCOMPARE(f.prompter.openDialogs.size(), 1);
    const kalmora::Prompter::FileDialog& dialog = f.prompter.openDialogs.front();
    QCOMPARE(dialog.title, u"Gruppe öffnen"_s);
    QCOMPARE(dialog.filter, u"Kalmora Empfänger (*.dat)|*.dat"_s);
    QCOMPARE(dialog.defaultExtension, u"dat"_s);
    QCOMPARE(dialog.folder, f.folders.groupDir);
    QVERIFY(dialog.proposedName.isEmpty());

    QVERIFY(window.groupOpen());
    QCOMPARE(window.statusPanel(2)->text(), u"Gruppe: Kunden.dat"_s);
    QCOMPARE(window.statusPanel(3)->text(), u"Alle Empfänger"_s);
    // QVERIFY2 prints the name of the command that fails, not only the condition.
    for (const QString& name : kGroupCommands) QVERIFY2(command(window, name)->isEnabled(), qPrintable(name));
    QVERIFY(window.findChild<QMenu*>(u"mnuLayout"_s)->menuAction()->isEnabled());
    QVERIFY(command(window, u"mnuDup"_s)->isVisible());

    kalmora::RecipientPage* page = window.recipientPage();
    QVERIFY(page->grid()->isEnabled());
    QVERIFY(page->navigator()->isEnabled());
    for (auto* button : page->findChildren<QPushButton*>()) QVERIFY2(button->isEnabled(), qPrintable(button->text()));
    QCOMPARE(columns(page->model()),
             (QStringList{u"Selektiert"_s, u"LfdNr"_s, u"Name"_s, u"EMail Adresse"_s, u"Ort"_s}));
    QCOMPARE(page->model()->rowCount(), 3);
    QCOMPARE(page->model()->index(0, 2).data().toString(), u"Anna Berg"_s);
    // The check box in column 0 mirrors `Selektiert`: Anna true, Bernd false.
    QCOMPARE(page->model()->index(0, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    QCOMPARE(page->model()->index(1, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    // The position label reads "current:count", here record 1 of 3.
    QCOMPARE(page->position()->text(), u"1:3"_s);

    // `cbxFields`: every field, the first with "MAIL" chosen, its column coloured.
    QComboBox* fields = page->fieldChoice();
    QStringList items;
    for (int i = 0; i < fields->count(); ++i) items.append(fields->itemText(i));
    QCOMPARE(items, columns(page->model()));
    QCOMPARE(fields->currentText(), u"EMail Adresse"_s);
    // Only the column of the chosen address field carries this background; the Name column next to
    // it does not.
    QCOMPARE(page->model()->index(0, 3).data(Qt::BackgroundRole).value<QColor>(), QColor(246, 255, 210));
    QVERIFY(page->model()->index(0, 2).data(Qt::BackgroundRole).value<QColor>() != QColor(246, 255, 210));
    // Choosing "Ort" in the combo box makes it the hooks' address field and moves the highlight to
    // column 4.
    fields->setCurrentText(u"Ort"_s);
    QCOMPARE(window.recipientHooks().emailField(), u"Ort"_s);
    QCOMPARE(page->model()->index(0, 4).data(Qt::BackgroundRole).value<QColor>(), QColor(246, 255, 210));

    // Column widths of the open step; rows of 22 pixels.
    RecipientGrid* grid = page->grid();
    // LfdNr is 65 pixels wide; Name, EMail Adresse and Ort are 150 each.
    QCOMPARE(grid->columnWidth(1), 65);
    for (int column : {2, 3, 4}) QCOMPARE(grid->columnWidth(column), 150);
    QCOMPARE(grid->rowHeight(0), 22);

    // Sort menu: one item per index, the first checked; the arrow on its column.
    QMenu* sort = window.findChild<QMenu*>(u"mnuSortierung"_s);
    // The sort items are named by their index fields; "Email Adresse" is spelt unlike the column
    // header, so captions do not come from the headers.
    QCOMPARE(captions(sort), (QStringList{u"LfdNr"_s, u"Name"_s, u"Email Adresse"_s}));
    QVERIFY(sort->actions().front()->isChecked());
    // The arrow is on column 1, LfdNr, the field of the checked first item.
    QCOMPARE(grid->sortColumn(), 1);

    // The merge-field menu of the message view offers the group's fields.
    window.sideBarButtonClick(u"Nachricht"_s);
    // The menu's captions are read while it is open, and it is closed before the check so no popup
    // stays up.
    window.messageView()->openMergeFieldMenu();
    const QStringList merge = captions(window.messageView()->mergeFieldMenu());
    window.messageView()->mergeFieldMenu()->close();
    QVERIFY2(merge.contains(u"EMail Adresse"_s) && merge.contains(u"Ort"_s), qPrintable(merge.join(u'|')));
  }

  // Widths are kept per group while the window lives: 220 on Name for the first group, 150 for the
  // second, 220 again when the first is reopened.
  void columnWidthsAreRememberedPerGroupWhileTheProgramRuns() {
    MainWindowFixture f;
    const QString first = kunden(f);
    const QString second = kalmora::test::makeGroup(f.folders.groupDir, u"Lieferanten"_s, {}, kThree);
    MainWindow& window = openThroughDialog(f, first);
    RecipientGrid* grid = window.recipientPage()->grid();
    grid->setColumnWidth(2, 220);
    openThroughDialog(f, second);
    QCOMPARE(grid->columnWidth(2), 150);
    openThroughDialog(f, first);
    QCOMPARE(grid->columnWidth(2), 220);
  }

  // Step 9 opens the start group; the hand-over's group replaces it on Yes.
  void startGroupAndHandOverAtStartUp_data() {
    // `handOver` writes a hand-over file, `answer` is the reply to its question and `panel` is the
    // group the status bar must show.
    QTest::addColumn<bool>("handOver");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("panel");
    // Without a hand-over the start group stays whatever the answer; with one, only Yes replaces
    // it.
    QTest::newRow("start group") << false << int(kalmora::Answer::No) << u"Gruppe: Kunden.dat"_s;
    QTest::newRow("hand-over, Ja") << true << int(kalmora::Answer::Yes) << u"Gruppe: Vendra.dat"_s;
    QTest::newRow("hand-over, Nein") << true << int(kalmora::Answer::No) << u"Gruppe: Kunden.dat"_s;
  }

  void startGroupAndHandOverAtStartUp() {
    QFETCH(bool, handOver);
    QFETCH(int, answer);
    QFETCH(QString, panel);
    MainWindowFixture f;
    const QString start = kunden(f);
    // The settings file names the start group under `StartGruppe`.
    kalmora::test::writeFile(f.programFile(u"Kalmora.ini"_s),
                             "\xEF\xBB\xBF[Programm]\r\nStartGruppe=" + start.toUtf8() + "\r\n");
    if (handOver) {
      // The hand-over group lies under the root's "tmp" folder, outside the group folder; the
      // hand-over file in the temp folder names it under `DB`.
      const QString vendra = kalmora::test::makeGroup(f.root.path(u"tmp"_s), u"Vendra"_s, {}, kThree);
      kalmora::test::writeFile(f.folders.tempDir + u"VDprm.tmp"_s,
                               "\xEF\xBB\xBF[Main]\r\nDes=Kunden\r\nDB=" + vendra.toUtf8() + "\r\n");
    }
    // One queued answer, used by the hand-over question.
    f.prompter.answers = {kalmora::Answer(answer)};
    MainWindow& window = f.start();
    QVERIFY(window.groupOpen());
    QCOMPARE(window.statusPanel(2)->text(), panel);
    // Both groups hold kThree, so the row count cannot tell them apart; the status panel does.
    QCOMPARE(window.recipientPage()->model()->rowCount(), 3);
    // Send and preview follow the open group in every view.
    QVERIFY(command(window, u"mnuSenden"_s)->isEnabled());
  }

  // A file that is no group: the engine's message, the group commands off, "Gruppe:".
  void aFailingOpenShowsTheErrorAndDisablesTheGroupCommands() {
    MainWindowFixture f;
    MainWindow& window = openThroughDialog(f, kunden(f));
    // Drops the messages of the first, successful open, so only the failing open is counted.
    f.prompter.shown.clear();
    const QString missing = f.folders.groupDir + u"Fehlt.dat"_s;
    // The file does not exist, so this open fails.
    openThroughDialog(f, missing);
    QCOMPARE(errors(f.prompter).size(), 1);
    QVERIFY(!window.groupOpen());
    QCOMPARE(window.statusPanel(2)->text(), u"Gruppe:"_s);
    // The view panel falls back to "Alle Empfänger" even though no group is open.
    QCOMPARE(window.statusPanel(3)->text(), u"Alle Empfänger"_s);
    for (const QString& name : kGroupCommands) QVERIFY2(!command(window, name)->isEnabled(), qPrintable(name));
    QVERIFY(!window.recipientPage()->grid()->isEnabled());
    // The model is emptied, so no rows of the group opened before remain.
    QCOMPARE(window.recipientPage()->model()->rowCount(), 0);
    QVERIFY(!command(window, u"mnuDup"_s)->isVisible());
    // The caller is cancelled silently.
    bool cancelled = false;
    // Only SilentAbort is caught: any other exception escapes and fails the test, and no exception
    // leaves `cancelled` false.
    try {
      window.openGroup(missing);
    } catch (const kalmora::SilentAbort&) {
      cancelled = true;
    }
    QVERIFY(cancelled);
  }

  // A start group that fails ends the start-up there: no hand-over question.
  void aFailingStartGroupEndsTheStartUp() {
    MainWindowFixture f;
    const QString garbage = f.folders.groupDir + u"Kaputt.dat"_s;
    // 8192 equal bytes that form no table, so opening the start group fails.
    kalmora::test::writeFile(garbage, QByteArray(8192, char(0x5A)));
    kalmora::test::writeFile(f.programFile(u"Kalmora.ini"_s),
                             "\xEF\xBB\xBF[Programm]\r\nStartGruppe=" + garbage.toUtf8() + "\r\n");
    // A hand-over file is present; had start-up gone on, its question would show up as a "confirm:
    // " entry.
    kalmora::test::writeFile(f.folders.tempDir + u"VDprm.tmp"_s, "[Main]\r\nDes=X\r\nDB=/x.dat\r\n");
    MainWindow& window = f.start();
    QVERIFY(!window.groupOpen());
    QCOMPARE(window.statusPanel(2)->text(), u"Gruppe:"_s);
    QVERIFY(f.prompter.shown.filter(QRegularExpression(u"^confirm: "_s)).isEmpty());
  }

  // Zeroes the file's first bytes and expects the group to open with all its records, without any
  // error shown.
  void aDamagedGroupIsRepairedWithoutAskingAndOpened() {
    MainWindowFixture f;
    const QString path = kunden(f);
    {
      // ReadWrite keeps the file's length, and the write starts at position 0, so only the first
      // 16 bytes change.
      QFile file(path);
      QVERIFY(file.open(QIODevice::ReadWrite));
      // The block closes the file before the window opens it.
      file.write(QByteArray(16, '\0'));  // the header of the file
    }
    MainWindow& window = openThroughDialog(f, path);
    QVERIFY(window.groupOpen());
    // The joined errors are printed if any were shown.
    QVERIFY2(errors(f.prompter).isEmpty(), qPrintable(errors(f.prompter).join(u'\n')));
    QCOMPARE(window.recipientPage()->model()->rowCount(), 3);
    QCOMPARE(window.statusPanel(2)->text(), u"Gruppe: Kunden.dat"_s);
  }

  // Indexes on Name, on LfdNr and on both: one item each, "Name" checked; the items and the
  // column headers sort, a header without an index does nothing.
  void sortMenuHasOneItemPerIndex() {
    // Three indexes: by Name, by LfdNr and by both. Records go in as Zora, Anton, Maria, so LfdNr
    // order puts Zora first and Name order puts Anton first.
    MainWindowFixture f;
    using kalmora::tablestore::FieldType;
    const QString path = makeTable(
        f.folders.groupDir + u"Zwei.dat"_s,
        {{u"Selektiert"_s, FieldType::Boolean, 0},
         {u"LfdNr"_s, FieldType::AutoInc, 0},
         {u"Name"_s, FieldType::String, 50},
         {u"EMail Adresse"_s, FieldType::String, 60}},
        {{u"ByName"_s, u"Name"_s, false}, {u"ByNr"_s, u"LfdNr"_s, false}, {u"ByNameNr"_s, u"Name;LfdNr"_s, false}},
        {u"Zora"_s, u"Anton"_s, u"Maria"_s});
    MainWindow& window = openThroughDialog(f, path);
    QMenu* sort = window.findChild<QMenu*>(u"mnuSortierung"_s);
    // Captions name the index fields, not the index names, in the order the indexes were defined.
    QCOMPARE(captions(sort), (QStringList{u"Name"_s, u"LfdNr"_s, u"Name;LfdNr"_s}));
    QVERIFY(sort->actions()[0]->isChecked());
    RecipientModel* model = window.recipientPage()->model();
    RecipientGrid* grid = window.recipientPage()->grid();
    // The first index is on Name, so the arrow starts on column 2.
    QCOMPARE(grid->sortColumn(), 2);
    QCOMPARE(model->index(0, 2).data().toString(), u"Anton"_s);

    // The LfdNr item moves the arrow to column 1 and puts Zora first.
    sort->actions()[1]->trigger();
    QVERIFY(sort->actions()[1]->isChecked());
    QCOMPARE(grid->sortColumn(), 1);
    QCOMPARE(model->index(0, 2).data().toString(), u"Zora"_s);
    // Several fields: sorted by them, the arrow stays where it was.
    sort->actions()[2]->trigger();
    // A compound index sorts by both fields but leaves the arrow on the column it was on before.
    QCOMPARE(window.group().indexFieldNames(), u"Name;LfdNr"_s);
    QCOMPARE(model->index(0, 2).data().toString(), u"Anton"_s);
    QCOMPARE(grid->sortColumn(), 1);

    // Clicks 5 pixels inside the left edge of the section, halfway down the header, on the
    // header's viewport.
    const auto clickHeader = [&](int column) {
      QHeaderView* header = grid->horizontalHeader();
      const QPoint at(header->sectionViewportPosition(column) + 5, header->height() / 2);
      QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
    };
    // Clicking the Name header picks the Name index, checks its item and shows the arrow there.
    clickHeader(2);
    QVERIFY(sort->actions()[0]->isChecked());
    QCOMPARE(grid->sortColumn(), 2);
    QCOMPARE(model->index(0, 2).data().toString(), u"Anton"_s);
    QVERIFY(grid->horizontalHeader()->isSortIndicatorShown());
    QCOMPARE(grid->horizontalHeader()->sortIndicatorSection(), 2);
    // With no index on the column the click changes neither the sort, the arrow nor the checked
    // item.
    clickHeader(3);  // no index on the e-mail field
    QCOMPARE(grid->sortColumn(), 2);
    QCOMPARE(grid->horizontalHeader()->sortIndicatorSection(), 2);
    QVERIFY(sort->actions()[0]->isChecked());
    QCOMPARE(model->index(0, 2).data().toString(), u"Anton"_s);
  }

  // One row with the field LfdNr, one without; the command's visibility must follow.
  void duplicateFinderNeedsTheFieldLfdNr_data() {
    QTest::addColumn<bool>("lfdNr");
    QTest::newRow("mit LfdNr") << true;
    QTest::newRow("ohne LfdNr") << false;
  }

  void duplicateFinderNeedsTheFieldLfdNr() {
    QFETCH(bool, lfdNr);
    MainWindowFixture f;
    using kalmora::tablestore::FieldType;
    // These fields have no `Selektiert`, and the address field is named only "EMail".
    QList<kalmora::tablestore::FieldDef> fields = {{u"Name"_s, FieldType::String, 50},
                                                   {u"EMail"_s, FieldType::String, 60}};
    // LfdNr goes in as the first field.
    if (lfdNr) fields.prepend({u"LfdNr"_s, FieldType::AutoInc, 0});
    const QString path = makeTable(f.folders.groupDir + u"Liste.dat"_s, fields, {}, {u"Anna"_s});
    MainWindow& window = openThroughDialog(f, path);
    QVERIFY(window.groupOpen());
    QCOMPARE(command(window, u"mnuDup"_s)->isVisible(), lfdNr);
    // Hidden outside the recipient view, shown again there.
    window.sideBarButtonClick(u"Nachricht"_s);
    // The command is hidden in the message view whatever the group holds.
    QVERIFY(!command(window, u"mnuDup"_s)->isVisible());
    window.sideBarButtonClick(u"Empfänger"_s);
    QCOMPARE(command(window, u"mnuDup"_s)->isVisible(), lfdNr);
    // "EMail" is the only field containing "MAIL", so it becomes the address field.
    QCOMPARE(window.recipientPage()->fieldChoice()->currentText(), u"EMail"_s);
  }

  // "3D" off: flat cells with grid lines and the layout items disabled. The choice outlives a
  // restart through the keys `3D` and `Layout`.
  void gridLookFollowsTheMenuAndOutlivesARestart() {
    // Without an open group: by default the grid is 3D, with no grid lines.
    MainWindowFixture f;
    MainWindow& window = f.start();
    RecipientGrid* grid = window.recipientPage()->grid();
    QVERIFY(grid->look().threeD);
    QVERIFY(!grid->showGrid());
    // Layout 2 is both the grid's look and the window's current layout.
    command(window, u"mnuLayout2"_s)->trigger();
    QCOMPARE(grid->look().layout, 2);
    QCOMPARE(window.currentLayout(), 2);

    // Turning 3D off shows grid lines and disables all six layout items; turning it on again
    // reverses both.
    command(window, u"mnu3D"_s)->trigger();
    QVERIFY(!grid->look().threeD);
    QVERIFY(grid->showGrid());
    for (int n = 1; n <= 6; ++n) QVERIFY(!command(window, u"mnuLayout%1"_s.arg(n))->isEnabled());
    command(window, u"mnu3D"_s)->trigger();
    QVERIFY(grid->look().threeD);
    QVERIFY(!grid->showGrid());
    for (int n = 1; n <= 6; ++n) QVERIFY(command(window, u"mnuLayout%1"_s.arg(n))->isEnabled());

    // A number outside 1 to 6 leaves the layout at 2.
    window.applyLayout(7);  // outside 1 to 6: nothing changes
    QCOMPARE(window.currentLayout(), 2);

    // The window must accept the close; dropping it makes `f.start()` build a new one that reads
    // the saved look back.
    QVERIFY(window.close());
    f.window.reset();
    MainWindow& again = f.start();
    // 3D was turned off and on again, so it comes back on, with layout 2.
    QVERIFY(command(again, u"mnu3D"_s)->isChecked());
    QVERIFY(command(again, u"mnuLayout2"_s)->isChecked());
    QCOMPARE(again.recipientPage()->grid()->look().layout, 2);
    QVERIFY(again.recipientPage()->grid()->look().threeD);
    QVERIFY(!again.recipientPage()->grid()->showGrid());
  }

  // Typing into a cell posts through the record hooks: a refused address is said and not stored,
  // and the record stays in editing with the input until it is cancelled.
  void editingInTheGridPostsThroughTheHooks_data() {
    // `typed` is the new address; `stored` tells whether the hooks accept it and it reaches the
    // file.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("stored");
    QTest::newRow("gültig") << u"anna.berg@example.org"_s << true;
    QTest::newRow("ohne @") << u"anna.example.org"_s << false;
  }

  void editingInTheGridPostsThroughTheHooks() {
    QFETCH(QString, typed);
    QFETCH(bool, stored);
    MainWindowFixture f;
    const QString path = kunden(f);
    MainWindow& window = openThroughDialog(f, path);
    f.prompter.shown.clear();
    RecipientGrid* grid = window.recipientPage()->grid();
    grid->setFocus();
    // Column 3 is "EMail Adresse" in the Kunden group.
    grid->setCurrentIndex(grid->model()->index(0, 3));
    // F2 opens the cell's editor; it is the only line edit under the grid.
    QTest::keyClick(grid, Qt::Key_F2);
    auto* editor = grid->findChild<QLineEdit*>();
    QVERIFY(editor);
    // The editor's accessible name is the field's name.
    QCOMPARE(editor->accessibleName(), u"EMail Adresse"_s);
    // Selecting all makes the typed text replace the old address instead of adding to it.
    editor->selectAll();
    QTest::keyClicks(editor, typed);
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();  // the delegate commits the editor's text queued

    kalmora::tablestore::Table& table = window.group();
    // Accepted: no error, the table back in Browse and the new address in the file.
    if (stored) {
      QVERIFY(errors(f.prompter).isEmpty());
      QCOMPARE(table.state(), kalmora::tablestore::TableState::Browse);
      QCOMPARE(storedValue(path, 0, u"EMail Adresse"_s).toString(), typed);
    } else {
      // Refused: one error naming the invalid address, the record still in Edit with the typed
      // text in the grid, and the old address still in the file.
      QCOMPARE(errors(f.prompter).size(), 1);
      QVERIFY(errors(f.prompter).front().startsWith(u"error: Ungültige E-Mail-Adresse! "_s));
      QCOMPARE(table.state(), kalmora::tablestore::TableState::Edit);
      QCOMPARE(grid->model()->index(0, 3).data().toString(), typed);
      QCOMPARE(storedValue(path, 0, u"EMail Adresse"_s).toString(), u"anna@example.de"_s);
      // Leaving the row posts again and is refused again: the grid stays on the record.
      f.prompter.shown.clear();
      // Down tries to leave the row, which posts once more and is refused once more.
      QTest::keyClick(grid, Qt::Key_Down);
      QCOMPARE(errors(f.prompter).size(), 1);
      QCOMPARE(grid->currentIndex().row(), 0);
      // Escape in the grid cancels the edit.
      QTest::keyClick(grid, Qt::Key_Escape);
      QCOMPARE(table.state(), kalmora::tablestore::TableState::Browse);
      QCOMPARE(grid->model()->index(0, 3).data().toString(), u"anna@example.de"_s);
    }
  }

  // Space toggles `Selektiert`; on a record whose address the hooks refuse the change is refused.
  void spaceTogglesTheCheckBox_data() {
    // Row 1 (Bernd, valid address, unchecked) and row 2 (Carla, address without '@').
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("toggled");
    QTest::newRow("gültige Adresse") << 1 << true;
    QTest::newRow("ungültige Adresse") << 2 << false;
  }

  void spaceTogglesTheCheckBox() {
    QFETCH(int, row);
    QFETCH(bool, toggled);
    MainWindowFixture f;
    const QString path = kunden(f);
    MainWindow& window = openThroughDialog(f, path);
    f.prompter.shown.clear();
    RecipientGrid* grid = window.recipientPage()->grid();
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(row, 0));
    // Space toggles the current row's check box, here in column 0.
    QTest::keyClick(grid, Qt::Key_Space);
    // Bernd's `Selektiert` goes from false to true in the file; Carla's stays false.
    QCOMPARE(storedValue(path, row, u"Selektiert"_s).toBool(), toggled);
    // An error is shown exactly when the change is refused.
    QCOMPARE(errors(f.prompter).isEmpty(), toggled);
    if (toggled) {
      QCOMPARE(grid->model()->index(row, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
      // A second Space sets it back to false in the file.
      QTest::keyClick(grid, Qt::Key_Space);
      QCOMPARE(storedValue(path, row, u"Selektiert"_s).toBool(), false);
    }
  }

  // Only Yes deletes; No and a closed dialog keep all three records.
  void deleteKeyAsksBeforeDeleting_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("left");
    QTest::newRow("Ja") << int(kalmora::Answer::Yes) << 2;
    QTest::newRow("Nein") << int(kalmora::Answer::No) << 3;
    QTest::newRow("geschlossen") << int(kalmora::Answer::Closed) << 3;
  }

  void deleteKeyAsksBeforeDeleting() {
    QFETCH(int, answer);
    QFETCH(int, left);
    MainWindowFixture f;
    MainWindow& window = openThroughDialog(f, kunden(f));
    f.prompter.shown.clear();
    // One queued answer, used by the delete question.
    f.prompter.answers = {kalmora::Answer(answer)};
    RecipientGrid* grid = window.recipientPage()->grid();
    grid->setFocus();
    // Row 1, Bernd, in the Name column.
    grid->setCurrentIndex(grid->model()->index(1, 2));
    QTest::keyClick(grid, Qt::Key_Delete);
    // Exactly one message, the confirm question, and no error.
    QCOMPARE(f.prompter.shown, QStringList{u"confirm: Soll der Empfänger gelöscht werden?"_s});
    QCOMPARE(grid->model()->rowCount(), left);
    QCOMPARE(window.group().recordCount(), left);
    // The position stays at record 2: after Bernd is deleted it is Carla's, as "2:2"; otherwise
    // "2:3".
    QCOMPARE(window.recipientPage()->position()->text(), u"2:%1"_s.arg(left));
    if (left == 2) QCOMPARE(grid->model()->index(1, 2).data().toString(), u"Carla Falsch"_s);
  }

  // A table of the sibling program takes no new records: insert by navigator and key do nothing.
  void siblingTableRefusesInsertsSilently() {
    // Fields like a recipient group, no "Ort", and the description "Vendra Adressen".
    MainWindowFixture f;
    using kalmora::tablestore::FieldType;
    const QString path = makeTable(f.folders.groupDir + u"Adressen.dat"_s,
                                   {{u"Selektiert"_s, FieldType::Boolean, 0},
                                    {u"LfdNr"_s, FieldType::AutoInc, 0},
                                    {u"Name"_s, FieldType::String, 50},
                                    {u"EMail Adresse"_s, FieldType::String, 60}},
                                   {}, {u"Anna"_s}, u"Vendra Adressen"_s);
    MainWindow& window = openThroughDialog(f, path);
    QVERIFY(window.groupOpen());
    kalmora::RecipientPage* page = window.recipientPage();
    // Both the navigator's insert and the Insert key are tried; neither adds a row, leaves the
    // table out of Browse or shows a message.
    page->navigatorAction(u"nbInsert"_s)->trigger();
    page->grid()->setFocus();
    QTest::keyClick(page->grid(), Qt::Key_Insert);
    QCOMPARE(page->model()->rowCount(), 1);
    QCOMPARE(window.group().state(), kalmora::tablestore::TableState::Browse);
    QVERIFY(f.prompter.shown.isEmpty());
  }

  // The navigator's insert shows the new record as a row, selected; an empty address is refused
  // with "Adresse zu kurz", and cancelling takes the row away again.
  void navigatorInsertsARecordThroughTheHooks() {
    // From the last record, "3:3", the insert places the new row at row 2, before Carla, so there
    // are 4 rows and the current row is 2.
    MainWindowFixture f;
    const QString path = kunden(f);
    MainWindow& window = openThroughDialog(f, path);
    f.prompter.shown.clear();
    kalmora::RecipientPage* page = window.recipientPage();
    RecipientModel* model = page->model();
    page->navigatorAction(u"nbLast"_s)->trigger();
    QCOMPARE(page->position()->text(), u"3:3"_s);
    page->navigatorAction(u"nbInsert"_s)->trigger();
    QCOMPARE(model->rowCount(), 4);
    QCOMPARE(model->currentRow(), 2);
    // The new record starts with its check box set.
    QCOMPARE(model->index(2, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    // Setting the name fails because the record cannot be posted with an empty address ("Adresse
    // zu kurz"), yet the grid still shows the name typed.
    QVERIFY(model->setData(model->index(2, 2), u"Dora Neu"_s, Qt::EditRole) == false);
    QCOMPARE(errors(f.prompter), QStringList{u"error: Ungültige E-Mail-Adresse! Adresse zu kurz"_s});
    QCOMPARE(model->index(2, 2).data().toString(), u"Dora Neu"_s);
    // Cancelling removes the row, and Carla is at row 2 again.
    page->navigatorAction(u"nbCancel"_s)->trigger();
    QCOMPARE(model->rowCount(), 3);
    QCOMPARE(model->index(2, 2).data().toString(), u"Carla Falsch"_s);

    // The name fails again; the address then makes the record valid, so it is posted with the
    // name: 4 records, the new one at row 2, Carla at row 3, "3:4".
    page->navigatorAction(u"nbInsert"_s)->trigger();
    QVERIFY(!model->setData(model->index(2, 2), u"Dora Neu"_s, Qt::EditRole));
    QVERIFY(model->setData(model->index(2, 3), u"dora@example.de"_s, Qt::EditRole));
    QCOMPARE(model->rowCount(), 4);
    QCOMPARE(window.group().recordCount(), 4);
    QCOMPARE(model->index(2, 2).data().toString(), u"Dora Neu"_s);
    QCOMPARE(model->index(3, 2).data().toString(), u"Carla Falsch"_s);
    QCOMPARE(page->position()->text(), u"3:4"_s);
  }
};

// Runs every private slot as a test; each `_data` slot supplies the rows of the slot of the same
// name without the suffix.
QTEST_MAIN(RecipientViewTest)
#include "RecipientViewTest.moc"
