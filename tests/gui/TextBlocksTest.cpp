/*
 * Drives the text block list, its edit dialog and the picker dialog through Qt Test, against a
 * real table opened in a temporary folder. Each test builds a Library, which opens the table and
 * records the message of every kalmora::Error handed to the global error reporter until it is
 * destroyed. A modal dialog is scripted by calling whenShown before the click that opens it,
 * because the queued callback can only run once that dialog's own event loop is spinning. The
 * checks read both the table's rows and the widgets, so they confirm that table, list, text pane
 * and picker agree on the current record.
 */
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QtTest>
#include <functional>

#include "SettingsPrompter.h"
#include "TestFiles.h"
#include "TypeText.h"
#include "core/platform/errors.h"
#include "core/textblocks/TextBlocks.h"
#include "ui/diagnostics/CommandBoundary.h"
#include "ui/textblocks/TextBlockEditDialog.h"
#include "ui/textblocks/TextBlockList.h"
#include "ui/textblocks/TextBlockPicker.h"

using namespace Qt::Literals::StringLiterals;
using kalmora::tablestore::Table;
namespace textblocks = kalmora::textblocks;

namespace {

// An open text block table in a folder of its own, and what the command boundary reported.
struct Library {
  // Declared before the table, so the table is destroyed first and the folder outlives everything
  // that uses it.
  kalmora::test::TempFolder folder;
  Table table;
  // Passed to the list and to pickTextBlock. Tests queue its answers and read back the questions
  // it was asked.
  kalmora::test::SettingsPrompter prompter;
  // Filled by the error reporter installed in the constructor; tests compare it to see whether a
  // command failed through the command boundary.
  QStringList reported;

  Library() {
    textblocks::openTextBlocks(table, folder.dir());
    // Only exceptions derived from kalmora::Error are caught here, and only their message text is
    // kept.
    kalmora::setErrorReporter([this](std::exception_ptr error) {
      try {
        std::rethrow_exception(error);
      } catch (const kalmora::Error& e) {
        reported.append(e.message());
      }
    });
  }
  // The reporter is global and captures this object, so it must be cleared before the Library goes
  // away; otherwise a later test would write into a destroyed list.
  ~Library() { kalmora::setErrorReporter(nullptr); }

  // Adds a record straight to the table, with no dialog. Posting leaves the table in browse state.
  void add(const QString& name, const QString& text) {
    table.append();
    table.field(textblocks::kFieldName).setValue(name);
    table.field(textblocks::kFieldBaustein).setValue(text);
    table.post();
  }
  QString currentName() { return table.field(textblocks::kFieldName).asString(); }
  // Reads column 0 of every row, in row order, which the tests treat as the name column.
  QStringList names() {
    QStringList result;
    for (int row = 0; row < table.recordCount(); ++row) result.append(table.rowValues(row).value(0).toString());
    return result;
  }
};

// Runs the script on the modal dialog of type D as soon as it shows. A dialog that never comes
// ends the test; one that a failed check left open is closed, so the test reports instead of hanging.
template <typename D>
void whenShown(std::function<void(D&)> script) {
  // A zero-delay timer fires from whichever event loop runs next. When the following click opens a
  // modal dialog, that loop is the dialog's exec(), so the dialog is already the active modal
  // widget.
  QTimer::singleShot(0, [script] {
    // QPointer turns null if the script deletes the dialog, so the visibility check below never
    // touches a freed widget.
    QPointer<D> dialog = qobject_cast<D*>(QApplication::activeModalWidget());
    // qFatal aborts the whole run, because no dialog is left that could be closed to let the test
    // go on.
    if (!dialog) qFatal("the expected dialog did not show");
    // Key clicks only reach the dialog once it is the active window.
    if (!QTest::qWaitForWindowActive(dialog)) qFatal("the dialog did not become active");
    script(*dialog);
    // A failed QCOMPARE returns from the script early and leaves the dialog open; rejecting it
    // ends exec(), so the failure is reported instead of the test hanging.
    if (dialog && dialog->isVisible()) dialog->reject();
  });
}

// Looks the control up by object name in the whole child tree. The default type QWidget is enough
// for mouse clicks.
template <typename T = QWidget>
T* child(QWidget* parent, const QString& name) {
  T* widget = parent->findChild<T*>(name);
  if (!widget) qFatal("no control %s", qPrintable(name));
  return widget;
}

void typeInto(QWidget* widget, const QString& text) { kalmora::test::typeText(widget, text); }

}  // namespace

class TextBlocksTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // One block already exists, so the new one must be appended after it and become current.
  void newStoresWhatWasTyped() {
    Library library;
    library.add(u"Anrede"_s, u"Sehr geehrte Damen und Herren,"_s);
    kalmora::TextBlockList list(library.table, library.prompter);
    whenShown<kalmora::TextBlockEditDialog>([](kalmora::TextBlockEditDialog& dialog) {
      QCOMPARE(dialog.windowTitle(), u"Textbausteine"_s);
      // A new block opens with an empty name.
      QCOMPARE(child<QLineEdit>(&dialog, u"txtName"_s)->text(), QString());
      typeInto(child(&dialog, u"txtName"_s), u"Gruß"_s);
      child<QPlainTextEdit>(&dialog, u"memBaustein"_s)->setPlainText(u"Mit freundlichen Grüßen\nAnna"_s);
      child<QPushButton>(&dialog, u"btnOk"_s)->click();
    });
    // Opens the edit dialog modally; the script queued above runs inside it before this call
    // returns.
    QTest::mouseClick(child(&list, u"btnNeu"_s), Qt::LeftButton);

    QCOMPARE(library.names(), (QStringList{u"Anrede"_s, u"Gruß"_s}));
    QCOMPARE(library.currentName(), u"Gruß"_s);
    // Browse means the insert was posted, not left pending.
    QCOMPARE(library.table.state(), kalmora::tablestore::TableState::Browse);
    // The list and the text pane show the new block as the current one.
    auto* view = child<QTableView>(&list, u"dbgBausteine"_s);
    QCOMPARE(view->model()->rowCount(), 2);
    QCOMPARE(view->currentIndex().row(), 1);
    QCOMPARE(child<QPlainTextEdit>(&list, u"memBausteinText"_s)->toPlainText(), u"Mit freundlichen Grüßen\nAnna"_s);
  }

  // way selects how the dialog is left: 0 is the cancel button, 1 is close(), 2 is Escape typed
  // into the name field.
  void leavingTheEditDialogWithoutOkStoresNothing_data() {
    QTest::addColumn<int>("way");
    QTest::newRow("Abbrechen") << 0;
    QTest::newRow("close box") << 1;
    QTest::newRow("Escape") << 2;
  }
  void leavingTheEditDialogWithoutOkStoresNothing() {
    QFETCH(int, way);
    Library library;
    library.add(u"Anrede"_s, u"Hallo"_s);
    kalmora::TextBlockList list(library.table, library.prompter);
    // Covers both the new path and the edit path. whenShown is armed again on each pass because
    // its timer fires only once.
    for (const QString& button : {u"btnNeu"_s, u"btnEdit"_s}) {
      whenShown<kalmora::TextBlockEditDialog>([way](kalmora::TextBlockEditDialog& dialog) {
        auto* name = child<QLineEdit>(&dialog, u"txtName"_s);
        name->setText(u"Verworfen"_s);
        if (way == 0) child<QPushButton>(&dialog, u"btnAbbrechen"_s)->click();
        if (way == 1) dialog.close();
        if (way == 2) QTest::keyClick(name, Qt::Key_Escape);
      });
      QTest::mouseClick(child(&list, button), Qt::LeftButton);
      // Even after editing, the one record still has its old name, so the typed text was thrown
      // away.
      QCOMPARE(library.names(), QStringList{u"Anrede"_s});
      QCOMPARE(library.table.state(), kalmora::tablestore::TableState::Browse);
    }
  }

  void changeEditsTheCurrentBlockOnly() {
    Library library;
    library.add(u"Anrede"_s, u"Hallo"_s);
    library.add(u"Signatur"_s, u"Anna\nBeispiel GmbH"_s);
    kalmora::TextBlockList list(library.table, library.prompter);
    auto* view = child<QTableView>(&list, u"dbgBausteine"_s);
    // Selecting a row in the view moves the table cursor, as the next check confirms.
    view->setCurrentIndex(view->model()->index(0, 0));  // the user picks the first block
    QCOMPARE(library.currentName(), u"Anrede"_s);
    QCOMPARE(child<QPlainTextEdit>(&list, u"memBausteinText"_s)->toPlainText(), u"Hallo"_s);

    whenShown<kalmora::TextBlockEditDialog>([](kalmora::TextBlockEditDialog& dialog) {
      auto* name = child<QLineEdit>(&dialog, u"txtName"_s);
      auto* text = child<QPlainTextEdit>(&dialog, u"memBaustein"_s);
      QCOMPARE(name->text(), u"Anrede"_s);
      QCOMPARE(text->toPlainText(), u"Hallo"_s);
      name->setText(u"Anrede du"_s);
      text->setPlainText(u"Hallo du,"_s);
      // Return in the line edit triggers the dialog's default button, which ends the dialog as OK
      // does.
      QTest::keyClick(name, Qt::Key_Return);  // OK is the default button
    });
    QTest::mouseClick(child(&list, u"btnEdit"_s), Qt::LeftButton);
    QCOMPARE(library.names(), (QStringList{u"Anrede du"_s, u"Signatur"_s}));
    // Column 1 holds the text; the second block's text is untouched by the edit of the first.
    QCOMPARE(library.table.rowValues(1).value(1).toString(), u"Anna\nBeispiel GmbH"_s);
    QCOMPARE(child<QPlainTextEdit>(&list, u"memBausteinText"_s)->toPlainText(), u"Hallo du,"_s);
  }

  // Empty names and texts are stored as typed, and names need not be unique; a name cannot
  // outgrow its field.
  void namesAreStoredAsTyped() {
    Library library;
    library.add(u"Gruß"_s, u"eins"_s);
    kalmora::TextBlockList list(library.table, library.prompter);
    // First a duplicate of the existing name, then an empty one; both go through the new dialog
    // and OK.
    for (const QString& name : {u"Gruß"_s, QString()}) {
      whenShown<kalmora::TextBlockEditDialog>([name](kalmora::TextBlockEditDialog& dialog) {
        auto* field = child<QLineEdit>(&dialog, u"txtName"_s);
        // The edit caps the name at 100 characters, so an over-long name cannot be typed at all.
        QCOMPARE(field->maxLength(), 100);
        field->setText(name);
        child<QPushButton>(&dialog, u"btnOk"_s)->click();
      });
      QTest::mouseClick(child(&list, u"btnNeu"_s), Qt::LeftButton);
    }
    QCOMPARE(library.names(), (QStringList{u"Gruß"_s, u"Gruß"_s, QString()}));
    // Neither the duplicate nor the empty name made a command fail.
    QCOMPARE(library.reported, QStringList{});
  }

  void deleteAsksFirst() {
    Library library;
    library.add(u"Anrede"_s, u"Hallo"_s);
    library.add(u"Signatur"_s, u"Anna"_s);
    kalmora::TextBlockList list(library.table, library.prompter);
    const QString question = u"confirm: Aktuellen Textbaustein wirklich löschen?"_s;

    // Answers are used in order, one per delete click: No and a closed prompt both keep the block,
    // Yes deletes it.
    library.prompter.answers = {kalmora::Answer::No, kalmora::Answer::Closed, kalmora::Answer::Yes};
    for (int i = 0; i < 2; ++i) QTest::mouseClick(child(&list, u"btnDelete"_s), Qt::LeftButton);
    QCOMPARE(library.names(), (QStringList{u"Anrede"_s, u"Signatur"_s}));
    QTest::mouseClick(child(&list, u"btnDelete"_s), Qt::LeftButton);
    QCOMPARE(library.names(), QStringList{u"Anrede"_s});
    // The same question is asked on all three clicks, including those that were refused.
    QCOMPARE(library.prompter.shown, (QStringList{question, question, question}));
    QCOMPARE(child<QTableView>(&list, u"dbgBausteine"_s)->model()->rowCount(), 1);
    // The remaining block becomes current, and the text pane follows it.
    QCOMPARE(child<QPlainTextEdit>(&list, u"memBausteinText"_s)->toPlainText(), u"Hallo"_s);
  }

  void deletingFromAnEmptyLibraryReportsTheTableError() {
    Library library;
    kalmora::TextBlockList list(library.table, library.prompter);
    library.prompter.answers = {kalmora::Answer::Yes};
    // Confirming on an empty table reaches the table's delete, whose error goes to the reporter
    // instead of escaping the click handler.
    QTest::mouseClick(child(&list, u"btnDelete"_s), Qt::LeftButton);
    QCOMPARE(library.reported.size(), 1);
    QVERIFY(library.reported[0].contains(u"leer"_s));
  }

  // The quick finder moves to the first block whose name begins with the typed text, whatever
  // the case; without a match the current block stays.
  void quickFinderFindsByNamePrefix_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("backspaces");
    QTest::addColumn<QString>("expected");
    // A prefix matches case-insensitively, but ß and ss stay distinct: GRÜSSE finds the row
    // written with ss, not the one written with ß.
    QTest::newRow("lower case") << u"gr"_s << 0 << u"grüße privat"_s;
    QTest::newRow("upper case") << u"GRÜSSE"_s << 0 << u"Grüsse formell"_s;
    QTest::newRow("mixed case") << u"gRuß"_s << 0 << u"GRUß kurz"_s;
    // s, i and g already land on Signatur; x then has no match, so the cursor stays there.
    QTest::newRow("no match keeps the block") << u"sigx"_s << 0 << u"Signatur"_s;
    // Deleting two characters from GRUß leaves GR, whose first match in row order is the third
    // row.
    QTest::newRow("backspace searches again") << u"GRUß"_s << 2 << u"grüße privat"_s;
    // Emptying the finder moves to the first row, which is why the table starts on the last row.
    QTest::newRow("emptied: the first block") << u"si"_s << 2 << u"Anrede"_s;
  }
  void quickFinderFindsByNamePrefix() {
    QFETCH(QString, typed);
    QFETCH(int, backspaces);
    QFETCH(QString, expected);
    Library library;
    // Row order decides which of several prefix matches is first.
    for (const QString& name : {u"Anrede"_s, u"Signatur"_s, u"grüße privat"_s, u"Grüsse formell"_s, u"GRUß kurz"_s}) {
      library.add(name, u"Text von "_s + name);
    }
    // Starts away from row 0, so moving back to the first row is a real move.
    library.table.last();
    kalmora::TextBlockPickerDialog picker(library.table);
    typeInto(picker.quickFinder(), typed);
    for (int i = 0; i < backspaces; ++i) QTest::keyClick(picker.quickFinder(), Qt::Key_Backspace);
    QCOMPARE(library.currentName(), expected);
    // The table's record number starts at 1 while view rows start at 0, so record 3 is row 2.
    QCOMPARE(picker.list()->currentIndex().row(), library.table.recordNumber() - 1);
    QCOMPARE(picker.currentText(), u"Text von "_s + expected);
  }

  // In the finder, Escape empties the text and Enter selects it; neither ends the picker.
  void finderKeysKeepThePickerOpen() {
    Library library;
    library.add(u"Anrede"_s, u"Hallo"_s);
    kalmora::TextBlockPickerDialog picker(library.table);
    // The window must be exposed for the key clicks to be delivered.
    picker.show();
    QVERIFY(QTest::qWaitForWindowExposed(&picker));
    QLineEdit* finder = picker.quickFinder();
    typeInto(finder, u"an"_s);
    QTest::keyClick(finder, Qt::Key_Return);
    QVERIFY(picker.isVisible());
    QCOMPARE(finder->selectedText(), u"an"_s);
    QTest::keyClick(finder, Qt::Key_Escape);
    QVERIFY(picker.isVisible());
    QCOMPARE(finder->text(), QString());
    // The result stays at QDialog's initial Rejected, which shows the dialog was never finished by
    // either key.
    QCOMPARE(picker.result(), int(QDialog::Rejected));
  }

  void pickTextBlockReturnsTheChosenText_data() {
    QTest::addColumn<QString>("finder");
    QTest::addColumn<int>("way");
    QTest::addColumn<bool>("chosen");
    QTest::addColumn<QString>("text");
    // way 0 is the insert button, 1 is Return on the list, 2 is a double click on the first cell,
    // 3 is the cancel button. The stored CR LF comes back as a plain line feed.
    QTest::newRow("Einfügen") << u"sig"_s << 0 << true << u"Anna Beispiel\nBeispiel GmbH"_s;
    QTest::newRow("Enter on the list") << u"an"_s << 1 << true << u"Hallo"_s;
    // With an empty finder the double click on row 0 alone chooses the first block.
    QTest::newRow("double click") << QString() << 2 << true << u"Hallo"_s;
    // Cancelling gives no value at all, not an empty text.
    QTest::newRow("Abbrechen") << u"sig"_s << 3 << false << QString();
  }
  void pickTextBlockReturnsTheChosenText() {
    QFETCH(QString, finder);
    QFETCH(int, way);
    QFETCH(bool, chosen);
    QFETCH(QString, text);
    Library library;
    library.add(u"Anrede"_s, u"Hallo"_s);
    library.add(u"Signatur"_s, u"Anna Beispiel\r\nBeispiel GmbH"_s);  // CR LF from an older library
    // Puts the cursor on the last block, so only the finder or the mouse can choose the first.
    library.table.last();
    whenShown<kalmora::TextBlockPickerDialog>([finder, way](kalmora::TextBlockPickerDialog& picker) {
      QCOMPARE(picker.windowTitle(), u"Textbausteine"_s);
      // The picker opens with focus in the finder, so typing goes there directly.
      QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(picker.quickFinder()));
      typeInto(picker.quickFinder(), finder);
      if (way == 0) child<QPushButton>(&picker, u"btnEinfuegen"_s)->click();
      if (way == 1) {
        picker.list()->setFocus();
        QTest::keyClick(picker.list(), Qt::Key_Return);
      }
      if (way == 2) {
        QTableView* list = picker.list();
        const QRect cell = list->visualRect(list->model()->index(0, 0));
        // The single click selects the cell first; the double click that follows then chooses it.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, cell.center());
      }
      if (way == 3) child<QPushButton>(&picker, u"btnAbbrechen"_s)->click();
    });
    // Runs the picker modally; the script above is driven from inside its loop.
    const std::optional<QString> picked = kalmora::pickTextBlock(library.table, library.prompter, nullptr);
    QCOMPARE(picked.has_value(), chosen);
    if (chosen) QCOMPARE(*picked, text);
  }

  void pickingFromAnEmptyLibraryGivesAnEmptyText() {
    Library library;
    whenShown<kalmora::TextBlockPickerDialog>(
        [](kalmora::TextBlockPickerDialog& picker) { child<QPushButton>(&picker, u"btnEinfuegen"_s)->click(); });
    // Inserting from an empty library still yields a value, the empty text, unlike cancelling.
    QCOMPARE(kalmora::pickTextBlock(library.table, library.prompter, nullptr), std::optional<QString>(QString()));
  }

  // A library that could not be opened: the picker and the commands fail with the table's error.
  void aClosedLibraryFailsWithTheTableError() {
    Library library;
    library.table.close();
    // pickTextBlock lets the table's error escape to its caller.
    QVERIFY_THROWS_EXCEPTION(kalmora::TableError, kalmora::pickTextBlock(library.table, library.prompter, nullptr));
    kalmora::TextBlockList list(library.table, library.prompter);
    // The list's command runs inside the command boundary, so the same failure is reported,
    // exactly once, instead of thrown.
    QTest::mouseClick(child(&list, u"btnNeu"_s), Qt::LeftButton);
    QCOMPARE(library.reported.size(), 1);
  }

  // The picker and the list on the settings page show the same current block.
  void pickerAndListShareTheCurrentBlock() {
    Library library;
    library.add(u"Anrede"_s, u"Hallo"_s);
    library.add(u"Signatur"_s, u"Anna"_s);
    library.table.first();
    kalmora::TextBlockList list(library.table, library.prompter);
    // Both widgets share one table, so the cursor is their only shared state.
    kalmora::TextBlockPickerDialog picker(library.table);
    QCOMPARE(picker.list()->currentIndex().row(), 0);
    // Typing in the picker moves the table to the second block, and the list follows without any
    // action of its own.
    typeInto(picker.quickFinder(), u"s"_s);
    QCOMPARE(child<QTableView>(&list, u"dbgBausteine"_s)->currentIndex().row(), 1);
    QCOMPARE(child<QPlainTextEdit>(&list, u"memBausteinText"_s)->toPlainText(), u"Anna"_s);
  }

  void pickerColumnsFillTheList() {
    Library library;
    library.add(u"Anrede"_s, u"Hallo"_s);
    kalmora::TextBlockPickerDialog picker(library.table);
    picker.resize(600, 400);
    picker.show();
    QVERIFY(QTest::qWaitForWindowExposed(&picker));
    QTableView* list = picker.list();
    // The name column is fixed; the text column takes the rest of the viewport.
    QCOMPARE(list->columnWidth(0), 100);
    QCOMPARE(list->columnWidth(0) + list->columnWidth(1), list->viewport()->width() - 4);
    QCOMPARE(list->rowHeight(0), 20);
    QCOMPARE(list->model()->headerData(0, Qt::Horizontal).toString(), u"Name"_s);
    QCOMPARE(list->model()->headerData(1, Qt::Horizontal).toString(), u"Baustein"_s);
  }
};

QTEST_MAIN(TextBlocksTest)
#include "TextBlocksTest.moc"
