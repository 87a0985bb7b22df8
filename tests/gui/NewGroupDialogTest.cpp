// The new-group dialog: its refusals keep it open and create nothing; OK (or Enter) makes the
// group file with the standard and the user fields; Escape makes nothing.
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QtTest>

#include "Groups.h"
#include "TestFiles.h"
#include "core/tablestore/Table.h"
#include "ui/newgroup/NewGroupDialog.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Both the hyphen row and the ß row expect this same message.
const QString kNoUmlautsRule =
    u"Ein Feldnamen enthält ein unerlaubtes Zeichen! Feldnamen dürfen nur Buchstaben (ohne Umlaute und ß), "
    "Ziffern und Leerzeichen enthalten."_s;

// Aborts the whole run with qFatal when no child of type T has this object name. A renamed control
// then fails loudly, and no null pointer reaches the steps after it.
template <typename T>
T* child(QWidget& parent, const QString& name) {
  T* widget = parent.findChild<T*>(name);
  if (!widget) qFatal("no control %s", qPrintable(name));
  return widget;
}

}  // namespace

class NewGroupDialogTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // Each row gives the name to type, the memo text, the one error message expected, and whether
  // focus must end on the name field. Only the empty-name row expects focus to land there.
  void refusals_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("fields");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("focusOnName");
    QTest::newRow("kein Name") << QString() << u"Ort"_s << u"Geben Sie zunächst noch einen Gruppennamen an."_s << true;
    QTest::newRow("Schrägstrich") << u"Kunden/alt"_s << QString()
                                  << u"Der Gruppenname enthält ein unerlaubtes Zeichen: / \\ : \" < > ; | * ?"_s
                                  << false;
    QTest::newRow("Fragezeichen") << u"Wer?"_s << QString()
                                  << u"Der Gruppenname enthält ein unerlaubtes Zeichen: / \\ : \" < > ; | * ?"_s
                                  << false;
    QTest::newRow("Ziffer vorn")
        << u"Kunden"_s << u"Ort\n1. Adresse"_s
        << u"Feldnamen müssen mit einem Buchstaben beginnen! Bitte überprüfen Sie die Feldnamen."_s << false;
    // Thirty-one characters, one more than the 30 the message allows.
    QTest::newRow("31 Zeichen") << u"Kunden"_s << QString(31, u'a')
                                << u"Feldnamen dürfen max. 30 Zeichen lang sein! Bitte überprüfen Sie die Feldnamen."_s
                                << false;
    QTest::newRow("Bindestrich") << u"Kunden"_s << u"E-Mail"_s << kNoUmlautsRule << false;
    QTest::newRow("ß") << u"Kunden"_s << u"Größe"_s << kNoUmlautsRule << false;
    // "Alt" is the group that refusals() creates before each row, so this name collides with an
    // existing file.
    QTest::newRow("vorhanden") << u"Alt"_s << QString()
                               << u"Eine Datenbank dieses Namens existiert bereits! Vergeben Sie bitte einen anderen "
                                  "Namen."_s
                               << false;
  }

  void refusals() {
    QFETCH(QString, name);
    QFETCH(QString, fields);
    QFETCH(QString, message);
    QFETCH(bool, focusOnName);
    kalmora::test::TempFolder folder;
    // This group is the collision for the "vorhanden" row. It also makes the file list snapshotted
    // below non-empty.
    kalmora::test::makeGroup(folder.dir(), u"Alt"_s, {}, {});
    const QStringList before = QDir(folder.dir()).entryList(QDir::Files);
    kalmora::test::RecordingPrompter prompter;

    kalmora::NewGroupDialog dialog(folder.dir(), prompter);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    child<QLineEdit>(dialog, u"txtGruppe"_s)->setText(name);
    auto* memo = child<QPlainTextEdit>(dialog, u"Memo1"_s);
    memo->setPlainText(fields);
    // Focus starts in the memo, away from the name field. The last check can then only be true if
    // the dialog moves focus to the name itself.
    memo->setFocus();
    QTest::mouseClick(child<QWidget>(dialog, u"btnOK"_s), Qt::LeftButton);

    // The prompter records each message with its kind as a prefix. Exactly one error with the
    // row's text must appear, and nothing else.
    QCOMPARE(prompter.shown, QStringList{u"error: "_s + message});
    QVERIFY(dialog.isVisible());
    // An empty groupPath together with the unchanged file list shows that nothing was created.
    QCOMPARE(dialog.groupPath(), QString());
    QCOMPARE(QDir(folder.dir()).entryList(QDir::Files), before);
    QCOMPARE(QApplication::focusWidget() == dialog.findChild<QLineEdit*>(u"txtGruppe"_s), focusOnName);
  }

  // Enter in the name field presses OK: the group has the four standard fields and the user
  // fields in the order typed, a repeated name once, a LINK field 215 characters long.
  void enterCreatesTheGroup() {
    kalmora::test::TempFolder folder;
    kalmora::test::RecordingPrompter prompter;
    kalmora::NewGroupDialog dialog(folder.dir(), prompter);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    // The memo holds "KUNDE", a case variant of "Kunde", and a trailing newline. The expected
    // field list keeps only the first spelling and adds no field for the empty last line.
    child<QPlainTextEdit>(dialog, u"Memo1"_s)->setPlainText(u"Kunde\nKUNDE\nHomepage Link\nÄrger\n"_s);
    auto* name = child<QLineEdit>(dialog, u"txtGruppe"_s);
    name->setFocus();
    // Real keystrokes are used, so Return reaches the dialog the way a user's Enter would.
    QTest::keyClicks(name, u"Kunden 2024"_s);
    QTest::keyClick(name, Qt::Key_Return);

    QCOMPARE(prompter.shown, QStringList());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.groupName(), u"Kunden 2024"_s);
    // The file is the group name plus ".dat" in the folder passed to the dialog.
    QCOMPARE(dialog.groupPath(), QDir(folder.dir()).filePath(u"Kunden 2024.dat"_s));

    // The written file is reopened with a separate Table. The fields are read back from disk, not
    // from the dialog.
    kalmora::tablestore::Table table;
    table.setTableName(dialog.groupPath());
    table.open();
    QStringList fields;
    for (const auto& field : table.fields()) fields << u"%1 %2"_s.arg(field.name).arg(field.size);
    // The standard fields come first: Selektiert and LfdNr with size 0, Name with 50, EMail
    // Adresse with 60. The user fields follow in typed order, each with 50, except the LINK field
    // with 215.
    QCOMPARE(fields, (QStringList{u"Selektiert 0"_s, u"LfdNr 0"_s, u"Name 50"_s, u"EMail Adresse 60"_s, u"Kunde 50"_s,
                                  u"Homepage Link 215"_s, u"Ärger 50"_s}));
    // The new group holds no records.
    QCOMPARE(table.recordCount(), 0);
  }

  void escapeCreatesNothing() {
    kalmora::test::TempFolder folder;
    kalmora::test::RecordingPrompter prompter;
    kalmora::NewGroupDialog dialog(folder.dir(), prompter);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    auto* name = child<QLineEdit>(dialog, u"txtGruppe"_s);
    QTest::keyClicks(name, u"Kunden"_s);
    // Escape closes the dialog as rejected. The fresh folder stays empty and no message is shown.
    QTest::keyClick(name, Qt::Key_Escape);
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QVERIFY(QDir(folder.dir()).entryList(QDir::Files).isEmpty());
    QCOMPARE(prompter.shown, QStringList());
  }
};

QTEST_MAIN(NewGroupDialogTest)
#include "NewGroupDialogTest.moc"
