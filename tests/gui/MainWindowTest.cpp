// The main window as a whole: regions, commands with their captions and shortcuts, the enabling
// in every view, the start-up sequence with the settings file and the hand-over question, and
// the shutdown with the window keys.
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

#include "FakeMapiBridge.h"
#include "MainWindowFixture.h"
#include "core/mapi/MapiResult.h"
#include "core/platform/IniFile.h"
#include "ui/mainwindow/InfoDialog.h"
#include "ui/mainwindow/RecipientPage.h"

using namespace Qt::Literals::StringLiterals;
using kalmora::MainWindow;
using kalmora::test::MainWindowFixture;

namespace {

// Looks up a command by object name and stops the whole test run through qFatal when no such
// action exists, so a misspelt name fails at once instead of dereferencing a null pointer later.
QAction* command(MainWindow& window, const QString& name) {
  auto* action = window.findChild<QAction*>(name);
  if (!action) qFatal("no command %s", qPrintable(name));
  return action;
}

// The commands and the views in which each is enabled while no group is open ("" = none),
// after the start-up sequence has selected SMTP dispatch.
const QList<std::pair<QString, QString>> kEnabledWithoutGroup = {
    {u"mnuNeu"_s, u"MR"_s},         {u"mnuOeffnen"_s, u"MR"_s},   {u"mnuSpeichern"_s, u"MS"_s},
    {u"mnuSpeichernAs"_s, u"M"_s},  {u"mnuImport"_s, u"MRS"_s},   {u"mnuImportGroup"_s, u"MRS"_s},
    {u"mnuAdressBook"_s, u"MRS"_s}, {u"mnuBeenden"_s, u"MRS"_s},  {u"mnuAnlagen"_s, u"M"_s},
    {u"mnuAnlagenLschen"_s, u""_s}, {u"mnuSignatur"_s, u"M"_s},   {u"mnuSenden"_s, u""_s},
    {u"mnuPreview"_s, u""_s},       {u"mnuTestmail"_s, u""_s},    {u"mnuProbeversand"_s, u""_s},
    {u"mnuLastLfdNr"_s, u""_s},     {u"mnuOptionen"_s, u"MRS"_s}, {u"mnuNeuNachricht"_s, u"M"_s},
    {u"mnuAlleAus"_s, u""_s},       {u"mnuAlleAb"_s, u""_s},      {u"mnuInvert"_s, u""_s},
    {u"mnuNeuDB"_s, u"R"_s},        {u"mnuDeleteAll"_s, u""_s},   {u"mnuFilter"_s, u""_s},
    {u"tbFilterON"_s, u""_s},       {u"mnuEmailCheck"_s, u""_s},  {u"mnuKalmora"_s, u"MRS"_s},
    {u"mnuUeber"_s, u"MRS"_s},      {u"mnuKontakt"_s, u"MRS"_s},  {u"tbHelp"_s, u"MRS"_s},
};

// The questions among the boxes shown (the start also shows the settings page's messages about a
// missing start message, start group and log folder).
QStringList questions(const kalmora::test::RecordingPrompter& prompter) {
  // The caret anchors the match at the start of each recorded entry, so only confirmation boxes
  // count and an information or error text that merely contains the word is ignored.
  return prompter.shown.filter(QRegularExpression(u"^confirm: "_s));
}

}  // namespace

// Each test slot builds its own MainWindowFixture and starts a fresh window from it, so no window,
// prompter answers or settings file carry over from one slot to the next; the data functions only
// fill rows.
class MainWindowTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // Checks the window directly after start-up, before any view switch: title, minimum size, group
  // folder below the program folder, menus, tool bar, header, stacked page and status panels.
  void showsTheRegionsWithTheProgramsCaptions() {
    MainWindowFixture f;
    MainWindow& window = f.start();
    QCOMPARE(window.windowTitle(), u"Kalmora 2.7"_s);
    QCOMPARE(window.minimumSize(), QSize(785, 585));
    QCOMPARE(window.folders().groupDir, f.folders.programDir + u"Empfänger/"_s);

    QStringList menus;
    for (QAction* menu : window.menuBar()->actions()) menus.append(menu->text());
    QCOMPARE(menus, (QStringList{u"&Datei"_s, u"Nachricht"_s, u"Empfänger"_s, u"&Hilfe"_s}));

    // The tool bar in the program's order, flat 24 by 24 buttons with 16 by 16 images.
    QStringList tools;
    // Separators are recorded as "|" so that the joined string checks the grouping of the buttons
    // as well as their order.
    auto* toolBar = window.findChild<QToolBar*>(u"ToolBar1"_s);
    for (QAction* action : toolBar->actions()) {
      if (action->isSeparator()) {
        tools.append(u"|"_s);
        continue;
      }
      // The object name compared is the tool button's, taken through widgetForAction, not the
      // action's; the failure text names the button whose icon is missing.
      QWidget* button = toolBar->widgetForAction(action);
      tools.append(button->objectName());
      QCOMPARE(button->size(), QSize(24, 24));
      QVERIFY2(!action->icon().isNull(), qPrintable(button->objectName()));
    }
    QCOMPARE(tools.join(u' '),
             u"tbNeu tbOeffnen tbSpeichern | tbAnlagen tbAnlagenLschen tbSignatur | tbOptionen | "
             "tbSenden tbPreView | tbFilter tbFilterON | tbHelp"_s);
    QCOMPARE(toolBar->iconSize(), QSize(16, 16));

    QCOMPARE(window.findChild<QToolButton*>(u"tbOptionen"_s)->toolTip(), u"Nachricht, Attribute"_s);
    QCOMPARE(window.headerText(), u"Nachricht"_s);
    QCOMPARE(window.findChild<QStackedWidget*>()->currentWidget()->objectName(), u"tabNachricht"_s);
    QList<int> widths;
    // Status panels are numbered from 1, so the four widths are those of panels 1 to 4.
    for (int panel = 1; panel <= 4; ++panel) widths.append(window.statusPanel(panel)->width());
    QCOMPARE(widths, (QList<int>{200, 200, 150, 50}));
    QCOMPARE(window.statusPanel(1)->text(), u"Nachricht: Unbenannt"_s);
    QCOMPARE(window.statusPanel(2)->text(), u"Gruppe: Unbenannt"_s);
    QVERIFY(window.showHints());
  }

  // An empty key column becomes an empty QKeySequence, so for those rows the test requires that
  // the command has no shortcut at all.
  void everyCommandHasItsCaptionAndShortcut_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("key");
    const QList<QStringList> rows = {
        {u"mnuNeu"_s, u"Neu"_s, u""_s},
        {u"mnuOeffnen"_s, u"Öffnen..."_s, u""_s},
        {u"mnuSpeichernAs"_s, u"Speichern &unter..."_s, u""_s},
        {u"mnuBeenden"_s, u"&Beenden"_s, u"F12"_s},
        {u"mnuSignatur"_s, u"Textbaustein einfügen"_s, u"F3"_s},
        {u"mnuSenden"_s, u"Nachricht senden"_s, u"F4"_s},
        {u"mnuPreview"_s, u"Vorschau"_s, u"F5"_s},
        {u"mnuDeleteAll"_s, u"Datenbank leeren"_s, u"F6"_s},
        {u"mnuEmailCheck"_s, u"EMail Adressen prüfen"_s, u"F7"_s},
        {u"mnuKalmora"_s, u"Kalmora Hilfe"_s, u"F1"_s},
        {u"mnuUeber"_s, u"&Über Kalmora 2.7"_s, u""_s},
        {u"mnuKontakt"_s, u"Fragen, Anregungen"_s, u""_s},
        {u"mnuOptionen"_s, u"Attribute"_s, u""_s},
        {u"mnuDup"_s, u"Doppelte Adressen finden"_s, u""_s},
    };
    // The command's object name serves both as the row's name in the test report and as its first
    // column.
    for (const QStringList& row : rows) QTest::newRow(qPrintable(row[0])) << row[0] << row[1] << row[2];
  }

  void everyCommandHasItsCaptionAndShortcut() {
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QString, key);
    MainWindowFixture f;
    MainWindow& window = f.start();
    QCOMPARE(command(window, name)->text(), caption);
    QCOMPARE(command(window, name)->shortcut(), QKeySequence(key));
  }

  void startStatesBeforeTheFirstViewSwitch() {
    MainWindowFixture f;
    MainWindow& window = f.start();
    for (const QString& on : {u"mnuSpeichern"_s, u"mnuOeffnen"_s, u"mnuNeu"_s, u"mnuSpeichernAs"_s, u"mnuAnlagen"_s,
                              u"mnuSignatur"_s, u"mnuImport"_s, u"mnuImportGroup"_s, u"mnuAdressBook"_s})
      QVERIFY2(command(window, on)->isEnabled(), qPrintable(on));
    for (const QString& off :
         {u"mnuSenden"_s, u"mnuPreview"_s, u"mnuTestmail"_s, u"mnuProbeversand"_s, u"mnuAnlagenLschen"_s,
          u"mnuNeuNachricht"_s, u"mnuAlleAus"_s, u"mnuAlleAb"_s, u"mnuInvert"_s, u"mnuNeuDB"_s, u"mnuDeleteAll"_s,
          u"mnuFilter"_s, u"tbFilterON"_s, u"mnuEmailCheck"_s})
      QVERIFY2(!command(window, off)->isEnabled(), qPrintable(off));
    // mnuDup is checked for visibility rather than enabling, and the two submenus are checked
    // through their menu actions.
    QVERIFY(!command(window, u"mnuDup"_s)->isVisible());
    QVERIFY(!window.findChild<QMenu*>(u"mnuLayout"_s)->menuAction()->isEnabled());
    QVERIFY(!window.findChild<QMenu*>(u"mnuSortierung"_s)->menuAction()->isEnabled());
  }

  // Every view, reached from every other: each command is enabled exactly in its views.
  void viewSwitchEnablesTheCommandsOfTheView() {
    MainWindowFixture f;
    MainWindow& window = f.start();
    // The order Recipients, Setup, Message, Setup, Recipients, Message, starting from the message
    // view, covers all six ordered pairs of views, so each view is reached once from each of the
    // other two.
    const QList<std::tuple<QString, QChar, QString, QString>> switches = {
        {u"Empfänger"_s, u'R', u"Empfänger"_s, u"tabEmpfnger"_s},
        {u"Setup"_s, u'S', u"Setup"_s, u"tabSetup"_s},
        {u"Nachricht"_s, u'M', u"Nachricht"_s, u"tabNachricht"_s},
        {u"Setup"_s, u'S', u"Setup"_s, u"tabSetup"_s},
        {u"Empfänger"_s, u'R', u"Empfänger"_s, u"tabEmpfnger"_s},
        {u"Nachricht"_s, u'M', u"Nachricht"_s, u"tabNachricht"_s},
    };
    for (const auto& [caption, view, header, page] : switches) {
      // The recipient button's object name is spelt without the umlaut, so it is chosen
      // explicitly; the others are "sb" plus the caption, e.g. sbSetup and sbNachricht.
      auto* button = window.findChild<QToolButton*>(caption == u"Empfänger" ? u"sbEmpfaenger"_s : u"sb"_s + caption);
      QTest::mouseClick(button, Qt::LeftButton);
      QCOMPARE(window.headerText(), header);
      QCOMPARE(window.findChild<QStackedWidget*>()->currentWidget()->objectName(), page);
      QVERIFY(button->isChecked());
      for (const auto& [name, views] : kEnabledWithoutGroup) {
        // The view letter is looked up in the command's string: mnuSpeichern with "MS" must be
        // enabled after switching to M or S and disabled after R, and an empty string means
        // disabled in every view.
        const bool expected = views.contains(view);
        // The failure text names the command, the view letter and the wrong state that was found.
        QVERIFY2(command(window, name)->isEnabled() == expected,
                 qPrintable(name + u" in view "_s + view + (expected ? u" disabled"_s : u" enabled"_s)));
      }
      QVERIFY(!command(window, u"mnuDup"_s)->isVisible());
      QVERIFY(!window.findChild<QMenu*>(u"mnuLayout"_s)->menuAction()->isEnabled());
    }
  }

  // Without an open group the recipient view shows its controls, all disabled.
  void recipientViewWithoutGroupShowsItsControlsDisabled() {
    MainWindowFixture f;
    MainWindow& window = f.start();
    window.sideBarButtonClick(u"Empfänger"_s);
    kalmora::RecipientPage* page = window.recipientPage();
    QStringList hints;
    for (QAction* action : page->navigator()->actions()) hints.append(action->toolTip());
    // The tool tips are compared character for character and in the navigator's action order.
    QCOMPARE(hints, (QStringList{u"Erster Empfänger"_s, u"Vorheriger Empfänger"_s, u"Nächster  Empfänger"_s,
                                 u"Letzter  Empfänger"_s, u"Empfänger einfügen"_s, u"Empfänger löschen"_s,
                                 u"Speichern"_s, u"Bearbeiten abbrechen"_s, u"Daten aktualisieren"_s}));
    QVERIFY(!page->navigator()->isEnabled());
    QVERIFY(!page->grid()->isEnabled());
    QStringList buttons;
    // The list comparison relies on findChildren returning the buttons in the order given, and
    // every button found must be disabled.
    for (auto* button : page->findChildren<QPushButton*>()) {
      buttons.append(button->text());
      QVERIFY2(!button->isEnabled(), qPrintable(button->text()));
    }
    QCOMPARE(buttons, (QStringList{u"Alle auswählen"_s, u"Alle abwählen"_s, u"Auswahl umkehren"_s,
                                   u"alle selektierten"_s, u"Formular"_s}));
    QVERIFY(!page->findChild<QWidget*>(u"cbxFields"_s)->isEnabled());
    QStringList labels;
    for (auto* label : page->findChildren<QLabel*>()) labels.append(label->text());
    // Only membership is checked, so the page may carry further labels.
    QVERIFY(labels.contains(u"Email-Adresse"_s));
    QVERIFY(labels.contains(u"aktuell:gesamt"_s));
  }

  // The window keys are read at start and written at shutdown; nothing else is written then.
  void windowKeysComeFromTheSettingsFileAndGoBackAtShutdown() {
    MainWindowFixture f;
    // Besides the window keys the file chooses MAPI dispatch, which only applies when a mail
    // program offers Simple MAPI.
    kalmora::test::writeFile(f.programFile(u"Kalmora.ini"_s),
                             "[User]\r\nName=Anna Berg\r\n[Versand]\r\nMapi=1\r\nSMTP=0\r\n"
                             "[Main]\r\nFenster=1\r\n3D=0\r\nLayout=2\r\n");
    MainWindow& window = f.start();
    QCOMPARE(window.settings().text(kalmora::Key::SenderName), u"Anna Berg"_s);
    // Maximizing goes through the window system, so the check is retried until it holds or times
    // out.
    QTRY_VERIFY(window.isMaximized());
    QVERIFY(!command(window, u"mnu3D"_s)->isChecked());
    QVERIFY(command(window, u"mnuLayout2"_s)->isChecked());
    // The checked layout's own command is disabled, while the others stay enabled, as the Layout 4
    // case below shows with mnuLayout1.
    QVERIFY(!command(window, u"mnuLayout2"_s)->isEnabled());
    // No mail program offers Simple MAPI here: SMTP is in force whatever the file says.
    QVERIFY(window.settings().flag(kalmora::Key::UseSmtp));
    QVERIFY(!window.settings().flag(kalmora::Key::UseMapi));
    QVERIFY(command(window, u"mnuOptionen"_s)->isEnabled());

    // The sender name is changed but never saved; reading "Anna Berg" from the file after shutdown
    // shows that closing writes only the window keys.
    window.settings().setText(kalmora::Key::SenderName, u"geändert, nicht gespeichert"_s);
    // Triggering mnu3D turns 3D from 0 to 1 and mnuLayout5 selects layout 5; together with the
    // normal window these are expected as 0, 1 and 5 after close.
    command(window, u"mnu3D"_s)->trigger();
    command(window, u"mnuLayout5"_s)->trigger();
    window.showNormal();
    QTRY_VERIFY(!window.isMaximized());
    QVERIFY(window.close());
    // The "?" default tells a key missing from the file apart from any value actually written.
    const kalmora::IniFile ini = kalmora::IniFile::load(f.programFile(u"Kalmora.ini"_s));
    QCOMPARE(ini.readString(u"Main"_s, u"Fenster"_s, u"?"_s), u"0"_s);
    QCOMPARE(ini.readString(u"Main"_s, u"3D"_s, u"?"_s), u"1"_s);
    QCOMPARE(ini.readString(u"Main"_s, u"Layout"_s, u"?"_s), u"5"_s);
    QCOMPARE(ini.readString(u"User"_s, u"Name"_s, u"?"_s), u"Anna Berg"_s);
  }

  // An empty byte array stands for no settings file at all, since the test writes the file only
  // when the column is not empty; Fenster=2 must be treated like a missing key, not as maximized.
  void missingWindowKeysOpenANormalWindowIn3DWithLayout4_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::newRow("no settings file") << QByteArray();
    QTest::newRow("no section Main") << QByteArray("[User]\r\nName=X\r\n");
    QTest::newRow("Fenster=2") << QByteArray("[Main]\r\nFenster=2\r\n");
  }

  void missingWindowKeysOpenANormalWindowIn3DWithLayout4() {
    QFETCH(QByteArray, file);
    MainWindowFixture f;
    if (!file.isEmpty()) kalmora::test::writeFile(f.programFile(u"Kalmora.ini"_s), file);
    MainWindow& window = f.start();
    QVERIFY(!window.isMaximized());
    QVERIFY(command(window, u"mnu3D"_s)->isChecked());
    QVERIFY(command(window, u"mnuLayout4"_s)->isChecked());
    QVERIFY(command(window, u"mnuLayout1"_s)->isEnabled());
  }

  // Starting from a file that says maximized, a window closed while minimized must be stored as 0,
  // not keep the value read at start.
  void closingWhileMinimizedWritesANormalWindow() {
    MainWindowFixture f;
    kalmora::test::writeFile(f.programFile(u"Kalmora.ini"_s), "[Main]\r\nFenster=1\r\n");
    MainWindow& window = f.start();
    window.showMinimized();
    QVERIFY(window.close());
    QCOMPARE(kalmora::IniFile::load(f.programFile(u"Kalmora.ini"_s)).readString(u"Main"_s, u"Fenster"_s, u"?"_s),
             u"0"_s);
  }

  // Where a mail program offers Simple MAPI, the dispatch choice of the settings file stands.
  void withSimpleMapiTheSettingsFileChoosesTheDispatch() {
    // With the fake bridge a Simple MAPI provider is present, so Mapi=1 and SMTP=0 are kept, and
    // "Attribute" is disabled under MAPI dispatch.
    MainWindowFixture f;
    kalmora::test::writeFile(f.programFile(u"Kalmora.ini"_s), "[Versand]\r\nMapi=1\r\nSMTP=0\r\n");
    MainWindow& window = f.start(std::make_unique<kalmora::test::FakeMapiBridge>());
    QVERIFY(window.settings().flag(kalmora::Key::UseMapi));
    QVERIFY(!window.settings().flag(kalmora::Key::UseSmtp));
    QVERIFY(!command(window, u"mnuOptionen"_s)->isEnabled());
  }

  void failedMapiLogoffAtTheEndIsReported() {
    MainWindowFixture f;
    auto mapi = std::make_unique<kalmora::test::FakeMapiBridge>();
    // Queues one failing result for the bridge's logoff; logon itself still succeeds.
    mapi->logoffResults = {kalmora::MapiResult::Failure};
    MainWindow& window = f.start(std::move(mapi));
    QCOMPARE(window.email().logon(), kalmora::MapiResult::Success);
    // Destroying the window through the fixture is what triggers the logoff, so the error box must
    // be recorded by then.
    f.window.reset();
    QVERIFY(f.prompter.shown.contains(u"error: MAPI Logoff failed."_s));
  }

  void handOverQuestionNamesVendrasDatabase_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("shown");
    // With Des the question names that value; without it the text falls back to "Unbekannt",
    // whatever form the DB path has.
    QTest::newRow("with Des") << QByteArray("[Main]\r\nDes=Kunden 2026\r\nDB=C:\\Vendra\\Kunden.dat\r\n")
                              << u"Kunden 2026"_s;
    QTest::newRow("without Des") << QByteArray("[Main]\r\nDB=/daten/kunden.dat\r\n") << u"Unbekannt"_s;
  }

  void handOverQuestionNamesVendrasDatabase() {
    QFETCH(QByteArray, file);
    QFETCH(QString, shown);
    MainWindowFixture f;
    // The hand-over file lives in the temporary folder, and answering No declines opening the
    // named database.
    const QString handOver = f.folders.tempDir + u"VDprm.tmp"_s;
    kalmora::test::writeFile(handOver, file);
    f.prompter.answers = {kalmora::Answer::No};
    f.start();
    QCOMPARE(questions(f.prompter), QStringList{u"confirm: Soll die in Vendra geöffnete Datenbank \""_s + shown +
                                                u"\" als EmpfängerDatenbank in Kalmora geöffnet werden?"_s});
    // The file stays as it was, so the question comes again at the next start.
    QCOMPARE(kalmora::test::readFile(handOver), file);
    // The window is destroyed and the recorded boxes cleared before a second start on the same
    // fixture, so the count that follows covers only the new start.
    f.window.reset();
    f.prompter.shown.clear();
    f.start();
    QCOMPARE(questions(f.prompter).size(), 1);
  }

  // Without a hand-over file the start may still show information boxes, but no confirmation.
  void noHandOverFileAsksNothing() {
    MainWindowFixture f;
    f.start();
    QVERIFY(questions(f.prompter).isEmpty());
  }

  void beendenClosesTheWindow() {
    MainWindowFixture f;
    MainWindow& window = f.start();
    // F12 is the shortcut of mnuBeenden; the window is hidden through the event loop, hence the
    // retried check.
    QTest::keyClick(&window, Qt::Key_F12);
    QTRY_VERIFY(!window.isVisible());
  }

  void aboutBoxShowsProductReleaseAndHomepage() {
    MainWindowFixture f;
    // The dialog is built on its own with the fixture's recording shell; no main window is started
    // for this test.
    kalmora::InfoDialog about(f.shell);
    QCOMPARE(about.windowTitle(), u"Kalmora 2.7 Info"_s);
    QStringList texts;
    for (auto* label : about.findChildren<QLabel*>()) texts.append(label->text());
    for (const QString& line : {u"Kalmora 2.7"_s, u"Version 2.7"_s, u"Release: 2.7"_s, u"Homepage:"_s,
                                u"Dort finden Sie weitere interessante Angebote!"_s})
      QVERIFY2(texts.contains(line), qPrintable(line));
    auto* link = about.findChild<QLabel*>(u"lblHomepage"_s);
    // Emitting the signal stands for a click on the link; the shell records each opened target
    // with a "document: " prefix.
    Q_EMIT link->linkActivated(u"https://www.kalmora.de"_s);
    QCOMPARE(f.shell.opened, QStringList{u"document: https://www.kalmora.de"_s});
    QCOMPARE(about.findChild<QPushButton*>(u"btnOK"_s)->text(), u"&OK"_s);
  }

  void contactAsksAndThenStartsAMail_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<QStringList>("opened");
    // Only Yes starts a mail, recorded with a "mail: " prefix; No and a closed question open
    // nothing.
    QTest::newRow("yes") << int(kalmora::Answer::Yes)
                         << QStringList{
                                u"mail: mailto:support@kalmora.de?subject=morvane%3AKalmora%20Anregungen"
                                "&body=Tragen%20Sie%20hier%20Ihre%20Anregungen%20ein%21"_s};
    QTest::newRow("no") << int(kalmora::Answer::No) << QStringList();
    QTest::newRow("closed") << int(kalmora::Answer::Closed) << QStringList();
  }

  void contactAsksAndThenStartsAMail() {
    QFETCH(int, answer);
    QFETCH(QStringList, opened);
    MainWindowFixture f;
    MainWindow& window = f.start();
    // The answer is queued and the record cleared before triggering, so exactly the one contact
    // question must appear, whatever the answer.
    f.prompter.answers = {kalmora::Answer(answer)};
    f.prompter.shown.clear();
    command(window, u"mnuKontakt"_s)->trigger();
    QCOMPARE(f.prompter.shown, QStringList{u"confirm: Wollen Sie eine Mail mit Anregungen, Verbesserungsvorschlägen "
                                           "an morvane:it senden?"_s});
    QCOMPARE(f.shell.opened, opened);
  }
};

// QTEST_MAIN supplies main for this test class, and the moc include is needed because the Q_OBJECT
// class is declared in this source file.
QTEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
