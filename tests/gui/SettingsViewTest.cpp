#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QtTest>
#include <memory>

#include "SettingsPrompter.h"
#include "TestFiles.h"
#include "TypeText.h"
#include "diagnostics/CommandBoundary.h"
#include "help/HelpNumber.h"
#include "platform/errors.h"
#include "recipients/EmailAddress.h"
#include "settingspage/SettingsView.h"
#include "textblocks/TextBlocks.h"

using namespace Qt::Literals::StringLiterals;
using kalmora::Key;

namespace {

const QString kMissingMessage = u"error: Vorgabe-Nachrichten-Datei wurde nicht gefunden!"_s;
const QString kMissingGroup = u"error: Vorgabe-Empfänger-Datei wurde nicht gefunden!"_s;
const QString kMissingLogFolder = u"error: Der Ordner für das LogFile existiert nicht!"_s;
const QString kSaved = u"information: Setup-Einstellungen wurden gespeichert."_s;

// One settings page over a program folder of its own.
struct Page {
  kalmora::test::TempFolder programFolder;
  kalmora::WorkingFolders folders =
      kalmora::WorkingFolders::forProgram(programFolder.dir() + u"/"_s, programFolder.dir() + u"/"_s);
  kalmora::Settings settings;
  kalmora::test::SettingsPrompter prompter;
  kalmora::test::RecordingShell shell;
  kalmora::tablestore::Table textBlocks;
  std::unique_ptr<kalmora::SettingsView> view;
  QStringList reported;

  Page() {
    kalmora::textblocks::OpenTextBlocks(textBlocks, folders.programDir);
    view = std::make_unique<kalmora::SettingsView>(settings, prompter, shell, folders, textBlocks);
    kalmora::setErrorReporter([this](std::exception_ptr error) {
      try {
        std::rethrow_exception(error);
      } catch (const kalmora::Error& e) {
        reported.append(e.message());
      } catch (const std::exception& e) {
        reported.append(QString::fromUtf8(e.what()));
      }
    });
  }
  ~Page() { kalmora::setErrorReporter(nullptr); }

  template <typename T = QWidget>
  T* child(const QString& name) const {
    T* widget = view->findChild<T*>(name);
    if (!widget) qFatal("no control %s", qPrintable(name));
    return widget;
  }
  QString text(const QString& name) const { return child<QLineEdit>(name)->text(); }
  bool checked(const QString& name) const { return child<QAbstractButton>(name)->isChecked(); }
  QString item(const QString& name) const { return child<QComboBox>(name)->currentText(); }

  // Files that exist, so loading asks nothing.
  QString existingStartFiles() {
    const QString message = programFolder.path(u"Start.kbr"_s);
    const QString group = programFolder.path(u"Kunden.dat"_s);
    kalmora::test::writeFile(message, "x");
    kalmora::test::writeFile(group, "x");
    QDir(programFolder.dir()).mkdir(u"Log"_s);
    return u"[Programm]\r\nStartNachricht=%1\r\nStartGruppe=%2\r\nLogfileDir=%3\r\n"_s.arg(
        message, group, programFolder.path(u"Log"_s));
  }
  void writeSettings(const QString& text) { kalmora::test::writeFile(folders.settingsFile(), text.toUtf8()); }

  void showActive() {
    view->show();
    QApplication::setActiveWindow(view.get());
    QVERIFY(QTest::qWaitForWindowActive(view.get()));
  }
};

}  // namespace

class SettingsViewTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // A hand-edited file with foreign sections and comments: the page shows its values, and the
  // Save command writes every key of the page's sections while the rest stays as it was.
  void loadsAFileAndSavesItBack() {
    Page page;
    QFile::copy(kalmora::test::testData(u"settings/foreign-sections.ini"_s), page.folders.settingsFile());
    page.view->loadSettings();

    QCOMPARE(page.text(u"txtUserName"_s), u"Jörg Müller"_s);
    QCOMPARE(page.text(u"txtUserMail"_s), u"joerg@example.de"_s);
    QCOMPARE(page.text(u"txtServer"_s), u"smtp.example.de"_s);
    QCOMPARE(page.text(u"txtPort"_s), u"587"_s);
    QCOMPARE(page.text(u"txtPasswort"_s), u"abc"_s);   // stored scrambled as "agf"
    QCOMPARE(page.item(u"cbxReportLevel"_s), u"8"_s);  // the position 4 shows the level 8
    QCOMPARE(page.item(u"cbxAuthTyp"_s), u"Cram MD5"_s);
    QCOMPARE(page.text(u"txtIntervall"_s), u"abc"_s);  // shown as the file holds it
    QVERIFY(page.checked(u"rbSmtp"_s));                // both set: SMTP is set last and wins
    QVERIFY(!page.checked(u"rbMapi"_s));
    QCOMPARE(page.text(u"txtPause"_s), u"90"_s);

    // The start message, the start group and the log folder are missing; the last asks for a
    // folder, here cancelled.
    const QStringList expected = {kMissingMessage, kMissingGroup, kMissingLogFolder,
                                  u"folder: "_s + page.folders.programDir};
    QCOMPARE(page.prompter.shown, expected);
    QVERIFY(page.prompter.lastFolderOfferedNew);

    page.prompter.shown.clear();
    page.view->saveSettings();
    QCOMPARE(page.prompter.shown, QStringList{kSaved});
    QCOMPARE(kalmora::test::readFile(page.folders.settingsFile()),
             kalmora::test::readFile(kalmora::test::testData(u"settings/foreign-sections.resaved.ini"_s)));
  }

  void aFreshInstallationShowsTheDefaults() {
    Page page;
    const QString logFolder = page.programFolder.path(u"Protokolle"_s);
    page.prompter.folders = {logFolder};
    page.view->loadSettings();

    const QStringList expected = {kMissingMessage, kMissingGroup, kMissingLogFolder,
                                  u"folder: "_s + page.folders.programDir};
    QCOMPARE(page.prompter.shown, expected);
    QVERIFY(page.checked(u"rbSmtp"_s));
    QVERIFY(!page.checked(u"rbMapi"_s));
    QCOMPARE(page.text(u"txtPort"_s), u"25"_s);
    QCOMPARE(page.text(u"txtCharSet"_s), u"ISO-8859-1"_s);
    QCOMPARE(page.text(u"txtPause"_s), u"90"_s);
    QCOMPARE(page.text(u"txtIntervall"_s), u"500"_s);
    QCOMPARE(page.text(u"txtPopPause"_s), u"30"_s);
    QVERIFY(page.checked(u"ckbAutoConnect"_s));
    QVERIFY(page.checked(u"ckbDisConnect"_s));
    QVERIFY(page.checked(u"ckbKalmora"_s));
    QVERIFY(!page.checked(u"ckbLogfile"_s));
    QVERIFY(!page.checked(u"ckbAltMapi"_s));
    QCOMPARE(page.item(u"cbxSmtpTLS"_s), u"Keine"_s);
    QCOMPARE(page.item(u"cbxPopTLS"_s), u"Keine"_s);
    // The folder chosen at the question becomes the configured one; logging stays off, so its
    // field waits disabled.
    QCOMPARE(page.text(u"txtLogfileDir"_s), logFolder);
    QCOMPARE(page.settings.text(Key::LogfileDir), logFolder);
    QVERIFY(!page.child(u"txtLogfileDir"_s)->isEnabled());
    QVERIFY(!page.child(u"btnLogfile"_s)->isEnabled());
  }

  void existingStartFilesAskNothing() {
    Page page;
    page.writeSettings(page.existingStartFiles());
    page.view->loadSettings();
    QCOMPARE(page.prompter.shown, QStringList{});
    QCOMPARE(page.text(u"txtNachricht"_s), page.programFolder.path(u"Start.kbr"_s));
    QCOMPARE(page.text(u"txtGruppe"_s), page.programFolder.path(u"Kunden.dat"_s));
  }

  // A start message that is gone is emptied on the page only; the file keeps it until saved.
  void aMissingStartMessageIsClearedOnThePageOnly() {
    Page page;
    QString text = page.existingStartFiles();
    text.replace(page.programFolder.path(u"Start.kbr"_s), page.programFolder.path(u"Weg.kbr"_s));
    page.writeSettings(text);
    page.view->loadSettings();
    QCOMPARE(page.prompter.shown, QStringList{kMissingMessage});
    QCOMPARE(page.text(u"txtNachricht"_s), QString());
    QVERIFY(kalmora::test::readFile(page.folders.settingsFile()).contains("Weg.kbr"));
  }

  void dispatchModeFollowsTheFile_data() {
    QTest::addColumn<QString>("keys");
    QTest::addColumn<bool>("mapi");
    QTest::addColumn<bool>("smtp");
    QTest::newRow("both set: SMTP") << u"Mapi=1\r\nSMTP=1"_s << false << true;
    QTest::newRow("MAPI only") << u"Mapi=1\r\nSMTP=0"_s << true << false;
    QTest::newRow("SMTP only") << u"Mapi=0\r\nSMTP=1"_s << false << true;
    QTest::newRow("neither") << u"Mapi=0\r\nSMTP=0"_s << false << false;
  }
  void dispatchModeFollowsTheFile() {
    QFETCH(QString, keys);
    QFETCH(bool, mapi);
    QFETCH(bool, smtp);
    Page page;
    QSignalSpy modes(page.view.get(), &kalmora::SettingsView::dispatchModeChanged);
    page.writeSettings(page.existingStartFiles() + u"[Versand]\r\n"_s + keys + u"\r\n"_s);
    page.view->loadSettings();

    QCOMPARE(page.checked(u"rbMapi"_s), mapi);
    QCOMPARE(page.checked(u"rbSmtp"_s), smtp);
    for (const char* name : {"tsSmtpServer", "tsDialUp", "tsFormat", "tsOptionen", "tsPop", "tsProxy"}) {
      QCOMPARE(page.child(QString::fromLatin1(name))->isEnabled(), smtp);
    }
    QCOMPARE(page.child(u"ckbAltMapi"_s)->isEnabled(), mapi);
    QCOMPARE(page.child(u"rgMapiMethode"_s)->isEnabled(), mapi);
    QVERIFY(!modes.isEmpty());
    QCOMPARE(modes.last().at(0).toBool(), smtp);
  }

  void theRadioButtonsChooseOneDispatchMode() {
    Page page;
    QSignalSpy modes(page.view.get(), &kalmora::SettingsView::dispatchModeChanged);
    auto* mapi = page.child<QRadioButton>(u"rbMapi"_s);
    auto* smtp = page.child<QRadioButton>(u"rbSmtp"_s);

    QTest::mouseClick(mapi, Qt::LeftButton);
    QVERIFY(mapi->isChecked() && !smtp->isChecked());
    QVERIFY(page.settings.flag(Key::Mapi) && !page.settings.flag(Key::SMTP));
    QVERIFY(!page.child(u"tsSmtpServer"_s)->isEnabled());
    QVERIFY(page.child(u"ckbAltMapi"_s)->isEnabled());
    QCOMPARE(modes.last().at(0).toBool(), false);

    // A second click on the chosen button leaves it chosen.
    QTest::mouseClick(mapi, Qt::LeftButton);
    QVERIFY(mapi->isChecked());
    QVERIFY(page.settings.flag(Key::Mapi));

    QTest::mouseClick(smtp, Qt::LeftButton);
    QVERIFY(smtp->isChecked() && !mapi->isChecked());
    QVERIFY(page.settings.flag(Key::SMTP) && !page.settings.flag(Key::Mapi));
    QVERIFY(page.child(u"tsSmtpServer"_s)->isEnabled());
    QVERIFY(!page.child(u"ckbAltMapi"_s)->isEnabled());
    QCOMPARE(modes.last().at(0).toBool(), true);
  }

  // What the user changes is the configuration at once, and what changes the configuration
  // shows on the page.
  void controlsAndSettingsFollowEachOther() {
    Page page;
    QTest::keyClicks(page.child(u"txtServer"_s), u"mail.example.org"_s);
    QCOMPARE(page.settings.text(Key::Server), u"mail.example.org"_s);

    page.settings.setText(Key::UserName, u"anna"_s);
    QCOMPARE(page.text(u"txtUserNameA"_s), u"anna"_s);

    page.child<QComboBox>(u"cbxAuthTyp"_s)->setCurrentIndex(1);
    QCOMPARE(page.settings.number(Key::AuthTyp), 1);
    page.child<QCheckBox>(u"ckbUseHTML"_s)->click();
    QVERIFY(page.settings.flag(Key::UseHTML));

    page.child<QRadioButton>(u"rbMapi"_s)->click();  // the methods are for MAPI dispatch only
    page.child<QRadioButton>(u"rbMapiMethode2"_s)->click();
    QCOMPARE(page.settings.number(Key::MapiMethode), 2);
    page.settings.setFlag(Key::PBR, true);
    QVERIFY(page.checked(u"ckbPBR"_s));
  }

  void dependentFieldsFollowTheirCheckBoxes() {
    Page page;
    const QStringList authFields = {u"txtUserNameA"_s, u"txtPasswortA"_s, u"cbxAuthTyp"_s};
    for (const QString& name : authFields) QVERIFY(!page.child(name)->isEnabled());
    page.child<QCheckBox>(u"ckbAuth"_s)->click();
    for (const QString& name : authFields) QVERIFY(page.child(name)->isEnabled());

    QVERIFY(!page.child(u"btnLogfile"_s)->isEnabled());
    page.settings.setFlag(Key::Logfile, true);  // from the file or another module
    QVERIFY(page.child(u"txtLogfileDir"_s)->isEnabled());
    QVERIFY(page.child(u"btnLogfile"_s)->isEnabled());
  }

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
    page.settings.setText(Key::Mail, u"anna@example.de"_s);
    page.settings.setText(Key::Reply, u"info@example.de"_s);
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
    page.settings.setText(field == u"txtUserMail"_s ? Key::Reply : Key::Mail, QString());
    other->setFocus(Qt::TabFocusReason);

    QStringList expected;
    if (refused) {
      int code = 0;
      int position = 0;
      QVERIFY(!kalmora::ValidateEmailAddress(address, code, position));
      expected.append(u"error: Ungültige E-Mail-Adresse! "_s + kalmora::EmailErrorText(code));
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

  void tlsChoicesRoundTrip() {
    Page page;
    page.writeSettings(page.existingStartFiles());
    page.view->loadSettings();
    auto* smtp = page.child<QComboBox>(u"cbxSmtpTLS"_s);
    auto* pop = page.child<QComboBox>(u"cbxPopTLS"_s);
    const QStringList items = {u"Keine"_s, u"STARTTLS"_s, u"SSL/TLS"_s};
    for (QComboBox* combo : {smtp, pop}) {
      QStringList shown;
      for (int i = 0; i < combo->count(); ++i) shown.append(combo->itemText(i));
      QCOMPARE(shown, items);
    }
    smtp->setCurrentIndex(1);
    pop->setCurrentIndex(2);
    QCOMPARE(page.settings.number(Key::SmtpTLS), 1);
    QCOMPARE(page.settings.number(Key::PopTLS), 2);
    page.view->saveSettings();
    const QByteArray saved = kalmora::test::readFile(page.folders.settingsFile());
    QVERIFY(saved.contains("\r\nSmtpTLS=1\r\n"));
    QVERIFY(saved.contains("\r\nPopTLS=2\r\n"));

    Page next;
    kalmora::test::writeFile(next.folders.settingsFile(), saved);
    next.view->loadSettings();
    QCOMPARE(next.item(u"cbxSmtpTLS"_s), u"STARTTLS"_s);
    QCOMPARE(next.item(u"cbxPopTLS"_s), u"SSL/TLS"_s);
  }

  // Passwords typed on the page go scrambled into the file and come back in clear.
  void passwordsAreStoredScrambled() {
    Page page;
    page.writeSettings(page.existingStartFiles());
    page.view->loadSettings();
    QTest::keyClicks(page.child(u"txtPasswort"_s), u"abc"_s);
    page.child<QCheckBox>(u"ckbAuth"_s)->click();
    QTest::keyClicks(page.child(u"txtPasswortA"_s), u"Geheim"_s);
    page.view->saveSettings();
    const QByteArray saved = kalmora::test::readFile(page.folders.settingsFile());
    QVERIFY(saved.contains("\r\nTyp=agf\r\n"));
    QVERIFY(saved.contains("\r\nProxyIP=G`m`lh\r\n"));
    QCOMPARE(page.child<QLineEdit>(u"txtPasswort"_s)->echoMode(), QLineEdit::Password);
    QCOMPARE(page.child<QLineEdit>(u"txtPasswortA"_s)->maxLength(), kalmora::kMaxPasswordLength);

    Page next;
    kalmora::test::writeFile(next.folders.settingsFile(), saved);
    next.view->loadSettings();
    QCOMPARE(next.text(u"txtPasswort"_s), u"abc"_s);
    QCOMPARE(next.text(u"txtPasswortA"_s), u"Geheim"_s);
  }

  void aFileThatCannotBeWrittenIsReportedWithoutConfirmation() {
    Page page;
    QDir().mkpath(page.folders.settingsFile());  // a folder where the file should be
    page.prompter.shown.clear();
    try {
      page.view->saveSettings();
      QFAIL("saving into a folder succeeded");
    } catch (const kalmora::FileError& e) {
      QCOMPARE(e.message(), u"nach %1 kann nicht geschrieben werden"_s.arg(page.folders.settingsFile()));
    }
    QCOMPARE(page.prompter.shown, QStringList{});
  }

  void browseButtonsFillTheStartFields() {
    Page page;
    const QString message = page.folders.messageDir + u"Angebot.kbr"_s;
    const QString group = page.folders.groupDir + u"Kunden.dat"_s;
    page.prompter.files = {message, group, std::nullopt};
    QTest::mouseClick(page.child(u"btnNachricht"_s), Qt::LeftButton);
    QTest::mouseClick(page.child(u"btnGruppe"_s), Qt::LeftButton);
    QCOMPARE(page.settings.text(Key::StartNachricht), message);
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
    page.settings.setFlag(Key::Logfile, true);
    const QString folder = page.programFolder.path(u"Log"_s);
    page.prompter.folders = {folder, std::nullopt};
    QTest::mouseClick(page.child(u"btnLogfile"_s), Qt::LeftButton);
    QCOMPARE(page.prompter.shown, QStringList{u"folder: "_s + page.folders.programDir});
    QVERIFY(page.prompter.lastFolderOfferedNew);
    QCOMPARE(page.text(u"txtLogfileDir"_s), folder);
    // Cancelled, the folder stays.
    QCOMPARE(page.view->chooseLogFolder(), QString());
    QCOMPARE(page.settings.text(Key::LogfileDir), folder);
  }

  void logFileButtonsShowAndDeleteTheSendLog() {
    Page page;
    const QString folder = page.programFolder.path(u"Log"_s);
    QDir().mkpath(folder);
    page.settings.setText(Key::LogfileDir, folder);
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
    QVERIFY(page.settings.flag(Key::SMTP));
    QCOMPARE(page.child<QLabel>(u"lblMapiNote"_s)->text(), u"Kein MAPI-System gefunden."_s);
    QCOMPARE(modes.last().at(0).toBool(), true);
    // Loading again cannot bring the MAPI choice back.
    page.view->loadSettings();
    QVERIFY(page.checked(u"rbSmtp"_s));
    QVERIFY(!page.checked(u"rbMapi"_s));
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

QTEST_MAIN(SettingsViewTest)
#include "SettingsViewTest.moc"
