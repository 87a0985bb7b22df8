/*
 * Tests the recipient filter dialog against a five-record group table: conditions entered through
 * the dialog's own controls (prompt line, combo boxes, typed values and Alt accelerators) build
 * the filter text shown in txtFilter, and OK applies that text to the table through GroupFilter.
 * The Group fixture creates the group in a temporary folder, opens it and wraps it in a
 * GroupFilter, while its prompter records every message and answers the save and open dialogs.
 * Lookup helpers find controls by object name and stop the run with qFatal when one is missing, so
 * a renamed control fails loudly. whenShown queues a script on the event loop so that
 * FilterBuilder::run, which blocks in the modal dialog, can be driven from inside it. Other slots
 * cover saving and loading filter files, refused texts, keyboard and screen-reader access, and
 * GroupFilter's switching between views.
 */
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <functional>

#include "Groups.h"
#include "MessageViewPrompter.h"
#include "TestFiles.h"
#include "TypeText.h"
#include "core/filterbuilder/ConditionText.h"
#include "core/platform/errors.h"
#include "core/tablestore/Table.h"
#include "ui/filterbuilder/ConditionList.h"
#include "ui/filterbuilder/ConditionRowEditor.h"
#include "ui/filterbuilder/FilterBuilder.h"
#include "ui/filterbuilder/FilterDialog.h"
#include "ui/filterbuilder/GroupFilter.h"

using namespace Qt::Literals::StringLiterals;
using kalmora::ConditionList;
using kalmora::FilterDialog;
using kalmora::GroupFilter;
using kalmora::filterbuilder::ConditionRow;
using kalmora::filterbuilder::Connector;
using kalmora::filterbuilder::RowOperator;

namespace {

// A group "Kunden" with the user field "Ort", open in a table, and a prompter that records.
struct Group {
  // Members are initialised in declaration order: folder exists before the group files are made in
  // it, and table is constructed before filter, which takes it by reference.
  kalmora::test::TempFolder folder;
  kalmora::tablestore::Table table;
  kalmora::test::MessageViewPrompter prompter;
  GroupFilter filter{table};

  Group() {
    // A null ort leaves the field out of the record. "Dieter?" is therefore the one record with an
    // empty Ort, the only match for "ist leer".
    const auto record = [](const QString& name, const QVariant& ort, bool selected) {
      QVariantMap map{{u"Name"_s, name}, {u"EMail Adresse"_s, u"x@example.org"_s}, {u"Selektiert"_s, selected}};
      if (!ort.isNull()) map.insert(u"Ort"_s, ort);
      return map;
    };
    table.setTableName(kalmora::test::makeGroup(
        folder.dir(), u"Kunden"_s, {u"Ort"_s},
        {record(u"Anna Müller"_s, u"Bonn"_s, true), record(u"bernd Schulz"_s, u"köln"_s, false),
         record(u"Carla Stern*"_s, u"BONN"_s, false), record(u"Dieter?"_s, QVariant(), true),
         record(u"Eva O'Neil"_s, u"Berlin"_s, false)}));
    table.open();
  }

  // The names of the records the table shows.
  QStringList names() const {
    QStringList result;
    // Column 2 of each row is read as the name, in the order the table currently shows its
    // records.
    for (int row = 0; row < table.recordCount(); ++row) result.append(table.rowValues(row).value(2).toString());
    return result;
  }
};

// All five names in table order: what the table shows with no filter active.
const QStringList kEveryone{u"Anna Müller"_s, u"bernd Schulz"_s, u"Carla Stern*"_s, u"Dieter?"_s, u"Eva O'Neil"_s};

template <typename T = QWidget>
T* child(QObject* parent, const QString& name) {
  T* widget = parent->findChild<T*>(name);
  if (!widget) qFatal("no control %s", qPrintable(name));
  return widget;
}

// The dialog holds its conditions in one ConditionList, and the first one found is used.
ConditionList* conditions(FilterDialog& dialog) { return dialog.findChild<ConditionList*>(); }

template <typename T>
T* control(FilterDialog& dialog, int row, const QString& name) {
  // Controls of a row are looked up inside that row's own editor, since every row reuses the same
  // object names.
  kalmora::ConditionRowEditor* editor = conditions(dialog)->editor(row);
  if (!editor) qFatal("no row %d", row);
  return child<T>(editor, name);
}

QString shownText(FilterDialog& dialog) { return child<QPlainTextEdit>(&dialog, u"txtFilter"_s)->toPlainText(); }

// The focus moves to the box before its index changes, as a user's choice would. An item missing
// from the box stops the run.
void choose(QComboBox* box, const QString& item) {
  const int index = box->findText(item);
  if (index < 0) qFatal("no item %s", qPrintable(item));
  box->setFocus();
  box->setCurrentIndex(index);
}

void press(QWidget* window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  // Keys go to the focused widget, falling back to the window when nothing has focus yet.
  QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : window;
  QTest::keyClick(target, key, modifiers);
}

// Alt and the key; a button's accelerator clicks it when its pressed look has shown.
void accelerator(FilterDialog& dialog, Qt::Key key) {
  press(&dialog, key, Qt::AltModifier);
  const QList<QPushButton*> buttons = dialog.findChildren<QPushButton*>();
  // QTRY_VERIFY keeps the event loop running until no button is shown pressed, so the
  // accelerator's click has finished before the next step reads the dialog.
  QTRY_VERIFY(std::none_of(buttons.begin(), buttons.end(), [](QPushButton* button) { return button->isDown(); }));
}

// One condition as the user enters it: the connector, whether it is indented under the row
// above, field, comparison and value.
struct Entry {
  QString connector;  // "und" / "oder"; ignored on the first row
  bool indented = false;
  QString field;
  QString op;
  QString value;
};

// Adds the condition through the dialog's controls: the prompt line by keyboard, the choices in
// the combo boxes, the value typed, the indent by its accelerator.
void enter(FilterDialog& dialog, const Entry& entry) {
  ConditionList* list = conditions(dialog);
  // The new row's index equals the current row count, because a row is appended at the end.
  const int row = int(list->rows().size());
  list->promptLine()->setFocus();
  // Space on the prompt line adds a row. The check confirms that exactly one was added.
  press(&dialog, Qt::Key_Space);
  QCOMPARE(list->rows().size(), row + 1);
  // The first row has no connector box to choose in.
  if (row > 0) choose(control<QComboBox>(dialog, row, u"cbxVerknuepfung"_s), entry.connector);
  choose(control<QComboBox>(dialog, row, u"cbxFeld"_s), entry.field);
  choose(control<QComboBox>(dialog, row, u"cbxVergleich"_s), entry.op);
  auto* value = control<QLineEdit>(dialog, row, u"txtWert"_s);
  // The value box is hidden for comparisons that take no value, such as "ist leer", so nothing is
  // typed for them.
  if (value->isVisible()) {
    value->setFocus();
    kalmora::test::typeText(value, entry.value);
  }
  // Alt+E indents the row just added under the row above it.
  if (entry.indented) accelerator(dialog, Qt::Key_E);
}

void showAndWait(QWidget& dialog) {
  dialog.show();
  if (!QTest::qWaitForWindowActive(&dialog)) qFatal("the dialog did not become active");
}

// Runs the script on the modal filter dialog as soon as it shows; a dialog a failed check left
// open is closed, so the test reports instead of hanging.
void whenShown(std::function<void(FilterDialog&)> script) {
  // A zero-delay timer fires only once the caller has entered the dialog's modal loop, which is
  // when the dialog is the active modal widget.
  QTimer::singleShot(0, [script] {
    QPointer<FilterDialog> dialog = qobject_cast<FilterDialog*>(QApplication::activeModalWidget());
    if (!dialog) qFatal("the filter dialog did not show");
    if (!QTest::qWaitForWindowActive(dialog)) qFatal("the dialog did not become active");
    script(*dialog);
    // QPointer turns null if the script's actions deleted the dialog. Only a dialog still alive
    // and shown is rejected, which ends the modal loop so the test can report.
    if (dialog && dialog->isVisible()) dialog->reject();
  });
}

// What a screen reader is told.
QString accessibleName(QWidget* widget) {
  // A widget may have no accessibility interface, and then the text is empty.
  QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
  return face ? face->text(QAccessible::Name) : QString();
}
QString accessibleDescription(QWidget* widget) {
  QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
  return face ? face->text(QAccessible::Description) : QString();
}

}  // namespace

// Lets QList<Entry> serve as the type of a QTest data column.
Q_DECLARE_METATYPE(QList<Entry>)

class FilterBuilderTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void dialogCarriesCaptionPromptAndHelp() {
    Group group;
    FilterDialog dialog(group.filter, group.prompter);
    QList<int> topics;
    // The handler records every help topic the dialog asks for, so both the key and the button can
    // be checked.
    dialog.setHelpHandler([&topics](int topic) { topics.append(topic); });
    showAndWait(dialog);
    QCOMPARE(dialog.windowTitle(), u"Empfänger filtern"_s);
    QVERIFY(dialog.isModal());
    QCOMPARE(dialog.property("helpNumber").toInt(), 3600);
    QCOMPARE(conditions(dialog)->promptLine()->text(), u"<Diese Zeile klicken für neue Bedingung>"_s);
    QCOMPARE(conditions(dialog)->rows().size(), 0);

    // Every caption is German and carries its accelerator.
    QStringList captions;
    for (auto* button : dialog.findChildren<QPushButton*>()) captions.append(button->text());
    for (auto* label : dialog.findChildren<QLabel*>()) captions.append(label->text());
    captions.sort();
    QStringList expected{
        u"&Ausrücken"_s, u"&Bedingungen:"_s,   u"&Einrücken"_s,  u"&Hilfe"_s,
        u"&Löschen"_s,   u"&Neue Bedingung"_s, u"&Speichern…"_s, u"<Diese Zeile klicken für neue Bedingung>"_s,
        u"Abbrechen"_s,  u"Filte&rtext:"_s,    u"La&den…"_s,     u"OK"_s};
    expected.sort();
    QCOMPARE(captions, expected);

    // F1 and the btnHilfe button must each ask for topic 3600, the dialog's helpNumber.
    press(&dialog, Qt::Key_F1);
    QTest::mouseClick(child(&dialog, u"btnHilfe"_s), Qt::LeftButton);
    QCOMPARE(topics, (QList<int>{3600, 3600}));
    // Operators of a text field, in German.
    enter(dialog, {{}, false, u"Name"_s, u"gleich"_s, {}});
    QStringList operators;
    auto* op = control<QComboBox>(dialog, 0, u"cbxVergleich"_s);
    for (int i = 0; i < op->count(); ++i) operators.append(op->itemText(i));
    QCOMPARE(operators, (QStringList{u"gleich"_s, u"ungleich"_s, u"kleiner"_s, u"größer"_s, u"kleiner gleich"_s,
                                     u"größer gleich"_s, u"enthält"_s, u"enthält nicht"_s, u"beginnt mit"_s,
                                     u"endet mit"_s, u"entspricht Muster"_s, u"ist leer"_s, u"ist nicht leer"_s}));
    // A Yes/No field offers only what it can answer.
    choose(control<QComboBox>(dialog, 0, u"cbxFeld"_s), u"Selektiert"_s);
    QCOMPARE(op->count(), 4);
  }

  void conditionsFilterTheGroupWithoutRegardToCase_data() {
    QTest::addColumn<QList<Entry>>("entries");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("names");
    // Every entry uses "und" unless it says otherwise. The first row ignores its connector.
    const auto row = [](const QString& field, const QString& op, const QString& value) {
      return Entry{u"und"_s, false, field, op, value};
    };
    QTest::newRow("gleich") << QList<Entry>{row(u"Ort"_s, u"gleich"_s, u"bonn"_s)} << u"Ort = 'bonn'"_s
                            << QStringList{u"Anna Müller"_s, u"Carla Stern*"_s};
    QTest::newRow("gleich, umlaut") << QList<Entry>{row(u"Ort"_s, u"gleich"_s, u"KÖLN"_s)} << u"Ort = 'KÖLN'"_s
                                    << QStringList{u"bernd Schulz"_s};
    QTest::newRow("ungleich") << QList<Entry>{row(u"Ort"_s, u"ungleich"_s, u"BONN"_s)} << u"Ort <> 'BONN'"_s
                              << QStringList{u"bernd Schulz"_s, u"Eva O'Neil"_s};
    QTest::newRow("enthält") << QList<Entry>{row(u"Name"_s, u"enthält"_s, u"MÜLLER"_s)} << u"Name LIKE '*MÜLLER*'"_s
                             << QStringList{u"Anna Müller"_s};
    QTest::newRow("enthält nicht") << QList<Entry>{row(u"Name"_s, u"enthält nicht"_s, u"A"_s)}
                                   << u"Name NOT LIKE '*A*'"_s << QStringList{u"bernd Schulz"_s, u"Dieter?"_s};
    // A wildcard character in a value is escaped as [*] or [?] so it matches only itself. "Carla
    // Stern*" is the one name ending in a literal star.
    QTest::newRow("endet mit a star") << QList<Entry>{row(u"Name"_s, u"endet mit"_s, u"*"_s)} << u"Name LIKE '*[*]'"_s
                                      << QStringList{u"Carla Stern*"_s};
    QTest::newRow("enthält a question mark")
        << QList<Entry>{row(u"Name"_s, u"enthält"_s, u"?"_s)} << u"Name LIKE '*[?]*'"_s << QStringList{u"Dieter?"_s};
    // A quote in the value is doubled inside the quoted text, and matching still ignores case:
    // "eva o'" finds "Eva O'Neil".
    QTest::newRow("beginnt mit a quote") << QList<Entry>{row(u"Name"_s, u"beginnt mit"_s, u"eva o'"_s)}
                                         << u"Name LIKE 'eva o''*'"_s << QStringList{u"Eva O'Neil"_s};
    QTest::newRow("entspricht Muster") << QList<Entry>{row(u"Name"_s, u"entspricht Muster"_s, u"?ERND*"_s)}
                                       << u"Name LIKE '?ERND*'"_s << QStringList{u"bernd Schulz"_s};
    QTest::newRow("ist leer") << QList<Entry>{row(u"Ort"_s, u"ist leer"_s, {})} << u"Ort IS NULL"_s
                              << QStringList{u"Dieter?"_s};
    QTest::newRow("ist nicht leer") << QList<Entry>{row(u"Ort"_s, u"ist nicht leer"_s, {})} << u"Ort IS NOT NULL"_s
                                    << QStringList{u"Anna Müller"_s, u"bernd Schulz"_s, u"Carla Stern*"_s,
                                                   u"Eva O'Neil"_s};
    // A number field's value is written without quotes.
    QTest::newRow("number") << QList<Entry>{row(u"LfdNr"_s, u"größer"_s, u"3"_s)} << u"LfdNr > 3"_s
                            << QStringList{u"Dieter?"_s, u"Eva O'Neil"_s};
    QTest::newRow("yes/no") << QList<Entry>{row(u"Selektiert"_s, u"gleich"_s, u"wahr"_s)} << u"Selektiert = 'wahr'"_s
                            << QStringList{u"Anna Müller"_s, u"Dieter?"_s};
    QTest::newRow("kleiner gleich") << QList<Entry>{row(u"Name"_s, u"kleiner gleich"_s, u"BERND SCHULZ"_s)}
                                    << u"Name <= 'BERND SCHULZ'"_s << QStringList{u"Anna Müller"_s, u"bernd Schulz"_s};
    // With no indent the text has no parentheses, and AND binds before OR. Worked example: Ort
    // bonn (Anna, Carla) OR (Ort köln AND name starting with B: bernd) gives three names.
    QTest::newRow("und before oder") << QList<Entry>{row(u"Ort"_s, u"gleich"_s, u"bonn"_s),
                                                     {u"oder"_s, false, u"Ort"_s, u"gleich"_s, u"köln"_s},
                                                     row(u"Name"_s, u"beginnt mit"_s, u"B"_s)}
                                     << u"Ort = 'bonn' OR Ort = 'köln' AND Name LIKE 'B*'"_s
                                     << QStringList{u"Anna Müller"_s, u"bernd Schulz"_s, u"Carla Stern*"_s};
    // The indented "oder" row joins the row above in parentheses: (bonn OR köln) AND B* leaves
    // only "bernd Schulz", since Anna and Carla start with other letters.
    QTest::newRow("indented oder groups with the row above")
        << QList<Entry>{row(u"Ort"_s, u"gleich"_s, u"bonn"_s),
                        {u"oder"_s, true, u"Ort"_s, u"gleich"_s, u"köln"_s},
                        row(u"Name"_s, u"beginnt mit"_s, u"B"_s)}
        << u"(Ort = 'bonn' OR Ort = 'köln') AND Name LIKE 'B*'"_s << QStringList{u"bernd Schulz"_s};
    // Indenting the third row groups it with the second, not the first. The name must contain e
    // and Ort must be empty or berlin, which gives Dieter? (empty Ort) and Eva O'Neil.
    QTest::newRow("indented under a later row")
        << QList<Entry>{row(u"Name"_s, u"enthält"_s, u"e"_s),
                        row(u"Ort"_s, u"ist leer"_s, {}),
                        {u"oder"_s, true, u"Ort"_s, u"gleich"_s, u"berlin"_s}}
        << u"Name LIKE '*e*' AND (Ort IS NULL OR Ort = 'berlin')"_s << QStringList{u"Dieter?"_s, u"Eva O'Neil"_s};
  }
  void conditionsFilterTheGroupWithoutRegardToCase() {
    QFETCH(QList<Entry>, entries);
    QFETCH(QString, text);
    QFETCH(QStringList, names);
    Group group;
    FilterDialog dialog(group.filter, group.prompter);
    showAndWait(dialog);
    for (const Entry& entry : entries) enter(dialog, entry);
    QCOMPARE(shownText(dialog), text);
    // Return triggers OK, which applies the text and closes the dialog.
    press(&dialog, Qt::Key_Return);  // Enter is OK

    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(group.prompter.shown, QStringList{});
    // The table's filter is exactly the text the dialog showed, and no message was raised on the
    // way.
    QCOMPARE(group.table.filter(), text);
    QVERIFY(group.table.filtered());
    QVERIFY(group.filter.conditionActive());
    QCOMPARE(group.names(), names);
  }

  void refusedConditionShowsTheMessageAndAppliesNothing_data() {
    QTest::addColumn<Entry>("entry");
    QTest::addColumn<QString>("message");
    // Worked position: the full text is "Ort = 'bonn' AND LfdNr = abc". The first 25 characters
    // come before abc, so the error points at 26.
    QTest::newRow("number field") << Entry{u"und"_s, false, u"LfdNr"_s, u"gleich"_s, u"abc"_s}
                                  << u"Fehler im Filter an Position 26: Das Feld \"LfdNr\" ist ein Zahlenfeld; 'abc' "
                                     "ist keine ganze Zahl."_s;
    // Worked position: "Ort = 'bonn' OR Selektiert <> " is 30 characters long, so the quoted value
    // starts at 31.
    QTest::newRow("yes/no field") << Entry{u"oder"_s, false, u"Selektiert"_s, u"ungleich"_s, u"vielleicht"_s}
                                  << u"Fehler im Filter an Position 31: Das Feld \"Selektiert\" ist ein Ja/Nein-Feld; "
                                     "erlaubt sind 'true', 'false', 'Wahr' und 'Falsch'."_s;
  }
  void refusedConditionShowsTheMessageAndAppliesNothing() {
    QFETCH(Entry, entry);
    QFETCH(QString, message);
    Group group;
    // A held condition makes the dialog open with one row. The refused entry is added as the
    // second row and combined with it.
    group.filter.apply(u"Ort = 'bonn'"_s);
    FilterDialog dialog(group.filter, group.prompter);
    showAndWait(dialog);
    QCOMPARE(shownText(dialog), u"Ort = 'bonn'"_s);  // the held condition
    enter(dialog, entry);
    QTest::mouseClick(child(&dialog, u"btnOK"_s), Qt::LeftButton);

    QCOMPARE(group.prompter.shown, QStringList{u"error: "_s + message});
    // After a refused OK the dialog stays open, and the table keeps its earlier filter, condition
    // and rows.
    QVERIFY(dialog.isVisible());
    QCOMPARE(group.table.filter(), u"Ort = 'bonn'"_s);
    QVERIFY(group.table.filtered());
    QCOMPARE(group.filter.condition(), u"Ort = 'bonn'"_s);
    QCOMPARE(group.names(), (QStringList{u"Anna Müller"_s, u"Carla Stern*"_s}));
  }

  void savedConditionLoadsBack() {
    Group group;
    FilterDialog dialog(group.filter, group.prompter);
    showAndWait(dialog);
    enter(dialog, {{}, false, u"Ort"_s, u"gleich"_s, u"bonn"_s});
    enter(dialog, {u"oder"_s, true, u"Ort"_s, u"gleich"_s, u"köln"_s});
    // The value mixes a star, a quote and a question mark, so the file has to round-trip every
    // escape: "*[*]''[?]*".
    enter(dialog, {u"und"_s, false, u"Name"_s, u"enthält"_s, u"*'?"_s});
    const QList<ConditionRow> rows = conditions(dialog)->rows();
    const QString text = shownText(dialog);
    QCOMPARE(text, u"(Ort = 'bonn' OR Ort = 'köln') AND Name LIKE '*[*]''[?]*'"_s);

    const QString path = group.folder.path(u"Bonn oder Köln.flt"_s);
    // The prompter answers the next save dialog with this path. Alt+S opens that dialog.
    group.prompter.saveAnswers = {path};
    accelerator(dialog, Qt::Key_S);
    QCOMPARE(group.prompter.saveDialogs.size(), 1);
    const auto& save = group.prompter.saveDialogs.front();
    // The file-type filter uses the "description|pattern" form, with "flt" as the default
    // extension and confirmation before overwriting.
    QCOMPARE(save.filter, u"Filterbedingungen (*.flt)|*.flt"_s);
    QCOMPARE(save.defaultExtension, u"flt"_s);
    QVERIFY(save.confirmOverwrite);
    QCOMPARE(save.folder, group.table.folder());
    // One line of Windows-1252 text with CR LF.
    QCOMPARE(kalmora::test::readFile(path),
             QByteArray("(Ort = 'bonn' OR Ort = 'k\xF6ln') AND Name LIKE '*[*]''[?]*'\r\n"));

    // Alt+L deletes one row per press, so pressing once for each saved row empties the list and
    // the filter text.
    for (int i = 0; i < rows.size(); ++i) accelerator(dialog, Qt::Key_L);
    QCOMPARE(conditions(dialog)->rows().size(), 0);
    QCOMPARE(shownText(dialog), QString());

    // Alt+D loads the file. The open dialog starts in the group's folder, and the rows come back
    // equal to those saved, indents included.
    group.prompter.openAnswers = {path};
    accelerator(dialog, Qt::Key_D);
    QCOMPARE(group.prompter.openDialogs.front().folder, group.folder.dir());
    QCOMPARE(conditions(dialog)->rows(), rows);
    QCOMPARE(shownText(dialog), text);
    // The third row's value box shows the value unescaped, just as it was typed.
    QCOMPARE(control<QLineEdit>(dialog, 2, u"txtWert"_s)->text(), u"*'?"_s);
    QCOMPARE(group.prompter.shown, QStringList{});
  }

  void loadRefusalsShowTheMessageAndKeepTheRows_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("message");
    // Position 7 is the opening quote, right after "Ort = ", which is 6 characters.
    QTest::newRow("open quote") << QByteArray("Ort = 'Bonn\r\n")
                                << u"Fehler im Filter an Position 7: Der Wert ab hier ist nicht mit ' abgeschlossen."_s;
    // "Ort = 'Bonn' OR " is 16 characters long, so the unknown field starts at 17.
    QTest::newRow("unknown field") << QByteArray("Ort = 'Bonn' OR Stadt = 'Bonn'\r\n")
                                   << u"Fehler im Filter an Position 17: Ein Feld \"Stadt\" gibt es in dieser Gruppe "
                                      "nicht."_s;
    QTest::newRow("NOT") << QByteArray("NOT Ort = 'Bonn'\r\n")
                         << u"Fehler im Filter an Position 1: NOT lässt sich in Zeilen nicht zeigen."_s;
  }
  void loadRefusalsShowTheMessageAndKeepTheRows() {
    QFETCH(QByteArray, content);
    QFETCH(QString, message);
    Group group;
    FilterDialog dialog(group.filter, group.prompter);
    showAndWait(dialog);
    enter(dialog, {{}, false, u"Name"_s, u"gleich"_s, u"Anna"_s});
    const QString path = group.folder.path(u"kaputt.flt"_s);
    kalmora::test::writeFile(path, content);
    // The first answer is the broken file. The second names a file that was never written, so the
    // second load must fail on reading.
    group.prompter.openAnswers = {path, group.folder.path(u"fehlt.flt"_s)};
    QTest::mouseClick(child(&dialog, u"btnLaden"_s), Qt::LeftButton);
    QCOMPARE(group.prompter.shown, QStringList{u"error: "_s + message});
    // A refused load keeps the rows that were there before it.
    QCOMPARE(shownText(dialog), u"Name = 'Anna'"_s);
    // A file that cannot be read says so, too.
    QTest::mouseClick(child(&dialog, u"btnLaden"_s), Qt::LeftButton);
    QCOMPARE(group.prompter.shown.size(), 2);
    QVERIFY(group.prompter.shown.last().startsWith(u"error: Die Datei \""_s));
    QCOMPARE(shownText(dialog), u"Name = 'Anna'"_s);
  }

  // FilterBuilder::run: what the window sees after the dialog closed in each way.
  void runEndsWithTheTableAsTheDialogLeftIt_data() {
    // heldBefore applies "Ort = 'bonn'" before run. close picks how the dialog ends. deleteRows
    // empties the rows instead of adding one. result is what run returns, and the last two columns
    // are the table afterwards.
    QTest::addColumn<bool>("heldBefore");
    QTest::addColumn<QString>("close");  // "OK", "Abbrechen", "Escape"
    QTest::addColumn<bool>("deleteRows");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QString>("filterAfter");
    QTest::addColumn<bool>("filteredAfter");
    QTest::newRow("cancel keeps the condition") << true << u"Abbrechen"_s << false << true << u"Ort = 'bonn'"_s << true;
    QTest::newRow("Escape keeps the condition") << true << u"Escape"_s << true << true << u"Ort = 'bonn'"_s << true;
    // Without a held condition, cancelling returns false and leaves the table unfiltered.
    QTest::newRow("cancel keeps no filter") << false << u"Escape"_s << false << false << QString() << false;
    // OK with every row deleted returns false and removes the filter, along with the condition
    // that was held.
    QTest::newRow("OK without rows removes the filter") << true << u"OK"_s << true << false << QString() << false;
    QTest::newRow("OK with rows filters") << false << u"OK"_s << false << true << u"Name LIKE '*e*'"_s << true;
  }
  void runEndsWithTheTableAsTheDialogLeftIt() {
    QFETCH(bool, heldBefore);
    QFETCH(QString, close);
    QFETCH(bool, deleteRows);
    QFETCH(bool, result);
    QFETCH(QString, filterAfter);
    QFETCH(bool, filteredAfter);
    Group group;
    kalmora::FilterBuilder builder(group.table, group.prompter);
    // The condition is applied before run, so the dialog opens with it as a row.
    if (heldBefore) builder.filter().apply(u"Ort = 'bonn'"_s);
    // The script is queued before run blocks in the modal dialog. It runs inside that dialog's
    // loop.
    whenShown([&](FilterDialog& dialog) {
      if (deleteRows) {
        while (!conditions(dialog)->rows().isEmpty()) conditions(dialog)->deleteCurrent();
      } else {
        enter(dialog, {u"oder"_s, false, u"Name"_s, u"enthält"_s, u"e"_s});
      }
      if (close == u"OK"_s) QTest::mouseClick(child(&dialog, u"btnOK"_s), Qt::LeftButton);
      if (close == u"Abbrechen"_s) QTest::mouseClick(child(&dialog, u"btnAbbrechen"_s), Qt::LeftButton);
      if (close == u"Escape"_s) press(&dialog, Qt::Key_Escape);
      QVERIFY(!dialog.isVisible());
    });
    QCOMPARE(builder.run(nullptr), result);
    QCOMPARE(group.table.filter(), filterAfter);
    QCOMPARE(group.table.filtered(), filteredAfter);
    // A condition is held exactly when the table ends up with a non-empty filter.
    QCOMPARE(builder.filter().holdsCondition(), !filterAfter.isEmpty());
    QCOMPARE(group.prompter.shown, QStringList{});
  }

  // The whole dialog by keyboard: the prompt line, combo boxes by arrow keys, typing, the
  // accelerators, Enter for OK; Tab walks the controls in reading order, each with a name of its own.
  void keyboardAloneBuildsAndAppliesACondition() {
    Group group;
    FilterDialog dialog(group.filter, group.prompter);
    showAndWait(dialog);
    // The dialog opens with the focus on the prompt line, so Space alone starts a condition.
    QCOMPARE(QApplication::focusWidget(), conditions(dialog)->promptLine());
    press(&dialog, Qt::Key_Space);  // a new condition on "Name", the first text field
    auto* field = control<QComboBox>(dialog, 0, u"cbxFeld"_s);
    QCOMPARE(QApplication::focusWidget(), field);
    QCOMPARE(field->currentText(), u"Name"_s);
    // End selects the last field in the field box.
    press(&dialog, Qt::Key_End);  // "Ort", the last field
    press(&dialog, Qt::Key_Tab);  // "gleich"
    press(&dialog, Qt::Key_Tab);
    kalmora::test::typeText(QApplication::focusWidget(), u"bonn"_s);
    // Alt+N adds a row after the current one, on the same field, and focuses its field box.
    accelerator(dialog, Qt::Key_N);  // a new condition after it, on its field
    QCOMPARE(QApplication::focusWidget(), control<QComboBox>(dialog, 1, u"cbxFeld"_s));
    press(&dialog, Qt::Key_Tab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), control<QComboBox>(dialog, 1, u"cbxVerknuepfung"_s));
    press(&dialog, Qt::Key_Down);  // "oder"
    // From the connector, Tab goes to field, comparison and value, so three presses reach the
    // value box.
    for (int i = 0; i < 3; ++i) press(&dialog, Qt::Key_Tab);
    kalmora::test::typeText(QApplication::focusWidget(), u"KÖLN"_s);
    accelerator(dialog, Qt::Key_E);
    accelerator(dialog, Qt::Key_N);
    accelerator(dialog, Qt::Key_A);  // the new row, indented like the one above, out again
    press(&dialog, Qt::Key_Up);
    press(&dialog, Qt::Key_Up);  // "Name"
    press(&dialog, Qt::Key_Tab);
    for (int i = 0; i < 8; ++i) press(&dialog, Qt::Key_Down);  // "beginnt mit"
    press(&dialog, Qt::Key_Tab);
    kalmora::test::typeText(QApplication::focusWidget(), u"b"_s);
    QCOMPARE(shownText(dialog), u"(Ort = 'bonn' OR Ort = 'KÖLN') AND Name LIKE 'b*'"_s);

    // Tab from the first control visits every control once, in reading order.
    QList<QWidget*> expected;
    // Only the visible controls are expected. Hidden ones, such as the first row's connector, are
    // skipped by Tab.
    for (QWidget* widget : conditions(dialog)->controls()) {
      if (widget->isVisible()) expected.append(widget);
    }
    // While the focus walks the buttons the last row is the current one: it can be indented, not outdented.
    for (const QString& name : {u"btnNeu"_s, u"btnLoeschen"_s, u"btnEinruecken"_s, u"btnLaden"_s, u"btnSpeichern"_s,
                                u"txtFilter"_s, u"btnOK"_s, u"btnAbbrechen"_s, u"btnHilfe"_s}) {
      expected.append(child(&dialog, name));
    }
    QCOMPARE(expected.size(), 3 + 4 + 4 + 1 + 9);  // the first row has no connector
    expected.front()->setFocus();
    QList<QWidget*> visited;
    QStringList names;
    // Tab is pressed exactly once for each expected control. The focus must then wrap round to the
    // first control.
    for (int i = 0; i < expected.size(); ++i) {
      visited.append(QApplication::focusWidget());
      // A button's caption is its name; a combo box, which tells its current item as its name,
      // names itself in its description.
      QWidget* widget = QApplication::focusWidget();
      names.append(widget->accessibleName().isEmpty() ? accessibleName(widget) : widget->accessibleName());
      if (qobject_cast<QComboBox*>(widget)) QVERIFY(accessibleDescription(widget).startsWith(names.last()));
      press(&dialog, Qt::Key_Tab);
    }
    QCOMPARE(visited, expected);
    QCOMPARE(QApplication::focusWidget(), expected.front());
    // No focused control may be nameless, and no two may share a name.
    QVERIFY(!names.contains(QString()));
    QCOMPARE(QSet<QString>(names.begin(), names.end()).size(), names.size());
    QCOMPARE(names.mid(0, 4), (QStringList{u"Feld der Bedingung 1"_s, u"Vergleich der Bedingung 1"_s,
                                           u"Wert der Bedingung 1"_s, u"Verknüpfung der Bedingung 2"_s}));

    // Return applies (bonn OR KÖLN) AND Name LIKE 'b*', which leaves only "bernd Schulz".
    press(&dialog, Qt::Key_Return);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(group.names(), QStringList{u"bernd Schulz"_s});
  }

  void deleteAndIndentWorkOnTheCurrentRow() {
    Group group;
    FilterDialog dialog(group.filter, group.prompter);
    showAndWait(dialog);
    // Three rows on Ort, joined by "oder", give an unindented starting point.
    for (const QString& value : {u"A"_s, u"B"_s, u"C"_s})
      enter(dialog, {u"oder"_s, false, u"Ort"_s, u"gleich"_s, value});
    ConditionList* list = conditions(dialog);
    auto* indent = child<QPushButton>(&dialog, u"btnEinruecken"_s);
    auto* outdent = child<QPushButton>(&dialog, u"btnAusruecken"_s);

    list->setCurrentRow(0);  // the first row cannot be indented
    // The first row has no row above it, so it can be neither indented nor outdented.
    QVERIFY(!indent->isEnabled());
    QVERIFY(!outdent->isEnabled());
    list->setCurrentRow(2);
    QTest::mouseClick(indent, Qt::LeftButton);
    // After one indent, row 3 sits a single level under row 2. That is the limit, so indent is
    // disabled.
    QVERIFY(!indent->isEnabled());  // one level under the row above at most
    QCOMPARE(shownText(dialog), u"Ort = 'A' OR (Ort = 'B' OR Ort = 'C')"_s);
    // Changing row 2's connector to "und" changes the operator in front of the parenthesised
    // group.
    choose(control<QComboBox>(dialog, 1, u"cbxVerknuepfung"_s), u"und"_s);
    QCOMPARE(shownText(dialog), u"Ort = 'A' AND (Ort = 'B' OR Ort = 'C')"_s);
    // Indenting the group's first row makes the rest its siblings, until they follow it in.
    list->setCurrentRow(1);
    QTest::mouseClick(indent, Qt::LeftButton);
    QCOMPARE(shownText(dialog), u"Ort = 'A' AND Ort = 'B' OR Ort = 'C'"_s);
    list->setCurrentRow(2);
    QTest::mouseClick(indent, Qt::LeftButton);
    QCOMPARE(shownText(dialog), u"Ort = 'A' AND (Ort = 'B' OR Ort = 'C')"_s);
    // The description gives the row's number and its indent level.
    QCOMPARE(control<QComboBox>(dialog, 2, u"cbxFeld"_s)->accessibleDescription(),
             u"Feld der Bedingung 3, eingerückt, Stufe 2"_s);
    list->setCurrentRow(1);

    // Deleting the group's first row leaves its member one level under the row above.
    QTest::mouseClick(child(&dialog, u"btnLoeschen"_s), Qt::LeftButton);
    QCOMPARE(shownText(dialog), u"Ort = 'A' OR Ort = 'C'"_s);
    QCOMPARE(list->rows().at(1).indent, 1);
    QCOMPARE(list->currentRow(), 1);
    QCOMPARE(QApplication::focusWidget(), control<QComboBox>(dialog, 1, u"cbxFeld"_s));
    // Outdenting brings the row back to level 0. At that level outdent is disabled again.
    QTest::mouseClick(outdent, Qt::LeftButton);
    QCOMPARE(list->rows().at(1).indent, 0);
    QVERIFY(!outdent->isEnabled());
  }

  // GroupFilter: the views the window switches between.
  void groupFilterSwitchesBetweenTheViews() {
    Group group;
    GroupFilter& filter = group.filter;
    QVERIFY(!filter.holdsCondition());
    // toggle returns whether the condition's view is shown afterwards. With nothing held it stays
    // off.
    QVERIFY(!filter.toggle());  // nothing held: nothing to switch
    QVERIFY(!group.table.filtered());

    filter.apply(u"Ort = 'BONN'"_s);
    QCOMPARE(group.names(), (QStringList{u"Anna Müller"_s, u"Carla Stern*"_s}));
    // Toggling off shows every record but keeps the condition, and toggling on restores the same
    // two matches.
    QVERIFY(!filter.toggle());
    QCOMPARE(group.names(), kEveryone);
    QVERIFY(filter.holdsCondition());
    QVERIFY(filter.toggle());
    QCOMPARE(group.names(), (QStringList{u"Anna Müller"_s, u"Carla Stern*"_s}));

    // "alle selektierten" drops the condition and shows the selected recipients.
    filter.clearCondition();
    // showSelected replaces the filter with "Selektiert = 'true'". It holds no condition, so
    // toggle has nothing to switch to and the filter stays.
    filter.showSelected();
    QCOMPARE(group.table.filter(), u"Selektiert = 'true'"_s);
    QVERIFY(group.table.filtered());
    QCOMPARE(group.names(), (QStringList{u"Anna Müller"_s, u"Dieter?"_s}));
    QVERIFY(!filter.holdsCondition());
    QVERIFY(!filter.conditionActive());
    QVERIFY(!filter.toggle());
    QCOMPARE(group.table.filter(), u"Selektiert = 'true'"_s);
    filter.showAll();
    QCOMPARE(group.table.filter(), QString());
    QVERIFY(!group.table.filtered());
    QCOMPARE(group.names(), kEveryone);

    // A refused text changes nothing.
    filter.apply(u"Ort = 'bonn'"_s);
    try {
      // "Ort = " ends after 6 characters, so the missing value is reported at position 7. The
      // TableError leaves the earlier condition and table filter as they were.
      filter.apply(u"Ort = "_s);
      QFAIL("accepted");
    } catch (const kalmora::TableError& e) {
      QVERIFY(e.message().startsWith(u"Fehler im Filter an Position 7:"_s));
    }
    QCOMPARE(filter.condition(), u"Ort = 'bonn'"_s);
    QCOMPARE(group.table.filter(), u"Ort = 'bonn'"_s);
    QVERIFY(filter.conditionActive());
    // Applying an empty text drops the condition and unfilters the table.
    filter.apply(QString());
    QVERIFY(!filter.holdsCondition());
    QVERIFY(!group.table.filtered());
  }
};

// Creates the application object the dialogs need and runs every private slot above as a test.
QTEST_MAIN(FilterBuilderTest)
#include "FilterBuilderTest.moc"
