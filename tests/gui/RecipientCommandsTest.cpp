// The recipient list's commands through the main window on a real group: the select commands
// on a few hundred recipients by menu and button, "alle selektierten" with the view panel and
// the filter commands, "Datenbank leeren" answered No at the third question, "Neu" cancelled,
// the form view from "Formular", and "Letzte LfdNr".
#include <QAction>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QtTest>

#include "ModalAnswer.h"
#include "RecipientViewFixture.h"
#include "core/settings/Settings.h"
#include "ui/formview/RecordForm.h"
#include "ui/mainwindow/RecipientPage.h"
#include "ui/messageview/MessageView.h"
#include "ui/newgroup/NewGroupDialog.h"
#include "ui/preview/PreviewWindow.h"

using namespace Qt::Literals::StringLiterals;
using kalmora::MainWindow;
using kalmora::test::command;
using kalmora::test::MainWindowFixture;

namespace {

// A group of `count` recipients, every third selected, one with an address the check refuses.
QString makeMany(const MainWindowFixture& f, int count) {
  QList<QVariantMap> records;
  for (int i = 1; i <= count; ++i) {
    records.append({{u"Name"_s, u"Empfänger %1"_s.arg(i)},
                    {u"EMail Adresse"_s, i == 7 ? u"kaputt"_s : u"e%1@example.de"_s.arg(i)},
                    {u"Selektiert"_s, i % 3 == 0}});
  }
  return kalmora::test::makeGroup(f.folders.groupDir, u"Viele"_s, {}, records);
}

int selectedCount(MainWindow& window) {
  kalmora::tablestore::Table reader;
  reader.setTableName(window.group().filePath());
  reader.setFilter(u"Selektiert = 'true'"_s);
  reader.setFiltered(true);
  reader.open();
  return reader.recordCount();
}

}  // namespace

class RecipientCommandsTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void selectCommandsAndSelectedOnly() {
    MainWindowFixture f;
    MainWindow& window = kalmora::test::openThroughDialog(f, makeMany(f, 300));
    QVERIFY(window.groupOpen());
    kalmora::RecipientPage* page = window.recipientPage();
    window.group().setRecordNumber(42);
    QCOMPARE(selectedCount(window), 100);

    page->button(u"btnAlleAus"_s)->click();
    QCOMPARE(selectedCount(window), 300);
    command(window, u"mnuAlleAb"_s)->trigger();
    QCOMPARE(selectedCount(window), 0);
    command(window, u"mnuInvert"_s)->trigger();
    QCOMPARE(selectedCount(window), 300);
    page->button(u"btnInvert"_s)->click();
    QCOMPARE(selectedCount(window), 0);
    QCOMPARE(window.group().recordNumber(), 42);
    QVERIFY(f.prompter.shown.isEmpty());  // the refused address did not stop anything

    page->button(u"btnAlleAus"_s)->click();
    QPushButton* selectedOnly = page->button(u"btnSelected"_s);
    selectedOnly->click();
    QVERIFY(selectedOnly->isChecked());
    QCOMPARE(window.statusPanel(3)->text(), u"alle selektierten"_s);
    QVERIFY(!command(window, u"mnuFilter"_s)->isEnabled());
    QVERIFY(!command(window, u"tbFilterON"_s)->isEnabled());
    // A trip to another view keeps the states of "alle selektierten".
    window.sideBarButtonClick(u"Nachricht"_s);
    window.sideBarButtonClick(u"Empfänger"_s);
    QVERIFY(!command(window, u"mnuFilter"_s)->isEnabled());
    page->button(u"btnAlleAb"_s)->click();
    QCOMPARE(window.group().recordCount(), 0);  // deselected recipients leave the view
    selectedOnly->click();
    QCOMPARE(window.statusPanel(3)->text(), u"Alle Empfänger"_s);
    QCOMPARE(window.group().recordCount(), 300);
    QVERIFY(command(window, u"mnuFilter"_s)->isEnabled());

    // Another group opens with all its recipients and the states of "all".
    selectedOnly->click();
    kalmora::test::openThroughDialog(f, kalmora::test::kunden(f));
    QCOMPARE(window.group().recordCount(), 3);
    QVERIFY(!selectedOnly->isChecked());
    QCOMPARE(window.statusPanel(3)->text(), u"Alle Empfänger"_s);
  }

  void emptyGroupNeedsThreeYes() {
    MainWindowFixture f;
    MainWindow& window = kalmora::test::openThroughDialog(f, kalmora::test::kunden(f));
    f.prompter.answers = {kalmora::Answer::Yes, kalmora::Answer::Yes, kalmora::Answer::No};
    command(window, u"mnuDeleteAll"_s)->trigger();
    QCOMPARE(f.prompter.shown.size(), 3);
    QCOMPARE(window.group().recordCount(), 3);
    f.prompter.answers = {kalmora::Answer::Yes, kalmora::Answer::Yes, kalmora::Answer::Yes};
    command(window, u"mnuDeleteAll"_s)->trigger();
    QCOMPARE(window.group().recordCount(), 0);
  }

  void newGroupCancelledLeavesNoGroupOpen() {
    MainWindowFixture f;
    MainWindow& window = kalmora::test::openThroughDialog(f, kalmora::test::kunden(f));
    bool shown = false;
    kalmora::test::answerNextModal<kalmora::NewGroupDialog>([&](kalmora::NewGroupDialog* dialog) {
      shown = true;
      dialog->reject();
    });
    command(window, u"mnuNeu"_s)->trigger();
    QVERIFY(shown);
    QVERIFY(!window.groupOpen());
    QVERIFY(!command(window, u"mnuAlleAus"_s)->isEnabled());
    QCOMPARE(window.statusPanel(2)->text(), u"Gruppe:"_s);
  }

  void formViewAndLastLfdNr() {
    MainWindowFixture f;
    MainWindow& window = kalmora::test::openThroughDialog(f, kalmora::test::kunden(f));
    window.group().setRecordNumber(2);
    QString shownName;
    kalmora::test::answerNextModal<kalmora::RecordForm>([&](kalmora::RecordForm* form) {
      shownName = form->windowTitle();
      form->reject();
    });
    window.recipientPage()->button(u"btnFormular"_s)->click();
    QCOMPARE(shownName, u"Empfänger Formular"_s);

    command(window, u"mnuLastLfdNr"_s)->setEnabled(true);
    command(window, u"mnuLastLfdNr"_s)->trigger();
    QCOMPARE(f.prompter.shown.constLast(), u"information: Letzte gesendete LfdNr war: 0"_s);
  }

  // "Vorschau" shows the window from the first recipient, or with the browser preview chosen
  // for HTML mails writes the current recipient's page and hands it to the desktop.
  void previewInTheWindowOrTheBrowser() {
    MainWindowFixture f;
    MainWindow& window = kalmora::test::openThroughDialog(f, kalmora::test::kunden(f));
    window.messageView()->subjectField()->setText(u"Für [Name]"_s);
    window.messageView()->bodyEditor()->setPlainText(u"Hallo [Name]"_s);
    window.group().setRecordNumber(2);
    window.settings().setFlag(kalmora::Key::SendHtml, false);
    QString shown;
    kalmora::test::answerNextModal<kalmora::PreviewWindow>([&](kalmora::PreviewWindow* preview) {
      shown = preview->subjectView()->text() + u'|' + preview->statusLine()->text();
      preview->reject();
    });
    command(window, u"mnuPreview"_s)->trigger();
    QCOMPARE(shown, u"Für Anna Berg|1 von 3"_s);

    window.settings().setFlag(kalmora::Key::SendHtml, true);
    window.settings().setFlag(kalmora::Key::HtmlPreview, true);
    window.group().setRecordNumber(2);
    command(window, u"mnuPreview"_s)->trigger();
    const QString page = f.programFile(u"preview.htm"_s);
    QCOMPARE(f.shell.opened, QStringList{u"document: "_s + page});
    const QString html = QString::fromLatin1(kalmora::test::readFile(page));
    QVERIFY2(html.contains(u"Hallo Bernd Kurz"_s) && !html.contains(u"Anna"_s), qPrintable(html));
  }
};

QTEST_MAIN(RecipientCommandsTest)
#include "RecipientCommandsTest.moc"
