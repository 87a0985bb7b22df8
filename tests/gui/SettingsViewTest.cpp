/*
 * Tests the settings page through the shared Page fixture. Each test builds its own Page, writes
 * or copies a settings file into the Page's folders, calls loadSettings on the view, and then
 * checks controls by object name, the Settings store and the prompter's record of messages.
 * Changes travel both ways: a control writes into page.settings at once, and a Settings change
 * shows on its control. saveSettings writes the file, which tests compare byte for byte or by
 * whole CRLF-bounded key lines. Round trips load the saved bytes into a second Page. The prompter
 * logs each message as a prefixed string and answers file and folder choosers from queues the test
 * fills; a std::nullopt answer or an empty queue counts as cancelling.
 */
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

#include "SettingsPageFixture.h"
#include "core/settings/SettingsKeys.h"

using namespace Qt::Literals::StringLiterals;
using kalmora::Key;
using namespace kalmora::test;

// Loading the settings file into the page, the page as the live configuration, and saving.
class SettingsViewTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void loadsAFileAndSavesItBack() {
    Page page;
    // QFile::copy never overwrites an existing file, so this relies on a fresh Page having no
    // settings file yet.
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
    // The order is that of the checks during loading: start message, start group, log folder, and
    // only then the folder question that the missing log folder raises.
    QCOMPARE(page.prompter.shown, expected);
    // The folder chooser was opened with the option to create a new folder.
    QVERIFY(page.prompter.lastFolderOfferedNew);

    // Clearing the load messages leaves only what saving itself reports to be compared.
    page.prompter.shown.clear();
    page.view->saveSettings();
    QCOMPARE(page.prompter.shown, QStringList{kSaved});
    // A whole-file comparison, so section order, line endings and any entries the page does not
    // show must come out exactly as in the expected file.
    QCOMPARE(kalmora::test::readFile(page.folders.settingsFile()),
             kalmora::test::readFile(kalmora::test::testData(u"settings/foreign-sections.resaved.ini"_s)));
  }

  void aFreshInstallationShowsTheDefaults() {
    Page page;
    const QString logFolder = page.programFolder.path(u"Protokolle"_s);
    // One queued answer serves the single folder question asked while loading; the answer is taken
    // rather than cancelled.
    page.prompter.folders = {logFolder};
    page.view->loadSettings();

    const QStringList expected = {kMissingMessage, kMissingGroup, kMissingLogFolder,
                                  u"folder: "_s + page.folders.programDir};
    QCOMPARE(page.prompter.shown, expected);
    QVERIFY(page.checked(u"rbSmtp"_s));
    QVERIFY(!page.checked(u"rbMapi"_s));
    // With no settings file, every value below comes from the defaults.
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
    QCOMPARE(page.settings.text(Key::SendLogFolder), logFolder);
    // Disabled because ckbLogfile is unchecked, even though the folder is now set.
    QVERIFY(!page.child(u"txtLogfileDir"_s)->isEnabled());
    QVERIFY(!page.child(u"btnLogfile"_s)->isEnabled());
  }

  void existingStartFilesAskNothing() {
    Page page;
    // existingStartFiles gives settings text whose start message and group name files that exist
    // in the program folder, so loading raises no questions.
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
    // Points the start message at a file that does not exist, while the group stays valid.
    text.replace(page.programFolder.path(u"Start.kbr"_s), page.programFolder.path(u"Weg.kbr"_s));
    page.writeSettings(text);
    page.view->loadSettings();
    QCOMPARE(page.prompter.shown, QStringList{kMissingMessage});
    QCOMPARE(page.text(u"txtNachricht"_s), QString());
    // loadSettings does not write, so the file still names the missing message.
    QVERIFY(kalmora::test::readFile(page.folders.settingsFile()).contains("Weg.kbr"));
  }

  // The dial-up entries fill the connection list before the file chooses one by position; a
  // position beyond the list leaves it without a choice.
  void theConnectionListTakesTheDialUpEntries_data() {
    QTest::addColumn<QString>("service");
    QTest::addColumn<QString>("shown");
    // Without a Service key the first entry, index 0, is chosen.
    QTest::newRow("no key: the first") << QString() << u"T-Online"_s;
    QTest::newRow("second") << u"Service=1\r\n"_s << u"Arcor"_s;
    // Index 5 lies beyond the two entries, so no entry is current and currentText is empty.
    QTest::newRow("beyond the list") << u"Service=5\r\n"_s << QString();
  }
  void theConnectionListTakesTheDialUpEntries() {
    QFETCH(QString, service);
    QFETCH(QString, shown);
    Page page;
    // The entries must be in Settings before loading, because loading fills the list from them.
    page.settings.setDialUpEntries({u"T-Online"_s, u"Arcor"_s});
    page.writeSettings(page.existingStartFiles() + u"[Versand]\r\n"_s + service);
    page.view->loadSettings();
    auto* connections = page.child<QComboBox>(u"cbxService"_s);
    // In every row the file only chooses a position; it never adds entries.
    QCOMPARE(connections->count(), 2);
    QCOMPARE(connections->currentText(), shown);
    connections->setCurrentIndex(1);
    // The position, not the entry's text, is stored: choosing index 1 stores 1.
    QCOMPARE(page.settings.number(Key::DialUpEntry), 1);
  }

  // A stored password longer than the format allows is refused with a warning and left empty.
  void anOverlongStoredPasswordIsRefused() {
    Page page;
    // 300 characters under Typ, the key that holds the txtPasswort value (see the saved "Typ="
    // line in passwordsAreStoredScrambled).
    page.writeSettings(page.existingStartFiles() + u"[Versand]\r\nTyp="_s + QString(300, u'x') + u"\r\n"_s);
    page.view->loadSettings();
    QCOMPARE(page.prompter.shown.size(), 1);
    QVERIFY(page.prompter.shown[0].startsWith(u"warning: "_s));
    // The warning text names the limit 254.
    QVERIFY(page.prompter.shown[0].contains(u"254"_s));
    QCOMPARE(page.text(u"txtPasswort"_s), QString());
  }

  void dispatchModeFollowsTheFile_data() {
    QTest::addColumn<QString>("keys");
    QTest::addColumn<bool>("mapi");
    QTest::addColumn<bool>("smtp");
    QTest::newRow("both set: SMTP") << u"Mapi=1\r\nSMTP=1"_s << false << true;
    QTest::newRow("MAPI only") << u"Mapi=1\r\nSMTP=0"_s << true << false;
    QTest::newRow("SMTP only") << u"Mapi=0\r\nSMTP=1"_s << false << true;
    // With neither flag set, no button is checked and both the SMTP tabs and the MAPI controls end
    // up disabled.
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
    // These tabs follow the SMTP choice only, and the MAPI controls follow the MAPI choice only,
    // so "neither" disables both groups.
    for (const char* name : {"tsSmtpServer", "tsDialUp", "tsFormat", "tsOptionen", "tsPop", "tsProxy"}) {
      QCOMPARE(page.child(QString::fromLatin1(name))->isEnabled(), smtp);
    }
    QCOMPARE(page.child(u"ckbAltMapi"_s)->isEnabled(), mapi);
    QCOMPARE(page.child(u"rgMapiMethode"_s)->isEnabled(), mapi);
    QVERIFY(!modes.isEmpty());
    // The signal's argument is true exactly when SMTP dispatch is chosen.
    QCOMPARE(modes.last().at(0).toBool(), smtp);
  }

  void theRadioButtonsChooseOneDispatchMode() {
    Page page;
    QSignalSpy modes(page.view.get(), &kalmora::SettingsView::dispatchModeChanged);
    auto* mapi = page.child<QRadioButton>(u"rbMapi"_s);
    auto* smtp = page.child<QRadioButton>(u"rbSmtp"_s);

    QTest::mouseClick(mapi, Qt::LeftButton);
    QVERIFY(mapi->isChecked() && !smtp->isChecked());
    QVERIFY(page.settings.flag(Key::UseMapi) && !page.settings.flag(Key::UseSmtp));
    QVERIFY(!page.child(u"tsSmtpServer"_s)->isEnabled());
    QVERIFY(page.child(u"ckbAltMapi"_s)->isEnabled());
    // Choosing MAPI emits false, the opposite of the SMTP case below.
    QCOMPARE(modes.last().at(0).toBool(), false);

    // A second click on the chosen button leaves it chosen.
    QTest::mouseClick(mapi, Qt::LeftButton);
    // A second click neither unchecks the button nor clears UseMapi.
    QVERIFY(mapi->isChecked());
    QVERIFY(page.settings.flag(Key::UseMapi));

    QTest::mouseClick(smtp, Qt::LeftButton);
    QVERIFY(smtp->isChecked() && !mapi->isChecked());
    QVERIFY(page.settings.flag(Key::UseSmtp) && !page.settings.flag(Key::UseMapi));
    QVERIFY(page.child(u"tsSmtpServer"_s)->isEnabled());
    QVERIFY(!page.child(u"ckbAltMapi"_s)->isEnabled());
    QCOMPARE(modes.last().at(0).toBool(), true);
  }

  // What the user changes is the configuration at once, and what changes the configuration
  // shows on the page.
  void controlsAndSettingsFollowEachOther() {
    Page page;
    // Each typed character updates Settings, so after the last one the whole text is stored.
    QTest::keyClicks(page.child(u"txtServer"_s), u"mail.example.org"_s);
    QCOMPARE(page.settings.text(Key::SmtpServer), u"mail.example.org"_s);

    // The other direction: a Settings change fills the field without any user input.
    page.settings.setText(Key::SmtpUser, u"anna"_s);
    QCOMPARE(page.text(u"txtUserNameA"_s), u"anna"_s);

    page.child<QComboBox>(u"cbxAuthTyp"_s)->setCurrentIndex(1);
    // The combo's index is stored as the number.
    QCOMPARE(page.settings.number(Key::SmtpAuthType), 1);
    page.child<QCheckBox>(u"ckbUseHTML"_s)->click();
    QVERIFY(page.settings.flag(Key::SendHtml));

    page.child<QRadioButton>(u"rbMapi"_s)->click();  // the methods are for MAPI dispatch only
    page.child<QRadioButton>(u"rbMapiMethode2"_s)->click();
    QCOMPARE(page.settings.number(Key::MapiMethod), 2);
    page.settings.setFlag(Key::PopBeforeSmtp, true);
    QVERIFY(page.checked(u"ckbPBR"_s));
  }

  void dependentFieldsFollowTheirCheckBoxes() {
    Page page;
    const QStringList authFields = {u"txtUserNameA"_s, u"txtPasswortA"_s, u"cbxAuthTyp"_s};
    // ckbAuth starts unchecked, so its three fields start disabled.
    for (const QString& name : authFields) QVERIFY(!page.child(name)->isEnabled());
    page.child<QCheckBox>(u"ckbAuth"_s)->click();
    for (const QString& name : authFields) QVERIFY(page.child(name)->isEnabled());

    QVERIFY(!page.child(u"btnLogfile"_s)->isEnabled());
    page.settings.setFlag(Key::WriteSendLog, true);  // from the file or another module
    QVERIFY(page.child(u"txtLogfileDir"_s)->isEnabled());
    QVERIFY(page.child(u"btnLogfile"_s)->isEnabled());
  }

  void tlsChoicesRoundTrip() {
    Page page;
    page.writeSettings(page.existingStartFiles());
    page.view->loadSettings();
    auto* smtp = page.child<QComboBox>(u"cbxSmtpTLS"_s);
    auto* pop = page.child<QComboBox>(u"cbxPopTLS"_s);
    // The list position is the stored number: "Keine" is 0, "STARTTLS" 1, "SSL/TLS" 2, as the
    // checks at 543 and 544 show.
    const QStringList items = {u"Keine"_s, u"STARTTLS"_s, u"SSL/TLS"_s};
    for (QComboBox* combo : {smtp, pop}) {
      QStringList shown;
      for (int i = 0; i < combo->count(); ++i) shown.append(combo->itemText(i));
      QCOMPARE(shown, items);
    }
    smtp->setCurrentIndex(1);
    pop->setCurrentIndex(2);
    QCOMPARE(page.settings.number(Key::SmtpTls), 1);
    QCOMPARE(page.settings.number(Key::PopTls), 2);
    page.view->saveSettings();
    const QByteArray saved = kalmora::test::readFile(page.folders.settingsFile());
    // The CRLF on both sides matches the whole line, so a value such as 10 or a longer key name
    // would not match.
    QVERIFY(saved.contains("\r\nSmtpTLS=1\r\n"));
    QVERIFY(saved.contains("\r\nPopTLS=2\r\n"));

    // A second Page with its own folders, so nothing from the first Page's Settings can carry
    // over.
    Page next;
    kalmora::test::writeFile(next.folders.settingsFile(), saved);
    next.view->loadSettings();
    QCOMPARE(next.item(u"cbxSmtpTLS"_s), u"STARTTLS"_s);
    QCOMPARE(next.item(u"cbxPopTLS"_s), u"SSL/TLS"_s);
  }

  // Beside each "Verbindungssicherheit": the trusted certificate, typed or chosen with "…", named
  // for screen readers, reached with the keyboard and kept in the settings file.
  void trustedCertificatesRoundTrip() {
    Page page;
    page.writeSettings(page.existingStartFiles());
    page.view->loadSettings();
    // Each tuple names the TLS choice, trust field, browse button and server name for one server.
    for (const auto& [choice, edit, button, server] :
         {std::tuple{u"cbxSmtpTLS"_s, u"txtSmtpTLSTrust"_s, u"btnSmtpTLSTrust"_s, u"SMTP"_s},
          std::tuple{u"cbxPopTLS"_s, u"txtPopTLSTrust"_s, u"btnPopTLSTrust"_s, u"POP3"_s}}) {
      auto* field = page.child<QLineEdit>(edit);
      // The server name goes into the field's accessible name.
      QCOMPARE(field->accessibleName(), u"Vertrauenswürdiges Zertifikat (%1)"_s.arg(server));
      QVERIFY(field->focusPolicy() & Qt::TabFocus);
      QVERIFY(page.child(button)->focusPolicy() & Qt::TabFocus);
      QVERIFY(!page.child<QAbstractButton>(button)->accessibleName().isEmpty());
      // The trust field shares its parent with the TLS choice beside it.
      QCOMPARE(field->parentWidget(), page.child(choice)->parentWidget());
      QStringList labels;
      for (const QLabel* label : page.view->findChildren<QLabel*>()) {
        if (label->buddy() == field) labels << label->text();
      }
      // Exactly one label is the field's buddy.
      QCOMPARE(labels, QStringList{u"Vertrauenswürdiges Zertifikat (Datei oder SHA-256):"_s});
    }

    const QString fingerprint =
        u"D0:82:50:93:FC:77:28:FA:02:B9:79:66:AB:65:44:6C:19:91:D7:06:11:1E:75:C8:D8:DA:75:51:34:CA:71:56"_s;
    const QString file = page.programFolder.path(u"Zertifikate/Firma Müller CA.pem"_s);
    QTest::keyClicks(page.child(u"txtSmtpTLSTrust"_s), fingerprint);
    // The first queued file answers the first click; the std::nullopt answers the second click
    // below as a cancel.
    page.prompter.files = {file, std::nullopt};
    QTest::mouseClick(page.child(u"btnPopTLSTrust"_s), Qt::LeftButton);
    QCOMPARE(page.settings.text(Key::SmtpTlsTrust), fingerprint);
    QCOMPARE(page.text(u"txtPopTLSTrust"_s), file);
    // Typing into the SMTP field opened no dialog; only the one button click did.
    QCOMPARE(page.prompter.fileDialogs.size(), 1);
    QCOMPARE(page.prompter.fileDialogs[0].filter,
             u"Zertifikate (*.pem;*.crt;*.cer;*.der)|*.pem;*.crt;*.cer;*.der|Alle Dateien (*.*)|*.*"_s);
    QTest::mouseClick(page.child(u"btnPopTLSTrust"_s), Qt::LeftButton);  // cancelled: the field stays
    QCOMPARE(page.text(u"txtPopTLSTrust"_s), file);

    page.view->saveSettings();
    const QByteArray saved = kalmora::test::readFile(page.folders.settingsFile());
    // The file keeps the order PopTLS, SmtpTLSTrust, PopTLSTrust; PopTLS stays 0 because its
    // choice was never changed. The POP3 trust value itself is checked by reloading below.
    QVERIFY(saved.contains("\r\nPopTLS=0\r\nSmtpTLSTrust=" + fingerprint.toLatin1() + "\r\nPopTLSTrust="));
    Page next;
    kalmora::test::writeFile(next.folders.settingsFile(), saved);
    next.view->loadSettings();
    QCOMPARE(next.text(u"txtSmtpTLSTrust"_s), fingerprint);
    QCOMPARE(next.text(u"txtPopTLSTrust"_s), file);
  }

  // Passwords typed on the page go scrambled into the file and come back in clear.
  void passwordsAreStoredScrambled() {
    Page page;
    page.writeSettings(page.existingStartFiles());
    page.view->loadSettings();
    QTest::keyClicks(page.child(u"txtPasswort"_s), u"abc"_s);
    // txtPasswortA is disabled until ckbAuth is checked (see
    // dependentFieldsFollowTheirCheckBoxes), so it is checked before typing.
    page.child<QCheckBox>(u"ckbAuth"_s)->click();
    QTest::keyClicks(page.child(u"txtPasswortA"_s), u"Geheim"_s);
    page.view->saveSettings();
    const QByteArray saved = kalmora::test::readFile(page.folders.settingsFile());
    QVERIFY(saved.contains("\r\nTyp=agf\r\n"));
    // ProxyIP is the key that holds the txtPasswortA value.
    QVERIFY(saved.contains("\r\nProxyIP=G`m`lh\r\n"));
    QCOMPARE(page.child<QLineEdit>(u"txtPasswort"_s)->echoMode(), QLineEdit::Password);
    // The field limits its input to the same kMaxPasswordLength the loader enforces.
    QCOMPARE(page.child<QLineEdit>(u"txtPasswortA"_s)->maxLength(), kalmora::kMaxPasswordLength);

    Page next;
    kalmora::test::writeFile(next.folders.settingsFile(), saved);
    next.view->loadSettings();
    QCOMPARE(next.text(u"txtPasswort"_s), u"abc"_s);
    QCOMPARE(next.text(u"txtPasswortA"_s), u"Geheim"_s);
  }

  void aFileThatCannotBeWrittenIsReportedWithoutConfirmation() {
    Page page;
    // A folder at the file's path makes writing the file fail.
    QDir().mkpath(page.folders.settingsFile());  // a folder where the file should be
    page.prompter.shown.clear();
    try {
      page.view->saveSettings();
      // Reached only if saveSettings returned without throwing.
      QFAIL("saving into a folder succeeded");
    } catch (const kalmora::FileError& e) {
      // The message names the path that could not be written.
      QCOMPARE(e.message(), u"nach %1 kann nicht geschrieben werden"_s.arg(page.folders.settingsFile()));
    }
    // Neither a confirmation nor an error message is shown; the failure reaches the caller only as
    // the exception.
    QCOMPARE(page.prompter.shown, QStringList{});
  }
};

QTEST_MAIN(SettingsViewTest)
#include "SettingsViewTest.moc"
