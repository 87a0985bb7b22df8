// The dialog that copies recipients from another group file: the source chosen through the file
// dialog, the fields pre-assigned by name, the drop-down editor of the right column, the question
// when nothing fills the address, and the keyboard's way through the grid.
#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

#include "NamedChild.h"
#include "OpenedGroup.h"
#include "ui/mappings/MappingsDialog.h"

using namespace Qt::Literals::StringLiterals;
using kalmora::Answer;
using kalmora::MappingsDialog;
using kalmora::test::namedChild;
using kalmora::test::OpenedGroup;
using kalmora::test::recipient;

namespace {

const QString kNoAddress =
    u"confirm error: Sie haben kein Importfeld für die E-Mail Adresse angegeben! Möchten Sie ohne importieren?"_s;
const QStringList kStandardFields = {u"Selektiert"_s, u"LfdNr"_s, u"Name"_s, u"EMail Adresse"_s};

// A table with text fields of these names, not made as a group: another program's field names.
QString makeTable(const QString& dir, const QString& name, const QStringList& fields, int records) {
  kalmora::tablestore::Table table;
  table.setTableName(dir + u'/' + name + u".dat"_s);
  for (const QString& field : fields) table.fieldDefs().append({field, kalmora::tablestore::FieldType::String, 60});
  table.createTable();
  table.open();
  for (int i = 0; i < records; ++i) {
    table.append();
    table.field(0).setAsString(u"Wert %1"_s.arg(i));
    table.post();
  }
  return table.filePath();
}

QTableWidget* grid(MappingsDialog& dialog) { return namedChild<QTableWidget>(dialog, u"Grid"_s); }

QStringList column(MappingsDialog& dialog, int column) {
  QStringList cells;
  for (int row = 0; row < grid(dialog)->rowCount(); ++row) cells << grid(dialog)->item(row, column)->text();
  return cells;
}

int rowOf(MappingsDialog& dialog, const QString& target) { return int(column(dialog, 0).indexOf(target)); }

// The editor open on the right cell of the row, or null.
QComboBox* editorAt(MappingsDialog& dialog, int row) {
  return qobject_cast<QComboBox*>(grid(dialog)->indexWidget(grid(dialog)->model()->index(row, 1)));
}

void clickCell(MappingsDialog& dialog, int row, int column) {
  QTableWidget* table = grid(dialog);
  const QRect cell = table->visualRect(table->model()->index(row, column));
  QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
}

// Opens the cell's list with the mouse and clicks the entry.
void chooseFromList(MappingsDialog& dialog, int row, const QString& entry) {
  clickCell(dialog, row, 1);
  QComboBox* editor = editorAt(dialog, row);
  QVERIFY(editor);
  QTest::mouseClick(editor, Qt::LeftButton);
  QAbstractItemView* list = editor->view();
  QTRY_VERIFY(list->isVisible());
  // A release this soon after the click that opened the list would be taken as that click's.
  QTest::qWait(QApplication::doubleClickInterval() + 50);
  const int at = editor->findText(entry);
  QVERIFY(at >= 0);
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(at, 0)).center());
  QTRY_VERIFY(!list->isVisible());
}

// The dialog over the group, shown and with the source chosen through the file dialog.
struct Shown {
  Shown(OpenedGroup& group, const std::optional<QString>& source)
      : dialog(group.table, group.prompter, group.folder.dir()) {
    dialog.show();
    if (!QTest::qWaitForWindowActive(&dialog)) qWarning("the dialog did not become active");
    group.prompter.fileChoice = source;
    if (source) QTest::mouseClick(namedChild<QPushButton>(dialog, u"btnDurchsuchen"_s), Qt::LeftButton);
  }
  MappingsDialog dialog;
};

}  // namespace

class MappingsDialogTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // Each field of the group is pre-assigned the source's field of the same name, compared
  // without regard to case and shown as the source writes it.
  void preassignment_data() {
    QTest::addColumn<QStringList>("sourceFields");
    QTest::addColumn<QStringList>("assigned");
    QTest::newRow("gleiche Felder") << QStringList{u"Ort"_s, u"Telefon"_s}
                                    << kStandardFields + QStringList{u"Ort"_s, u"Telefon"_s};
    QTest::newRow("andere Schreibweise") << QStringList{u"ORT"_s, u"telefon"_s}
                                         << kStandardFields + QStringList{u"ORT"_s, u"telefon"_s};
    QTest::newRow("teils") << QStringList{u"Telefax"_s, u"Ort"_s} << kStandardFields + QStringList{u"Ort"_s, QString()};
    QTest::newRow("keine Benutzerfelder") << QStringList() << kStandardFields + QStringList{QString(), QString()};
  }

  void preassignment() {
    QFETCH(QStringList, sourceFields);
    QFETCH(QStringList, assigned);
    OpenedGroup group({u"Ort"_s, u"Telefon"_s}, {});
    const QString source = kalmora::test::makeGroup(group.folder.dir(), u"Alt"_s, sourceFields, {});
    Shown shown(group, source);
    MappingsDialog& dialog = shown.dialog;

    QCOMPARE(column(dialog, 0), (kStandardFields + QStringList{u"Ort"_s, u"Telefon"_s}));
    QCOMPARE(column(dialog, 1), assigned);
    QCOMPARE(grid(dialog)->horizontalHeaderItem(0)->text(), u"Kunden.dat"_s);
    QCOMPARE(grid(dialog)->horizontalHeaderItem(1)->text(), u"Alt.dat"_s);
    QVERIFY(!(grid(dialog)->item(0, 0)->flags() & Qt::ItemIsEditable));
    const int width = grid(dialog)->viewport()->width() / 2 - 10;
    QCOMPARE(grid(dialog)->columnWidth(0), width);
    QCOMPARE(grid(dialog)->columnWidth(1), width);
  }

  // The list offers every field of the source and the empty entry, in alphabetical order without
  // regard to case, an umlaut beside its base letter.
  void theListOffersTheSourceFieldsInOrder() {
    OpenedGroup group({}, {});
    const QString source = makeTable(group.folder.dir(), u"Fremd"_s, {u"ort"_s, u"Name"_s, u"Ärger"_s, u"Zahl"_s}, 1);
    Shown shown(group, source);
    clickCell(shown.dialog, 2, 1);
    QComboBox* editor = editorAt(shown.dialog, 2);
    QVERIFY(editor);
    QStringList items;
    for (int i = 0; i < editor->count(); ++i) items << editor->itemText(i);
    QCOMPARE(items, (QStringList{QString(), u"Ärger"_s, u"Name"_s, u"ort"_s, u"Zahl"_s}));
    QCOMPARE(editor->currentText(), u"Name"_s);
  }

  // The file dialog's request, the path, the count and its colour, and "Start" enabled by records.
  void theSourceFileAndItsCount_data() {
    QTest::addColumn<int>("records");
    QTest::addColumn<bool>("red");
    QTest::newRow("leer") << 0 << true;
    QTest::newRow("ein Datensatz") << 1 << false;
    QTest::newRow("drei") << 3 << false;
  }

  void theSourceFileAndItsCount() {
    QFETCH(int, records);
    QFETCH(bool, red);
    OpenedGroup group({}, {});
    QList<QVariantMap> rows;
    for (int i = 0; i < records; ++i) rows << recipient(u"Anna"_s, u"anna@example.de"_s);
    const QString source = kalmora::test::makeGroup(group.folder.dir(), u"Alt"_s, {}, rows);
    Shown shown(group, source);
    MappingsDialog& dialog = shown.dialog;

    QCOMPARE(group.prompter.openDialogs.size(), 1);
    const kalmora::Prompter::FileDialog& request = group.prompter.openDialogs.constFirst();
    QCOMPARE(request.title, u"Gruppe öffnen"_s);
    QCOMPARE(request.filter, u"Kalmora Empfänger (*.dat)|*.dat"_s);
    QCOMPARE(request.defaultExtension, u"dat"_s);
    QCOMPARE(request.folder, group.folder.dir());
    QCOMPARE(request.proposedName, QString());

    QCOMPARE(namedChild<QLineEdit>(dialog, u"Edit1"_s)->text(), source);
    QCOMPARE(dialog.sourcePath(), source);
    auto* count = namedChild<QLabel>(dialog, u"Label7"_s);
    QCOMPARE(count->text(), u"Datensätze in Quell-Datei: %1"_s.arg(records));
    const QColor expected = red ? QColor(Qt::red) : dialog.palette().color(QPalette::WindowText);
    QCOMPARE(count->palette().color(QPalette::WindowText), expected);
    QCOMPARE(namedChild<QPushButton>(dialog, u"btnOk"_s)->isEnabled(), records > 0);
    QVERIFY(grid(dialog)->isEnabled());
    QVERIFY(group.prompter.shown.isEmpty());
  }

  // "Start" with nothing for "EMail Adresse" asks first: only Yes goes on. A group whose address
  // field has another name is not asked.
  void theQuestionWithoutAnAddress_data() {
    QTest::addColumn<QString>("addressField");
    QTest::addColumn<int>("answer");  // -1: not asked
    QTest::addColumn<bool>("accepted");
    QTest::newRow("Nein") << u"EMail Adresse"_s << int(Answer::No) << false;
    QTest::newRow("geschlossen") << u"EMail Adresse"_s << int(Answer::Closed) << false;
    QTest::newRow("Ja") << u"EMail Adresse"_s << int(Answer::Yes) << true;
    QTest::newRow("anderes Adressfeld") << u"Email"_s << -1 << true;
  }

  void theQuestionWithoutAnAddress() {
    QFETCH(QString, addressField);
    QFETCH(int, answer);
    QFETCH(bool, accepted);
    OpenedGroup group({}, {});
    const QString target = makeTable(group.folder.dir(), u"Ziel"_s, {u"Name"_s, addressField, u"Ort"_s}, 0);
    group.table.close();
    group.table.setTableName(target);
    group.table.open();
    const QString source = makeTable(group.folder.dir(), u"Quelle"_s, {u"Name"_s, u"E-Mail"_s, u"Ort"_s}, 2);
    Shown opened(group, source);
    MappingsDialog& dialog = opened.dialog;
    if (answer >= 0) group.prompter.answers = {Answer(answer)};
    QTest::mouseClick(namedChild<QPushButton>(dialog, u"btnOk"_s), Qt::LeftButton);

    QCOMPARE(group.prompter.shown, answer >= 0 ? QStringList{kNoAddress} : QStringList());
    QCOMPARE(dialog.isVisible(), !accepted);
    QCOMPARE(dialog.result(), accepted ? int(QDialog::Accepted) : int(QDialog::Rejected));
    QCOMPARE(dialog.assignments(), accepted ? (QStringList{u"Name=Name"_s, u"Ort=Ort"_s}) : QStringList());
  }

  // After No, the address is chosen from the list of its cell and a field is emptied through its
  // list: "Start" takes both. Shown again, the dialog has no assignments until the next "Start".
  void choosingFromTheListAssigns() {
    OpenedGroup group({u"Ort"_s, u"Telefon"_s}, {});
    const QString source =
        makeTable(group.folder.dir(), u"Quelle"_s, {u"Name"_s, u"E-Mail"_s, u"Ort"_s, u"Telefon"_s}, 2);
    Shown shown(group, source);
    MappingsDialog& dialog = shown.dialog;
    auto* start = namedChild<QPushButton>(dialog, u"btnOk"_s);
    QCOMPARE(column(dialog, 1), (QStringList{QString(), QString(), u"Name"_s, QString(), u"Ort"_s, u"Telefon"_s}));
    QTest::mouseClick(start, Qt::LeftButton);
    QCOMPARE(group.prompter.shown, QStringList{kNoAddress});
    QVERIFY(dialog.isVisible());

    chooseFromList(dialog, rowOf(dialog, u"EMail Adresse"_s), u"E-Mail"_s);
    if (QTest::currentTestFailed()) return;
    chooseFromList(dialog, rowOf(dialog, u"Ort"_s), QString());
    if (QTest::currentTestFailed()) return;
    QCOMPARE(column(dialog, 1), (QStringList{QString(), QString(), u"Name"_s, u"E-Mail"_s, QString(), u"Telefon"_s}));
    QTest::mouseClick(start, Qt::LeftButton);
    QCOMPARE(group.prompter.shown, QStringList{kNoAddress});
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.assignments(), (QStringList{u"Name=Name"_s, u"EMail Adresse=E-Mail"_s, u"Telefon=Telefon"_s}));

    dialog.show();
    QCOMPARE(dialog.assignments(), QStringList());
  }

  // Cancelling the file dialog leaves everything as it was: before a source and after one.
  void aCancelledFileDialogChangesNothing() {
    OpenedGroup group({}, {});
    Shown shown(group, std::nullopt);
    MappingsDialog& dialog = shown.dialog;
    auto* browse = namedChild<QPushButton>(dialog, u"btnDurchsuchen"_s);
    QTest::mouseClick(browse, Qt::LeftButton);
    QCOMPARE(group.prompter.openDialogs.size(), 1);
    QVERIFY(!grid(dialog)->isEnabled());
    QVERIFY(!namedChild<QPushButton>(dialog, u"btnOk"_s)->isEnabled());
    QCOMPARE(namedChild<QLineEdit>(dialog, u"Edit1"_s)->text(), QString());

    const QString source = kalmora::test::makeGroup(group.folder.dir(), u"Alt"_s, {}, {recipient(u"A"_s, u"a@b.de"_s)});
    group.prompter.fileChoice = source;
    QTest::mouseClick(browse, Qt::LeftButton);
    const QStringList assigned = column(dialog, 1);
    group.prompter.fileChoice.reset();
    QTest::mouseClick(browse, Qt::LeftButton);
    QCOMPARE(group.prompter.openDialogs.size(), 3);
    QCOMPARE(dialog.sourcePath(), source);
    QCOMPARE(namedChild<QLineEdit>(dialog, u"Edit1"_s)->text(), source);
    QCOMPARE(namedChild<QLabel>(dialog, u"Label7"_s)->text(), u"Datensätze in Quell-Datei: 1"_s);
    QCOMPARE(column(dialog, 1), assigned);
    QVERIFY(namedChild<QPushButton>(dialog, u"btnOk"_s)->isEnabled());
  }

  // A file that is no group is reported as every unhandled error, and leaves no source behind,
  // also when a good one was chosen before.
  void aFileThatIsNoGroupIsReported() {
    OpenedGroup group({}, {});
    const QString good = kalmora::test::makeGroup(group.folder.dir(), u"Alt"_s, {}, {recipient(u"A"_s, u"a@b.de"_s)});
    const QString bad = group.folder.path(u"Notizen.dat"_s);
    kalmora::test::writeFile(bad, "Dies ist keine Datenbank.\r\n");
    Shown shown(group, good);
    MappingsDialog& dialog = shown.dialog;
    group.prompter.fileChoice = bad;
    QTest::mouseClick(namedChild<QPushButton>(dialog, u"btnDurchsuchen"_s), Qt::LeftButton);

    QCOMPARE(group.reported.size(), 1);
    QVERIFY(dialog.isVisible());
    QCOMPARE(dialog.sourcePath(), QString());
    QCOMPARE(namedChild<QLineEdit>(dialog, u"Edit1"_s)->text(), QString());
    QCOMPARE(namedChild<QLabel>(dialog, u"Label7"_s)->text(), QString());
    QCOMPARE(grid(dialog)->rowCount(), 0);
    QVERIFY(!namedChild<QPushButton>(dialog, u"btnOk"_s)->isEnabled());
  }

  // Tab goes Durchsuchen, grid, Start, Abbrechen, into and out of an open editor; in the grid a
  // right cell is in editing as soon as it is current, Up and Down move between the rows and
  // Alt+Down opens the list. A click on the current cell opens its editor again at once.
  void theKeyboardWalksThroughTheGrid() {
    OpenedGroup group({u"Ort"_s}, {});
    const QString source =
        kalmora::test::makeGroup(group.folder.dir(), u"Alt"_s, {u"Ort"_s}, {recipient(u"A"_s, u"a@b.de"_s)});
    Shown shown(group, source);
    MappingsDialog& dialog = shown.dialog;
    const QStringList assigned = column(dialog, 1);
    auto* browse = namedChild<QPushButton>(dialog, u"btnDurchsuchen"_s);
    auto* start = namedChild<QPushButton>(dialog, u"btnOk"_s);
    auto* cancel = namedChild<QPushButton>(dialog, u"btnAbbrechen"_s);
    browse->setFocus();

    QTest::keyClick(browse, Qt::Key_Tab);
    QVERIFY(editorAt(dialog, 0));
    QTRY_COMPARE(QApplication::focusWidget(), editorAt(dialog, 0));
    QTest::keyClick(editorAt(dialog, 0), Qt::Key_Down);
    QVERIFY(editorAt(dialog, 1));
    QVERIFY(!editorAt(dialog, 0));
    QTRY_COMPARE(QApplication::focusWidget(), editorAt(dialog, 1));
    QCOMPARE(column(dialog, 1), assigned);

    // The list of the second row: Home picks the empty entry, Return takes it.
    QComboBox* editor = editorAt(dialog, 1);
    QTest::keyClick(editor, Qt::Key_Down, Qt::AltModifier);
    QTRY_VERIFY(editor->view()->isVisible());
    QTest::keyClick(editor->view(), Qt::Key_Home);
    QTest::keyClick(editor->view(), Qt::Key_Return);
    QTRY_VERIFY(!editor->view()->isVisible());
    QCOMPARE(column(dialog, 1)[1], QString());
    QVERIFY(dialog.isVisible());

    QTest::keyClick(editor, Qt::Key_Tab);
    QTRY_COMPARE(QApplication::focusWidget(), start);
    QVERIFY(!editorAt(dialog, 1));
    QTest::keyClick(start, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), cancel);
    QTest::keyClick(cancel, Qt::Key_Backtab);
    QTest::keyClick(start, Qt::Key_Backtab);
    QVERIFY(editorAt(dialog, 1));
    QTRY_COMPARE(QApplication::focusWidget(), editorAt(dialog, 1));
    QTest::keyClick(editorAt(dialog, 1), Qt::Key_Backtab);
    QTRY_COMPARE(QApplication::focusWidget(), browse);

    clickCell(dialog, 1, 1);
    QVERIFY(editorAt(dialog, 1));
    clickCell(dialog, 2, 0);
    QVERIFY(!editorAt(dialog, 1));
    QVERIFY(!editorAt(dialog, 2));
  }
};

QTEST_MAIN(MappingsDialogTest)
#include "MappingsDialogTest.moc"
