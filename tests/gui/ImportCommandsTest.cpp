// The import commands of the main window's file menu on the open group: another group file
// through "Kalmora-Daten importieren", and "Aus Mailprogramm importieren" on a desktop without
// address books.
#include <QAction>
#include <QPushButton>
#include <QScopeGuard>
#include <QtTest>

#include "MainWindowFixture.h"
#include "ModalAnswer.h"
#include "RecipientViewFixture.h"
#include "core/tablestore/Table.h"
#include "ui/mainwindow/RecipientPage.h"
#include "ui/mappings/MappingsDialog.h"

using namespace Qt::Literals::StringLiterals;
using kalmora::MainWindow;
using kalmora::test::command;

class ImportCommandsTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // Two recipients of another group join the open one, neither checked nor selected by the
  // record hooks, and the grid shows them.
  void anotherGroupIntoTheOpenOne() {
    kalmora::test::MainWindowFixture f;
    MainWindow& window = kalmora::test::openThroughDialog(f, kalmora::test::kunden(f));
    const QString source = kalmora::test::makeGroup(
        f.root.path(u"prog"_s), u"Messe"_s, {u"Ort"_s},
        {{{u"Name"_s, u"Dora Klein"_s}, {u"EMail Adresse"_s, u"dora(at)example.de"_s}, {u"Ort"_s, u"Köln"_s}},
         {{u"Name"_s, u"Emil Groß"_s}, {u"EMail Adresse"_s, u"emil@example.de"_s}, {u"Ort"_s, u"Bonn"_s}}});
    f.prompter.shown.clear();
    kalmora::test::answerNextModal<kalmora::MappingsDialog>([&](kalmora::MappingsDialog* dialog) {
      dialog->openSource(source);
      dialog->findChild<QPushButton*>(u"btnOk"_s)->click();
    });
    command(window, u"mnuImportGroup"_s)->trigger();
    QCOMPARE(f.prompter.shown, QStringList{u"information: 2 Datensätze importiert, dabei Fehler: 0"_s});
    kalmora::tablestore::Table& group = window.group();
    QCOMPARE(group.recordCount(), 5);
    QCOMPARE(window.recipientPage()->model()->rowCount(), 5);
    group.last();
    QCOMPARE(group.field(u"Name"_s).asString(), u"Emil Groß"_s);
    group.prior();
    QCOMPARE(group.field(u"EMail Adresse"_s).asString(), u"dora(at)example.de"_s);  // not checked
    QVERIFY(!group.field(u"Selektiert"_s).asBoolean());
  }

  // The first question answered No changes nothing; Yes on a desktop without Thunderbird or
  // Evolution says so and stores nothing.
  void addressBookWithoutBooks() {
    kalmora::test::MainWindowFixture f;
    const QByteArray home = qgetenv("HOME");
    qputenv("HOME", f.root.path(u"home"_s).toUtf8());
    const auto restore = qScopeGuard([&] { qputenv("HOME", home); });
    MainWindow& window = kalmora::test::openThroughDialog(f, kalmora::test::kunden(f));
    f.prompter.answers = {kalmora::Answer::No, kalmora::Answer::Yes};
    command(window, u"mnuAdressBook"_s)->trigger();
    command(window, u"mnuAdressBook"_s)->trigger();
    QCOMPARE(f.prompter.shown.size(), 3);
    QVERIFY(f.prompter.shown[0].startsWith(u"confirm: Es wird gleich das Adressbuch"_s));
    QCOMPARE(f.prompter.shown[2],
             u"information: Auf diesem Rechner wurde kein Adressbuch von Thunderbird oder Evolution gefunden."_s);
    QCOMPARE(window.group().recordCount(), 3);
  }
};

QTEST_MAIN(ImportCommandsTest)
#include "ImportCommandsTest.moc"
