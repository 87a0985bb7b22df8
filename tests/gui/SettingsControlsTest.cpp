#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QtTest>
#include <utility>

#include "SettingsPageFixture.h"
#include "TypeText.h"
#include "core/recipients/EmailAddress.h"
#include "ui/help/HelpNumber.h"

using namespace Qt::Literals::StringLiterals;
using kalmora::Key;
using namespace kalmora::test;

// The handlers of the settings page's controls: digit fields, address checks, browse and log
// buttons, the missing mail program, and the help numbers.
class SettingsControlsTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void digitFieldsTakeOnlyDigits_data() {
    QTest::addColumn<QString>("field");
    for (const char* name :
         {"txtPort", "txtIntervall", "txtPause", "txtPopPort", "txtPopPause", "txtProxyPortSmtp", "txtProxyPortPop"}) {
      QTest::newRow(name) << QString::fromLatin1(name);
    }
  }
  void digitFieldsTakeOnlyDigits() {
    QFETCH(QString, field);
    Page page;
    auto* edit = page.child<QLineEdit>(field);
    edit->clear();
    kalmora::test::typeText(edit, u"1a2 b-3ü"_s);
    QCOMPARE(edit->text(), u"123"_s);
    QTest::keyClick(edit, Qt::Key_Backspace);
    QCOMPARE(edit->text(), u"12"_s);
    QTest::keyClick(edit, Qt::Key_Left);
    QTest::keyClicks(edit, u"9"_s);
    QCOMPARE(edit->text(), u"192"_s);
    // Characters composed by an input method (dead keys, compose) are typed characters too.
    edit->end(false);
    QInputMethodEvent composed;
    composed.setCommitString(u"é4"_s);
    QApplication::sendEvent(edit, &composed);
    QCOMPARE(edit->text(), u"1924"_s);
  }

  // The sender address may not be left while it is refused; the reply address may be left empty
  // after the message. The field the focus was going to is never checked meanwhile.
  void addressFieldsAreCheckedOnLeaving_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<bool>("keepsFocus");
    QTest::newRow("sender, good") << u"txtUserMail"_s << u"anna@example.de"_s << false << false;
    QTest::newRow("sender, no at sign") << u"txtUserMail"_s << u"anna.example.de"_s << true << true;
    QTest::newRow("sender, empty") << u"txtUserMail"_s << QString() << true << true;
    QTest::newRow("reply, good") << u"txtUserReply"_s << u"info@example.de"_s << false << false;
    QTest::newRow("reply, two at signs") << u"txtUserReply"_s << u"info@@example.de"_s << true << true;
    QTest::newRow("reply, empty") << u"txtUserReply"_s << QString() << true << false;
  }
  void addressFieldsAreCheckedOnLeaving() {
    QFETCH(QString, field);
    QFETCH(QString, address);
    QFETCH(bool, refused);
    QFETCH(bool, keepsFocus);
    Page page;
    page.showActive();
    auto* edit = page.child<QLineEdit>(field);
    // Both address fields start valid, so only the field under test can complain.
    page.settings.setText(Key::SenderAddress, u"anna@example.de"_s);
    page.settings.setText(Key::ReplyAddress, u"info@example.de"_s);
    edit->setFocus(Qt::MouseFocusReason);
    QCOMPARE(QApplication::focusWidget(), edit);
    edit->selectAll();
    if (address.isEmpty())
      QTest::keyClick(edit, Qt::Key_Delete);
    else
      QTest::keyClicks(edit, address);
    QCOMPARE(edit->text(), address);

    // Move on to the other address field, which would complain too if it were checked.
    auto* other = page.child<QLineEdit>(field == u"txtUserMail"_s ? u"txtUserReply"_s : u"txtUserMail"_s);
    page.settings.setText(field == u"txtUserMail"_s ? Key::ReplyAddress : Key::SenderAddress, QString());
    other->setFocus(Qt::TabFocusReason);

    QStringList expected;
    if (refused) {
      int code = 0;
      int position = 0;
      QVERIFY(!kalmora::validateEmailAddress(address, code, position));
      expected.append(u"error: Ungültige E-Mail-Adresse! "_s + kalmora::emailErrorText(code));
    }
    QCOMPARE(page.prompter.shown, expected);
    QCOMPARE(QApplication::focusWidget(), keepsFocus ? static_cast<QWidget*>(edit) : other);
  }

  // Focus lost to another window (a message box, another program) is no leave of the field.
  void addressFieldsIgnoreLeavingTheWindow() {
    Page page;
    page.showActive();
    auto* edit = page.child<QLineEdit>(u"txtUserMail"_s);
    edit->setFocus(Qt::MouseFocusReason);
    QTest::keyClicks(edit, u"halb@"_s);
    QFocusEvent out(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(edit, &out);
    QCOMPARE(page.prompter.shown, QStringList{});
  }

  // Leaving the page as a whole (another view is chosen) reports the address but does not pull
  // the focus into the hidden field.
  void aHiddenPageKeepsNoFocus() {
    Page page;
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* elsewhere = new QLineEdit(&window);
    layout->addWidget(elsewhere);
    page.view->setParent(&window);
    // The page belongs to the fixture; the window must not delete it.
    const auto detach = qScopeGuard([&] { page.view->setParent(nullptr); });
    layout->addWidget(page.view.get());
    window.show();
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    auto* edit = page.child<QLineEdit>(u"txtUserMail"_s);
    edit->setFocus(Qt::MouseFocusReason);
    typeText(edit, u"halb@"_s);
    page.view->hide();
    QCOMPARE(page.prompter.shown.size(), 1);
    QVERIFY(QApplication::focusWidget() != edit);
  }

  void browseButtonsFillTheStartFields() {
    Page page;
    const QString message = page.folders.messageDir + u"Angebot.kbr"_s;
    const QString group = page.folders.groupDir + u"Kunden.dat"_s;
    page.prompter.files = {message, group, std::nullopt};
    QTest::mouseClick(page.child(u"btnNachricht"_s), Qt::LeftButton);
    QTest::mouseClick(page.child(u"btnGruppe"_s), Qt::LeftButton);
    QCOMPARE(page.settings.text(Key::StartMessage), message);
    QCOMPARE(page.text(u"txtGruppe"_s), group);

    QCOMPARE(page.prompter.fileDialogs.size(), 2);
    const auto& first = page.prompter.fileDialogs[0];
    QCOMPARE(first.title, u"Nachricht öffnen"_s);
    QCOMPARE(first.filter, u"Kalmora Nachricht (*.kbr)|*.kbr"_s);
    QCOMPARE(first.defaultExtension, u"kbr"_s);
    QCOMPARE(first.folder, page.folders.messageDir);
    const auto& second = page.prompter.fileDialogs[1];
    QCOMPARE(second.title, u"Gruppe öffnen"_s);
    QCOMPARE(second.filter, u"Kalmora Empfänger (*.dat)|*.dat"_s);
    QCOMPARE(second.defaultExtension, u"dat"_s);
    QCOMPARE(second.folder, page.folders.groupDir);

    // A cancelled dialog keeps the field.
    QTest::mouseClick(page.child(u"btnNachricht"_s), Qt::LeftButton);
    QCOMPARE(page.text(u"txtNachricht"_s), message);
  }

  void theLogFolderButtonAsksForAFolder() {
    Page page;
    page.settings.setFlag(Key::WriteSendLog, true);
    const QString folder = page.programFolder.path(u"Log"_s);
    page.prompter.folders = {folder, std::nullopt};
    QTest::mouseClick(page.child(u"btnLogfile"_s), Qt::LeftButton);
    QCOMPARE(page.prompter.shown, QStringList{u"folder: "_s + page.folders.programDir});
    QVERIFY(page.prompter.lastFolderOfferedNew);
    QCOMPARE(page.text(u"txtLogfileDir"_s), folder);
    // Cancelled, the folder stays.
    QCOMPARE(page.view->chooseLogFolder(), QString());
    QCOMPARE(page.settings.text(Key::SendLogFolder), folder);
  }

  void logFileButtonsShowAndDeleteTheSendLog() {
    Page page;
    const QString folder = page.programFolder.path(u"Log"_s);
    QDir().mkpath(folder);
    page.settings.setText(Key::SendLogFolder, folder);
    const QString log = folder + u"/Kalmora.log"_s;
    kalmora::test::writeFile(log, "Versand\r\n");

    QTest::mouseClick(page.child(u"btnLogfileShow"_s), Qt::LeftButton);
    QCOMPARE(page.shell.opened, QStringList{u"text: "_s + log});
    QTest::mouseClick(page.child(u"btnLogDelete"_s), Qt::LeftButton);
    QVERIFY(!QFile::exists(log));
    // Again with the file gone: no error; showing opens the editor on the missing file.
    QTest::mouseClick(page.child(u"btnLogDelete"_s), Qt::LeftButton);
    QTest::mouseClick(page.child(u"btnLogfileShow"_s), Qt::LeftButton);
    QCOMPARE(page.shell.opened, (QStringList{u"text: "_s + log, u"text: "_s + log}));
    QCOMPARE(page.reported, QStringList{});
    QCOMPARE(page.prompter.shown, QStringList{});
  }

  // Without a log folder there is no send log: the buttons neither open nor delete a file
  // "Kalmora.log" beside the program's working folder or in the root.
  void logFileButtonsWithoutAFolderTouchNothing() {
    Page page;
    const QString stray = QDir::current().filePath(u"Kalmora.log"_s);
    QVERIFY(!QFile::exists(stray));
    QTest::mouseClick(page.child(u"btnLogfileShow"_s), Qt::LeftButton);
    QTest::mouseClick(page.child(u"btnLogDelete"_s), Qt::LeftButton);
    QCOMPARE(page.shell.opened, QStringList{});
    QCOMPARE(page.reported, QStringList{});
  }

  void withoutAMailProgramSmtpIsChosen() {
    Page page;
    page.writeSettings(page.existingStartFiles() + u"[Versand]\r\nMapi=1\r\nSMTP=0\r\n"_s);
    page.view->loadSettings();
    QSignalSpy modes(page.view.get(), &kalmora::SettingsView::dispatchModeChanged);
    page.view->disableMapi(u"Kein MAPI-System gefunden."_s);
    QVERIFY(!page.child(u"rbMapi"_s)->isEnabled());
    QVERIFY(page.checked(u"rbSmtp"_s));
    QVERIFY(page.settings.flag(Key::UseSmtp));
    QCOMPARE(page.child<QLabel>(u"lblMapiNote"_s)->text(), u"Kein MAPI-System gefunden."_s);
    QCOMPARE(modes.last().at(0).toBool(), true);
    // Loading again cannot bring the MAPI choice back.
    page.view->loadSettings();
    QVERIFY(page.checked(u"rbSmtp"_s));
    QVERIFY(!page.checked(u"rbMapi"_s));
  }

  // A failure behind a change of any control (a module that follows the setting) reaches the
  // error window once and never the event loop; the control stays usable.
  void aFailingChangeIsReportedNotThrown_data() {
    QTest::addColumn<QString>("control");
    QTest::newRow("text field") << u"txtServer"_s;
    QTest::newRow("check box") << u"ckbUseHTML"_s;
    QTest::newRow("dispatch radio button") << u"rbMapi"_s;
    QTest::newRow("choice list") << u"cbxReportLevel"_s;
    QTest::newRow("MAPI method") << u"rbMapiMethode2"_s;
  }
  void aFailingChangeIsReportedNotThrown() {
    QFETCH(QString, control);
    Page page;
    // The methods are for MAPI dispatch only; the rest is reachable with SMTP dispatch.
    page.settings.setFlag(control.startsWith(u"rbMapiMethode"_s) ? Key::UseMapi : Key::UseSmtp, true);
    bool failed = false;
    QObject::connect(&page.settings, &kalmora::Settings::changed, [&failed](Key) {
      if (std::exchange(failed, true)) return;
      throw kalmora::FileError(u"Protokoll voll"_s);
    });
    QWidget* widget = page.child(control);
    QVERIFY(widget->isEnabled());
    if (auto* combo = qobject_cast<QComboBox*>(widget)) {
      QTest::keyClick(combo, Qt::Key_Down);
    } else if (qobject_cast<QLineEdit*>(widget)) {
      QTest::keyClicks(widget, u"x"_s);
    } else {
      QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(4, widget->height() / 2));
    }
    QVERIFY(failed);
    QCOMPARE(page.reported, QStringList{u"Protokoll voll"_s});
  }

  void controlsCarryTheirHelpNumbers() {
    Page page;
    const QList<std::pair<const char*, int>> numbers = {
        {"txtUserName", 106},    {"txtUserMail", 107},   {"txtUserReply", 108},   {"rbMapi", 110},
        {"rbSmtp", 111},         {"txtServer", 112},     {"txtUserID", 113},      {"txtPort", 114},
        {"txtCharSet", 115},     {"cbxEncoding", 116},   {"cbxService", 117},     {"ckbAutoConnect", 118},
        {"ckbDisConnect", 119},  {"txtNachricht", 120},  {"txtGruppe", 121},      {"ckbKalmora", 122},
        {"rgMapiMethode", 123},  {"txtIntervall", 124},  {"txtPause", 125},       {"ckbPBR", 126},
        {"txtPopServer", 128},   {"txtPopUser", 129},    {"txtPasswort", 130},    {"txtPopPort", 131},
        {"ckbLogfile", 132},     {"txtLogfileDir", 133}, {"ckbUseHTML", 134},     {"btnLogfileShow", 135},
        {"ckbProxy", 136},       {"txtPopPause", 137},   {"ckbHTMLPreview", 138}, {"ckbAuth", 139},
        {"txtUserNameA", 140},   {"txtPasswortA", 141},  {"cbxAuthTyp", 142},     {"btnLogDelete", 143},
        {"cbxReportLevel", 144},
    };
    for (const auto& [name, number] : numbers) {
      QCOMPARE(kalmora::helpNumber(page.child(QString::fromLatin1(name))), number);
    }
    // A MAPI method button finds its group's number; labels, group boxes and pages carry none.
    QCOMPARE(kalmora::helpNumber(page.child(u"rbMapiMethode1"_s)->parentWidget()), 123);
    for (QLabel* label : page.view->findChildren<QLabel*>()) QCOMPARE(kalmora::helpNumber(label), 0);
    for (QGroupBox* group : page.view->findChildren<QGroupBox*>()) {
      if (group->objectName() != u"rgMapiMethode"_s) QCOMPARE(kalmora::helpNumber(group), 0);
    }
    QCOMPARE(kalmora::helpNumber(page.view.get()), 0);
    QCOMPARE(kalmora::helpNumber(page.child(u"tsVersand"_s)), 0);
  }
};

QTEST_MAIN(SettingsControlsTest)
#include "SettingsControlsTest.moc"
