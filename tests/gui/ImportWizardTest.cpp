// The import wizard through its real pages: the source and its guessed format, the format's
// options with the preview, the fields, append or update, the import with its questions, and
// the saved specifications; the command function around it.
#include <QAbstractItemModel>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QtTest>
#include <memory>

#include "Groups.h"
#include "ModalAnswer.h"
#include "OpenedGroup.h"
#include "TestFiles.h"
#include "core/tablestore/Table.h"
#include "ui/importwizard/ColumnRuler.h"
#include "ui/importwizard/ImportWizard.h"
#include "ui/importwizard/RunImportWizard.h"

using namespace Qt::Literals::StringLiterals;
using kalmora::ImportWizard;

namespace {

// Looks up a named control and stops the whole run with qFatal when it is missing, so a renamed
// control fails at once with its name instead of crashing later on a null pointer; callers can use
// the result without a check.
template <typename T>
T* child(QWidget& parent, const QString& name) {
  T* widget = parent.findChild<T*>(name);
  if (!widget) qFatal("no control %s", qPrintable(name));
  return widget;
}

// The example customer file. The tests below rely on its shape as the first test asserts it: 20
// records in 7 semicolon-separated columns, with a header line.
QString kundenCsv() { return kalmora::test::testData(u"../../examples/Kunden.csv"_s); }

// Fields handed to OpenedGroup for the group it builds. The fields page test also expects "Name"
// and "EMail Adresse" to be assigned, though neither is in this list.
const QStringList kKundenFields = {u"Vorname"_s, u"Firma"_s, u"PLZ"_s, u"Ort"_s};

// The same folder is passed for both directory arguments, so saved specifications such as
// Import.def land in the group's own folder. The wait for an active window matters because some
// tests send keys, such as Return, to the wizard.
std::unique_ptr<ImportWizard> showWizard(kalmora::test::OpenedGroup& group) {
  auto wizard = std::make_unique<ImportWizard>(group.table, group.prompter, group.hooks.emailField(),
                                               group.folder.dir(), group.folder.dir());
  wizard->show();
  if (!QTest::qWaitForWindowActive(wizard.get())) qFatal("the wizard did not come up");
  return wizard;
}

// The file choice must be set before the click: the "Durchsuchen" button asks the prompter for a
// file, and the recording prompter answers with this path.
void chooseFile(ImportWizard& wizard, kalmora::test::RecordingPrompter& prompter, const QString& path) {
  prompter.fileChoice = path;
  QTest::mouseClick(child<QPushButton>(wizard, u"btnDurchsuchen"_s), Qt::LeftButton);
}

void clickNext(ImportWizard& wizard) { QTest::mouseClick(wizard.button(QWizard::NextButton), Qt::LeftButton); }

// The model of the preview table that the cell and header helpers read. The fixed-width test reads
// it afresh after each change of boundaries.
QAbstractItemModel& preview(ImportWizard& wizard) { return *child<QTableView>(wizard, u"grdVorschau"_s)->model(); }

QString cell(const QAbstractItemModel& model, int row, int column) {
  return model.data(model.index(row, column)).toString();
}

// Horizontal header text. With "chkFeldnamen" checked, these are the names from the source's first
// line; in Kunden.csv, column 4 is "Straße".
QString header(const QAbstractItemModel& model, int column) {
  return model.headerData(column, Qt::Horizontal).toString();
}

// A group whose "Kundennummer" takes whole numbers only.
QString makeNumberGroup(const QString& dir) {
  // Only the file is created here. The local table goes out of scope, and callers reopen the group
  // by the returned path.
  const QString path = dir + u"/Zahlen.dat"_s;
  kalmora::tablestore::Table table;
  table.setTableName(path);
  // The size column only matters for String fields. Integer makes "Kundennummer" reject text such
  // as "zwei", which drives the question tests.
  table.fieldDefs() = {{u"LfdNr"_s, kalmora::tablestore::FieldType::AutoInc, 0},
                       {u"Name"_s, kalmora::tablestore::FieldType::String, 50},
                       {u"Kundennummer"_s, kalmora::tablestore::FieldType::Integer, 0}};
  table.createTable();
  return path;
}

// A wizard over a group with a number field, brought to its mode page for a file of these lines.
struct NumberImport {
  // Two prompters can be given. The first answers the import's questions and the second answers
  // the file choice, so the cancel test can pass its recording part separately.
  NumberImport(kalmora::Prompter& prompter, kalmora::test::RecordingPrompter& files, const QString& lines) {
    // Members are built in declaration order, so the folder exists before this body runs. The
    // wizard is declared last and so is destroyed first, while the table it works on still exists.
    const QString csv = folder.path(u"zahlen.csv"_s);
    kalmora::test::writeFile(csv, lines.toUtf8());
    table.setTableName(makeNumberGroup(folder.dir()));
    table.open();
    // An empty e-mail field name is passed, unlike showWizard.
    wizard = std::make_unique<ImportWizard>(table, prompter, QString(), folder.dir(), folder.dir());
    wizard->show();
    if (!QTest::qWaitForWindowActive(wizard.get())) qFatal("the wizard did not come up");
    chooseFile(*wizard, files, csv);
    // Three Next clicks go from the source page through the format and fields pages to the mode
    // page, the order the first test walks.
    for (int page = 0; page < 3; ++page) clickNext(*wizard);
  }
  // Starts the import and waits for its end.
  bool run() {
    // qWaitFor returns false after its timeout if Finish never becomes enabled, which the callers
    // then fail on through QVERIFY.
    QTest::mouseClick(wizard->button(QWizard::CommitButton), Qt::LeftButton);
    return QTest::qWaitFor([this] { return wizard->button(QWizard::FinishButton)->isEnabled(); });
  }
  // Reads the stored names back from the file on disk rather than from the open table.
  QStringList names() const { return kalmora::test::groupValues(folder.path(u"Zahlen.dat"_s), u"Name"_s); }

  kalmora::test::TempFolder folder;
  kalmora::tablestore::Table table;
  std::unique_ptr<ImportWizard> wizard;
};

// Presses "Abbrechen" of the wizard when the import asks about a row, then answers Yes; records
// everything else.
class CancellingPrompter final : public kalmora::Prompter {
 public:
  kalmora::test::RecordingPrompter recorded;
  // Must be set before run(); confirmForAll clicks through it.
  ImportWizard* wizard = nullptr;

  // The import is still inside its question about a row when Cancel is pressed, and it still gets
  // Yes. The cancel test then expects only Anton stored, with Berta counted as one error and
  // Cäcilie never reached. This shows the cancel takes effect before the next row.
  kalmora::Answer confirmForAll(const QString& text) override {
    recorded.shown.append(u"confirm: "_s + text);
    QTest::mouseClick(wizard->button(QWizard::CancelButton), Qt::LeftButton);
    return kalmora::Answer::Yes;
  }
  // Every other request goes to the recording prompter, so "shown" holds the whole conversation
  // for the assertions.
  void error(const QString& text) override { recorded.error(text); }
  void warning(const QString& text) override { recorded.warning(text); }
  void information(const QString& text) override { recorded.information(text); }
  kalmora::Answer confirm(const QString& text) override { return recorded.confirm(text); }
  std::optional<QString> input(const QString& caption, const QString& prompt, const QString& value) override {
    return recorded.input(caption, prompt, value);
  }
  std::optional<QString> openFile(const FileDialog& dialog) override { return recorded.openFile(dialog); }
  std::optional<QString> saveFile(const FileDialog& dialog) override { return recorded.saveFile(dialog); }
  std::optional<QString> chooseFolder(const QString& start, bool offer) override {
    return recorded.chooseFolder(start, offer);
  }
};

}  // namespace

class ImportWizardTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void semicolonCsvThroughAllPages() {
    kalmora::test::OpenedGroup group(kKundenFields, {});
    auto wizard = showWizard(group);
    QCOMPARE(wizard->windowTitle(), u"Fremddaten importieren"_s);
    chooseFile(*wizard, group.prompter, kundenCsv());
    // The filter's first entry lists every readable extension; "|" separates it from the next
    // entry.
    QVERIFY(group.prompter.openDialogs.front().filter.startsWith(
        u"Alle lesbaren Dateien (*.csv *.txt *.tsv *.xlsx *.xls *.ods *.dbf *.htm *.html *.xml *.vcf *.dat)|"_s));
    // Chosen from the file alone, before the format page is shown.
    QCOMPARE(child<QComboBox>(*wizard, u"cboFormat"_s)->currentText(), u"Text mit Trennzeichen"_s);
    // Enter is "Weiter".
    QTest::keyClick(wizard.get(), Qt::Key_Return);
    QCOMPARE(wizard->currentId(), int(ImportWizard::FormatPageId));

    // The guessed options for Kunden.csv: semicolon, Windows-1252 and a header line.
    QVERIFY(child<QRadioButton>(*wizard, u"optSemikolon"_s)->isChecked());
    QCOMPARE(child<QComboBox>(*wizard, u"cboZeichensatz"_s)->currentText(), u"Windows-1252"_s);
    QVERIFY(child<QCheckBox>(*wizard, u"chkFeldnamen"_s)->isChecked());
    QAbstractItemModel& rows = preview(*wizard);
    QCOMPARE(rows.rowCount(), 20);
    QCOMPARE(rows.columnCount(), 7);
    QCOMPARE(header(rows, 4), u"Straße"_s);
    QCOMPARE(cell(rows, 0, 0), u"Müller"_s);
    // The last record has a semicolon inside a value, and the preview still has 7 columns. The
    // delimiter inside that field does not split it.
    QCOMPARE(cell(rows, 19, 3), u"Pöhlmann & Partner; Steuerberater"_s);

    clickNext(*wizard);
    QCOMPARE(wizard->currentId(), int(ImportWizard::FieldsPageId));
    // Each of these group fields gets the source column of the same name. "Straße" has no field
    // here and so is left unassigned.
    const QList<std::pair<QString, QString>> assigned = {
        {u"Name"_s, u"Name"_s},       {u"EMail Adresse"_s, u"EMail Adresse"_s},
        {u"Vorname"_s, u"Vorname"_s}, {u"Firma"_s, u"Firma"_s},
        {u"PLZ"_s, u"PLZ"_s},         {u"Ort"_s, u"Ort"_s}};
    for (const auto& [field, column] : assigned) {
      QCOMPARE(child<QComboBox>(*wizard, u"cboQuelle_"_s + field)->currentText(), column);
    }
    // LfdNr is the AutoInc field and cannot take a source column.
    QVERIFY(!child<QComboBox>(*wizard, u"cboQuelle_LfdNr"_s)->isEnabled());
    bool samplesShown = false;
    for (const QLabel* label : wizard->findChildren<QLabel*>()) {
      // A field's sample label joins the column's first values with " | ".
      if (label->text() == u"Köln | Bonn | Berlin"_s) samplesShown = true;
    }
    QVERIFY(samplesShown);

    clickNext(*wizard);
    // Append is the default mode, and the commit button carries the import's own label.
    QVERIFY(child<QRadioButton>(*wizard, u"optAnhaengen"_s)->isChecked());
    QCOMPARE(wizard->button(QWizard::CommitButton)->text(), u"&Importieren"_s);
    QTest::mouseClick(wizard->button(QWizard::CommitButton), Qt::LeftButton);
    QTRY_VERIFY(wizard->button(QWizard::FinishButton)->isEnabled());

    const QStringList towns = kalmora::test::groupValues(group.path, u"Ort"_s);
    QCOMPARE(towns.size(), 20);
    QCOMPARE(towns.front(), u"Köln"_s);
    // Records are stored in file order, so index 14 is the file's fifteenth record.
    QCOMPARE(kalmora::test::groupValues(group.path, u"Name"_s).at(14), u"Wößner"_s);
    QCOMPARE(group.prompter.shown, QStringList{u"information: 20 Datensätze importiert, dabei Fehler: 0"_s});
    // Finish closes the wizard after the import.
    QTest::mouseClick(wizard->button(QWizard::FinishButton), Qt::LeftButton);
    QVERIFY(!wizard->isVisible());
  }

  // The expected columns and header are only compared when error is false. In the two "Anderes"
  // rows the test returns after the error checks.
  void delimiterChangeRereadsPreview_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("other");
    QTest::addColumn<int>("columns");
    QTest::addColumn<QString>("firstHeader");
    QTest::addColumn<bool>("error");
    // Kunden.csv has no commas, so the whole header line becomes one column header.
    QTest::newRow("Komma: eine Spalte") << u"optKomma"_s << QString() << 1
                                        << u"Name;Vorname;EMail Adresse;Firma;Straße;PLZ;Ort"_s << false;
    QTest::newRow("Tabulator: eine Spalte") << u"optTabulator"_s << QString() << 1 << QString() << false;
    QTest::newRow("Anderes: Leerzeichen") << u"optAnderes"_s << u" "_s << 2 << u"Name;Vorname;EMail"_s << true;
    QTest::newRow("Anderes ohne Zeichen") << u"optAnderes"_s << QString() << 0 << QString() << true;
    QTest::newRow("zurück zum Semikolon") << u"optSemikolon"_s << QString() << 7 << u"Name"_s << false;
  }

  void delimiterChangeRereadsPreview() {
    QFETCH(QString, button);
    QFETCH(QString, other);
    QFETCH(int, columns);
    QFETCH(QString, firstHeader);
    QFETCH(bool, error);
    kalmora::test::OpenedGroup group(kKundenFields, {});
    auto wizard = showWizard(group);
    chooseFile(*wizard, group.prompter, kundenCsv());
    clickNext(*wizard);
    // Starting from another delimiter, so the semicolon too is a change.
    QTest::mouseClick(child<QRadioButton>(*wizard, u"optTabulator"_s), Qt::LeftButton);
    // The text is set before the option is clicked, so choosing "Anderes" reads the new character.
    child<QLineEdit>(*wizard, u"txtTrennzeichen"_s)->setText(other);
    QTest::mouseClick(child<QRadioButton>(*wizard, button), Qt::LeftButton);

    // The error label and the Next button always disagree: a shown error disables Next.
    const QLabel* errorLabel = wizard->currentPage()->findChild<QLabel*>(u"lblFehler"_s);
    QCOMPARE(errorLabel->isVisible(), error);
    QCOMPARE(wizard->button(QWizard::NextButton)->isEnabled(), !error);
    if (error) return;
    QCOMPARE(preview(*wizard).columnCount(), columns);
    if (!firstHeader.isEmpty()) QCOMPARE(header(preview(*wizard), 0), firstHeader);
  }

  void clipboardReadAsTabSeparatedText() {
    kalmora::test::OpenedGroup group({u"Ort"_s}, {});
    // Three tab-separated columns. Berta's e-mail cell is empty.
    QApplication::clipboard()->setText(u"Name\tOrt\tE-Mail\nAnton\tBonn\tanton@example.de\nBerta\tKöln\t\n"_s);
    auto wizard = showWizard(group);
    child<QRadioButton>(*wizard, u"optZwischenablage"_s)->click();
    // With the clipboard as source, there is no file to name.
    QVERIFY(!child<QLineEdit>(*wizard, u"txtDatei"_s)->isEnabled());
    clickNext(*wizard);
    QAbstractItemModel& rows = preview(*wizard);
    QCOMPARE(rows.columnCount(), 3);
    QCOMPARE(cell(rows, 1, 1), u"Köln"_s);
    clickNext(*wizard);
    // The column "E-Mail" is assigned to "EMail Adresse" although the names differ.
    QCOMPARE(child<QComboBox>(*wizard, u"cboQuelle_EMail Adresse"_s)->currentText(), u"E-Mail"_s);
    clickNext(*wizard);
    QTest::mouseClick(wizard->button(QWizard::CommitButton), Qt::LeftButton);
    QTRY_VERIFY(wizard->button(QWizard::FinishButton)->isEnabled());
    // Berta's empty cell is stored as an empty value, not skipped.
    QCOMPARE(kalmora::test::groupValues(group.path, u"EMail Adresse"_s),
             (QStringList{u"anton@example.de"_s, QString()}));
  }

  void fixedWidthBoundariesByRulerAndByText() {
    kalmora::test::OpenedGroup group({u"Ort"_s}, {});
    const QString path = group.folder.path(u"spalten.txt"_s);
    kalmora::test::writeFile(path, u"Name      Ort\nAnton     Bonn\nBerta     Köln\n"_s.toUtf8());
    auto wizard = showWizard(group);
    chooseFile(*wizard, group.prompter, path);
    auto* format = child<QComboBox>(*wizard, u"cboFormat"_s);
    const int fixedWidth = format->findText(u"Text mit festen Spaltenbreiten"_s);
    // Setting the index alone is not taken as the user's choice; the spec test shows the format
    // stays unchanged after it. The activated signal is emitted by hand so the fixed-width format
    // takes effect.
    format->setCurrentIndex(fixedWidth);
    Q_EMIT format->activated(fixedWidth);
    clickNext(*wizard);

    auto* ruler = child<kalmora::ColumnRuler>(*wizard, u"lineal"_s);
    auto* boundaries = child<QLineEdit>(*wizard, u"txtSpaltengrenzen"_s);
    const auto headers = [&] {
      QStringList names;
      for (int c = 0; c < preview(*wizard).columnCount(); ++c) names << header(preview(*wizard), c);
      return names;
    };
    // Guessed from the blank columns of the first lines.
    QCOMPARE(boundaries->text(), u"10"_s);
    QCOMPARE(headers(), (QStringList{u"Name"_s, u"Ort"_s}));
    QCOMPARE(cell(preview(*wizard), 1, 1), u"Köln"_s);

    // A click at the ruler position of character 2 adds a boundary there, splitting "Name" into
    // "Na" and "me".
    QTest::mouseClick(ruler, Qt::LeftButton, {}, QPoint(ruler->xOf(2), 5));
    QCOMPARE(boundaries->text(), u"2, 10"_s);
    QCOMPARE(headers(), (QStringList{u"Na"_s, u"me"_s, u"Ort"_s}));
    // A click one pixel further lands on the same boundary and removes it again, back to the
    // single boundary at 10.
    QTest::mouseClick(ruler, Qt::LeftButton, {}, QPoint(ruler->xOf(2) + 1, 5));  // the same boundary again
    QCOMPARE(boundaries->text(), u"10"_s);
    QCOMPARE(headers(), (QStringList{u"Name"_s, u"Ort"_s}));

    // From "12; 3, 3 x", both ";" and "," act as separators, the repeated 3 counts once, "x" is
    // dropped, and the result is sorted to {3, 12}.
    boundaries->setText(u"12; 3, 3 x"_s);
    // setText does not emit editingFinished, so it is emitted here to make the wizard take the
    // text.
    Q_EMIT boundaries->editingFinished();
    QCOMPARE(ruler->boundaries(), (QList<int>{3, 12}));
    // With boundaries 3 and 12, "Name      Ort" splits into characters 0–2 "Nam", 3–11 "e" plus
    // six blanks plus "Or", and the rest "t".
    QCOMPARE(headers(), (QStringList{u"Nam"_s, u"e      Or"_s, u"t"_s}));
  }

  void workbookSheetChosenInCombo() {
    kalmora::test::OpenedGroup group({}, {});
    auto wizard = showWizard(group);
    chooseFile(*wizard, group.prompter, kalmora::test::testData(u"import/xlsx/sheets.xlsx"_s));
    QCOMPARE(child<QComboBox>(*wizard, u"cboFormat"_s)->currentText(), u"Excel-Arbeitsmappe (.xlsx)"_s);
    clickNext(*wizard);
    auto* sheets = child<QComboBox>(*wizard, u"cboTabellenblatt"_s);
    QVERIFY(sheets->isVisible());
    // The workbook has three sheets, listed in file order.
    QCOMPARE(sheets->count(), 3);
    QCOMPARE(sheets->itemText(1), u"data"_s);
    QCOMPARE(preview(*wizard).rowCount(), 0);  // the first sheet is empty

    sheets->setCurrentIndex(1);
    QAbstractItemModel& rows = preview(*wizard);
    QCOMPARE(header(rows, 0), u"text"_s);
    QCOMPARE(cell(rows, 0, 0), u"Chicago Reader"_s);
    // The sheet is stored by its zero-based index in the combo, so "data" at index 1 is sheet 1.
    QCOMPARE(wizard->source.spec.sheet, 1);
    // Text options do not belong to a workbook.
    QVERIFY(!child<QComboBox>(*wizard, u"cboZeichensatz"_s)->isVisible());
  }

  void updateByName() {
    // Müller exists in both the group and the file; Neumann exists only in the group.
    kalmora::test::OpenedGroup group(kKundenFields, {kalmora::test::recipient(u"Müller"_s, u"alt@example.com"_s),
                                                     kalmora::test::recipient(u"Neumann"_s, u"neumann@example.com"_s)});
    auto wizard = showWizard(group);
    chooseFile(*wizard, group.prompter, kundenCsv());
    clickNext(*wizard);
    clickNext(*wizard);
    clickNext(*wizard);
    auto* update = child<QRadioButton>(*wizard, u"optAktualisieren"_s);
    QVERIFY(update->isEnabled());
    QTest::mouseClick(update, Qt::LeftButton);
    QTest::mouseClick(wizard->button(QWizard::CommitButton), Qt::LeftButton);
    QTRY_VERIFY(wizard->button(QWizard::FinishButton)->isEnabled());

    const QStringList names = kalmora::test::groupValues(group.path, u"Name"_s);
    const QStringList addresses = kalmora::test::groupValues(group.path, u"EMail Adresse"_s);
    // 2 existing records plus the 19 file records other than Müller give 21. Neumann stays at
    // index 1, and the first appended record, Schäfer, follows.
    QCOMPARE(names.size(), 21);  // Müller updated in place, the other 19 appended
    QCOMPARE(names.mid(0, 3), (QStringList{u"Müller"_s, u"Neumann"_s, u"Schäfer"_s}));
    QCOMPARE(addresses.front(), u"juergen.mueller@example.com"_s);
    QCOMPARE(kalmora::test::groupValues(group.path, u"Ort"_s).front(), u"Köln"_s);
  }

  void updateNeedsNameField() {
    kalmora::test::TempFolder folder;
    kalmora::test::RecordingPrompter prompter;
    kalmora::tablestore::Table table;
    table.setTableName(folder.path(u"Liste.dat"_s));
    // The only field is "EMail", and no Kunden.csv column has that name.
    table.fieldDefs() = {{u"EMail"_s, kalmora::tablestore::FieldType::String, 60}};
    table.createTable();
    table.open();
    ImportWizard wizard(table, prompter, u"EMail"_s, folder.dir(), folder.dir());
    wizard.show();
    QVERIFY(QTest::qWaitForWindowActive(&wizard));
    chooseFile(wizard, prompter, kundenCsv());
    clickNext(wizard);
    clickNext(wizard);
    // No column has the field's name: the wizard asks for one before it goes on.
    clickNext(wizard);
    QCOMPARE(wizard.currentId(), int(ImportWizard::FieldsPageId));
    QCOMPARE(prompter.shown, QStringList{u"error: Ordnen Sie mindestens einem Feld eine Spalte der Quelle zu."_s});
    child<QComboBox>(wizard, u"cboQuelle_EMail"_s)->setCurrentText(u"EMail Adresse"_s);
    clickNext(wizard);
    QCOMPARE(wizard.currentId(), int(ImportWizard::ModePageId));
    // Without a Name field, update cannot be chosen, and append stays checked.
    QVERIFY(!child<QRadioButton>(wizard, u"optAktualisieren"_s)->isEnabled());
    QVERIFY(child<QRadioButton>(wizard, u"optAnhaengen"_s)->isChecked());
  }

  void errorQuestion_data() {
    QTest::addColumn<QList<kalmora::Answer>>("answers");
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<int>("questions");
    QTest::addColumn<QString>("result");
    using kalmora::Answer;
    // Rows "zwei" and "vier" fail. Yes, given per question, asks twice and keeps going: 3 stored,
    // 2 errors. YesToAll asks once and gives the same result. No ends the import at the first bad
    // row, with only Anton stored and 1 error.
    QTest::newRow("Ja, zweimal") << QList<Answer>{Answer::Yes, Answer::Yes}
                                 << QStringList{u"Anton"_s, u"Cäcilie"_s, u"Emil"_s} << 2
                                 << u"information: 3 Datensätze importiert, dabei Fehler: 2"_s;
    QTest::newRow("Ja, alle") << QList<Answer>{Answer::YesToAll} << QStringList{u"Anton"_s, u"Cäcilie"_s, u"Emil"_s}
                              << 1 << u"information: 3 Datensätze importiert, dabei Fehler: 2"_s;
    QTest::newRow("Nein") << QList<Answer>{Answer::No} << QStringList{u"Anton"_s} << 1
                          << u"information: 1 Datensätze importiert, dabei Fehler: 1"_s;
  }

  void errorQuestion() {
    QFETCH(QList<kalmora::Answer>, answers);
    QFETCH(QStringList, stored);
    QFETCH(int, questions);
    QFETCH(QString, result);
    kalmora::test::RecordingPrompter prompter;
    NumberImport numbers(prompter, prompter,
                         u"Name;Kundennummer\nAnton;1\nBerta;zwei\nCäcilie;3\nDora;vier\nEmil;5\n"_s);
    prompter.answers = answers;
    QVERIFY(numbers.run());

    QCOMPARE(numbers.names(), stored);
    const QStringList asked = prompter.shown.filter(u"confirm: "_s);
    QCOMPARE(asked.size(), questions);
    QVERIFY(asked.front().startsWith(u"confirm: Zeile 3: Der Wert \"zwei\" passt nicht in das Zahlenfeld"_s));
    QCOMPARE(prompter.shown.last(), result);
  }

  void cancelStopsBetweenRows() {
    // "Abbrechen" pressed while the import asks about the second row.
    CancellingPrompter prompter;
    // The questions go to the cancelling prompter; the file choice goes to its recording part.
    NumberImport numbers(prompter, prompter.recorded, u"Name;Kundennummer\nAnton;1\nBerta;zwei\nCäcilie;3\n"_s);
    prompter.wizard = numbers.wizard.get();
    QVERIFY(numbers.run());
    ImportWizard& wizard = *numbers.wizard;

    QVERIFY(wizard.isVisible());
    QCOMPARE(numbers.names(), QStringList{u"Anton"_s});
    QVERIFY(child<QLabel>(wizard, u"lblStatus"_s)->text().contains(u"abgebrochen"_s));
    QCOMPARE(prompter.recorded.shown.last(), u"information: 1 Datensätze importiert, dabei Fehler: 1"_s);
    // Cancelling ends the import without it counting as a failure, and the wizard stays open.
    QVERIFY(!wizard.failure());
  }

  void specificationSavedLoadedDeleted() {
    kalmora::test::OpenedGroup group(kKundenFields, {});
    auto wizard = showWizard(group);
    chooseFile(*wizard, group.prompter, kundenCsv());
    auto* specs = child<QComboBox>(*wizard, u"cboSpezifikation"_s);
    // "Laden" is disabled until a specification exists.
    QVERIFY(!child<QPushButton>(*wizard, u"btnLaden"_s)->isEnabled());

    // The name for the saved specification is asked through the prompter's input, which answers
    // with this text.
    group.prompter.inputs = {u"Kunden aus Excel"_s};
    QTest::mouseClick(child<QPushButton>(*wizard, u"btnSpeichern"_s), Qt::LeftButton);
    QCOMPARE(specs->currentText(), u"Kunden aus Excel"_s);
    const QByteArray saved = kalmora::test::readFile(group.folder.path(u"Import.def"_s));
    // The file holds one bracketed section per specification, with the settings, such as the
    // character set, as key=value lines.
    QVERIFY(saved.contains("[Kunden aus Excel]"));
    QVERIFY(saved.contains("Zeichensatz=Windows-1252"));

    // Another format chosen, then the saved one loaded back.
    auto* format = child<QComboBox>(*wizard, u"cboFormat"_s);
    format->setCurrentIndex(format->findText(u"XML"_s));
    QCOMPARE(wizard->source.spec.format, kalmora::importers::ImportFormat::DelimitedText);  // only a choice counts
    // The delimiter is changed on the spec directly, so the load below can be seen to bring back
    // ';'.
    wizard->source.spec.text.delimiter = u',';
    QTest::mouseClick(child<QPushButton>(*wizard, u"btnLaden"_s), Qt::LeftButton);
    QCOMPARE(format->currentText(), u"Text mit Trennzeichen"_s);
    QCOMPARE(wizard->source.spec.text.delimiter, QChar(u';'));

    // Each delete asks first. The first No keeps the entry and the second Yes removes it, which is
    // why two confirm prompts are expected.
    group.prompter.answers = {kalmora::Answer::No, kalmora::Answer::Yes};
    QTest::mouseClick(child<QPushButton>(*wizard, u"btnLoeschen"_s), Qt::LeftButton);
    QCOMPARE(specs->count(), 1);
    QTest::mouseClick(child<QPushButton>(*wizard, u"btnLoeschen"_s), Qt::LeftButton);
    QCOMPARE(specs->count(), 0);
    QVERIFY(!kalmora::test::readFile(group.folder.path(u"Import.def"_s)).contains("[Kunden aus Excel]"));
    QCOMPARE(group.prompter.shown.filter(u"confirm: "_s).size(), 2);
  }

  void brokenFileShowsErrorOnPage_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("message");
    // An unclosed quote, a file with only the start of a zip header, and a file never written.
    // Only the first two get as far as the format page.
    QTest::newRow("Anführungszeichen offen") << u"offen.csv"_s << QByteArray("Name;Ort\n\"Anton;Bonn\nBerta;Köln\n")
                                             << int(ImportWizard::FormatPageId) << u"offen.csv"_s;
    QTest::newRow("kein Zip") << u"kaputt.xlsx"_s << QByteArray("PK\x03\x04 nur der Anfang")
                              << int(ImportWizard::FormatPageId) << u"kaputt.xlsx"_s;
    QTest::newRow("fehlende Datei") << u"fehlt.csv"_s << QByteArray() << int(ImportWizard::SourcePageId)
                                    << u"fehlt.csv"_s;
  }

  void brokenFileShowsErrorOnPage() {
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(int, page);
    QFETCH(QString, message);
    kalmora::test::OpenedGroup group({}, {});
    const QString path = group.folder.path(name);
    // The empty content of the last row means no file is created, so the path does not exist.
    if (!content.isEmpty()) kalmora::test::writeFile(path, content);
    auto wizard = showWizard(group);
    chooseFile(*wizard, group.prompter, path);
    // A missing file is reported on the source page already, so Next is only pressed where the
    // error belongs to the format page.
    if (page == ImportWizard::FormatPageId) clickNext(*wizard);
    QCOMPARE(wizard->currentId(), page);

    const QLabel* error = wizard->currentPage()->findChild<QLabel*>(u"lblFehler"_s);
    QVERIFY(error && error->isVisible());
    QVERIFY2(error->text().contains(message), qPrintable(error->text()));
    QVERIFY(!wizard->button(QWizard::NextButton)->isEnabled());
  }

  void commandFunctionPausesAndRemembers() {
    kalmora::test::OpenedGroup group(kKundenFields, {});
    int resets = 0;
    // Counts reset notices from the table while the wizard imports, showing that the view was told
    // of the changed records.
    const int view = group.table.attachView([&](const kalmora::tablestore::ViewChange& change) {
      if (change.kind == kalmora::tablestore::ViewChange::Kind::Reset) ++resets;
    });
    // The wizard is driven through its pages from inside its modal run, which runImportWizard
    // starts without a parent widget.
    kalmora::test::answerNextModal<ImportWizard>([&](ImportWizard* wizard) {
      chooseFile(*wizard, group.prompter, kundenCsv());
      clickNext(*wizard);
      clickNext(*wizard);
      clickNext(*wizard);
      QTest::mouseClick(wizard->button(QWizard::CommitButton), Qt::LeftButton);
      QTRY_VERIFY(wizard->button(QWizard::FinishButton)->isEnabled());
      QTest::mouseClick(wizard->button(QWizard::FinishButton), Qt::LeftButton);
    });
    kalmora::runImportWizard(nullptr, group.prompter, group.table, group.hooks, group.folder.dir(), group.folder.dir());
    // Detached before the checks, so the counter is not touched after this scope.
    group.table.detachView(view);
    QCOMPARE(group.table.recordCount(), 20);
    QVERIFY(resets > 0);
    // Imported records are not checked: the hooks were paused.
    QCOMPARE(group.prompter.shown, QStringList{u"information: 20 Datensätze importiert, dabei Fehler: 0"_s});

    // The next wizard of the session starts where the last import was.
    QString startPath;
    // Reading the field and rejecting right away checks only the remembered start path; the
    // unchanged record count shows that rejecting imports nothing.
    kalmora::test::answerNextModal<ImportWizard>([&](ImportWizard* wizard) {
      startPath = child<QLineEdit>(*wizard, u"txtDatei"_s)->text();
      wizard->reject();
    });
    kalmora::runImportWizard(nullptr, group.prompter, group.table, group.hooks, group.folder.dir(), group.folder.dir());
    QCOMPARE(startPath, kundenCsv());
    QCOMPARE(group.table.recordCount(), 20);
  }
};

QTEST_MAIN(ImportWizardTest)
#include "ImportWizardTest.moc"
