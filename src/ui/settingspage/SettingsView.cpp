/*
 * Builds the settings page from three scrollable tabs and binds each control to a setting key, so
 * edits go straight into the live Settings. It also keeps dependent controls enabled or disabled
 * as their controlling flags change. The constructor's order matters: the builders fill the
 * controls struct, then bindControls attaches bindings, filters and the address check. After that,
 * connectHandlers wires Settings::changed and the buttons, and the three apply methods set the
 * first enabled states. loadSettings reads the file over the live settings and reports refused
 * values and missing start files. saveSettings writes the file. Each button handler is wrapped in
 * guarded.
 */
#include "ui/settingspage/SettingsView.h"
#include "ui/platform/AccessibleNames.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/platform/errors.h"
#include "ui/diagnostics/CommandBoundary.h"
#include "ui/settingspage/FieldFilters.h"
#include "ui/settingspage/SettingsBinding.h"
#include "ui/settingspage/SettingsTabs.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora {

namespace {
// logFilePath joins this name to the configured log folder.
const QString kLogFileName = u"Kalmora.log"_s;
}  // namespace

SettingsView::SettingsView(Settings& settings, Prompter& prompter, Shell& shell, const WorkingFolders& folders,
                           tablestore::Table& textBlocks, QWidget* parent)
    : QWidget(parent), settings_(settings), prompter_(prompter), shell_(shell), folders_(folders) {
  setObjectName(u"tabSetup"_s);
  c_.tabs = new QTabWidget(this);
  c_.tabs->setObjectName(u"pcSetup"_s);
  // Each builder gets c_.tabs as parent. That is the parent makeScrollable gives the scroll area
  // before addTab places it.
  c_.tabs->addTab(makeScrollable(buildGeneralTab(c_, textBlocks, prompter_, c_.tabs)), u"Allgemein"_s);
  c_.tabs->addTab(makeScrollable(buildDispatchTab(c_, c_.tabs)), u"Versand"_s);
  c_.tabs->addTab(makeScrollable(buildProgramTab(c_, c_.tabs)), u"Programm"_s);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(c_.tabs);
  // Runs only after all three tabs are built, so every control and label already exists.
  nameControlsFromLabels(this);

  // The apply calls read the flags directly from settings_, so the first enabled states do not
  // wait for a change signal.
  bindControls();
  connectHandlers();
  applyDispatchMode();
  applyAuthentication();
  applyLogfile();
}

void SettingsView::bindControls() {
  // Parented to the view, so it is deleted with the view.
  binding_ = new SettingsBinding(settings_, this);
  SettingsBinding& b = *binding_;
  b.bindText(c_.txtUserName, Key::SenderName);
  b.bindText(c_.txtUserMail, Key::SenderAddress);
  b.bindText(c_.txtUserReply, Key::ReplyAddress);
  b.bindText(c_.txtServer, Key::SmtpServer);
  b.bindText(c_.txtUserID, Key::HeloName);
  b.bindText(c_.txtPort, Key::SmtpPort);
  // The dial-up entries are filled in before bindChoice, so the list already holds them when the
  // choice is bound.
  c_.cbxService->addItems(settings_.dialUpEntries());
  b.bindChoice(c_.cbxService, Key::DialUpEntry);
  b.bindText(c_.txtCharSet, Key::Charset);
  b.bindChoice(c_.cbxEncoding, Key::Encoding);
  b.bindFlag(c_.ckbAutoConnect, Key::DialBeforeSending);
  b.bindFlag(c_.ckbDisConnect, Key::HangUpAfterSending);
  // Each radio button has its own key. applyDispatchMode reads both keys separately.
  b.bindRadio(c_.rbMapi, Key::UseMapi);
  b.bindRadio(c_.rbSmtp, Key::UseSmtp);
  b.bindChoice(c_.mapiMethods, Key::MapiMethod);
  b.bindFlag(c_.ckbUseHTML, Key::SendHtml);
  b.bindFlag(c_.ckbHTMLPreview, Key::HtmlPreview);
  b.bindText(c_.txtIntervall, Key::PauseEvery);
  b.bindText(c_.txtPause, Key::PauseSeconds);
  b.bindFlag(c_.ckbPBR, Key::PopBeforeSmtp);
  b.bindText(c_.txtPopServer, Key::PopServer);
  b.bindText(c_.txtPopUser, Key::PopUser);
  b.bindText(c_.txtPasswort, Key::PopPassword);
  b.bindText(c_.txtPopPort, Key::PopPort);
  b.bindText(c_.txtPopPause, Key::PopPauseSeconds);
  b.bindFlag(c_.ckbProxy, Key::UseProxy);
  b.bindText(c_.txtProxyAdresse, Key::ProxyHost);
  b.bindText(c_.txtProxyPortSmtp, Key::ProxyPortSmtp);
  b.bindText(c_.txtProxyPortPop, Key::ProxyPortPop);
  b.bindFlag(c_.ckbAuth, Key::SmtpAuth);
  b.bindText(c_.txtPasswortA, Key::SmtpPassword);
  b.bindText(c_.txtUserNameA, Key::SmtpUser);
  b.bindChoice(c_.cbxAuthTyp, Key::SmtpAuthType);
  b.bindChoice(c_.cbxReportLevel, Key::ReportLevel);
  b.bindChoice(c_.cbxSmtpTLS, Key::SmtpTls);
  b.bindChoice(c_.cbxPopTLS, Key::PopTls);
  b.bindText(c_.txtSmtpTLSTrust, Key::SmtpTlsTrust);
  b.bindText(c_.txtPopTLSTrust, Key::PopTlsTrust);
  b.bindText(c_.txtNachricht, Key::StartMessage);
  b.bindText(c_.txtGruppe, Key::StartGroup);
  b.bindFlag(c_.ckbKalmora, Key::AppendFooter);
  b.bindFlag(c_.ckbLogfile, Key::WriteSendLog);
  b.bindText(c_.txtLogfileDir, Key::SendLogFolder);

  // The port, interval and pause fields accept digits only.
  digitsOnly_ = new DigitsOnlyFilter(this);
  for (QLineEdit* edit : {c_.txtPort, c_.txtIntervall, c_.txtPause, c_.txtPopPort, c_.txtPopPause, c_.txtProxyPortSmtp,
                          c_.txtProxyPortPop}) {
    digitsOnly_->attach(edit);
  }

  addressCheck_ = new AddressFieldCheck(prompter_, this);
  addressCheck_->attach(c_.txtUserMail, false);
  addressCheck_->attach(c_.txtUserReply, true);
  // The focus goes back to a field on "Allgemein" even when the leave was a click on another tab.
  addressCheck_->beforeRefocus = [this](QLineEdit*) { c_.tabs->setCurrentIndex(0); };
}

// Passes the window's focus widget rather than this view's, because the window asks this whatever
// page holds the focus.
bool SettingsView::mayLeave() { return addressCheck_->mayLeave(window()->focusWidget()); }

void SettingsView::connectHandlers() {
  // Routes every setting change through settingChanged, so enabled states follow the flags
  // whenever Settings emits changed.
  connect(&settings_, &Settings::changed, this, [this](Key key) { settingChanged(key); });
  connect(c_.btnNachricht, &QPushButton::clicked, this, guarded([this] { chooseStartMessage(); }));
  connect(c_.btnGruppe, &QPushButton::clicked, this, guarded([this] { chooseStartGroup(); }));
  connect(c_.btnSmtpTLSTrust, &QPushButton::clicked, this,
          guarded([this] { chooseTrustedCertificate(Key::SmtpTlsTrust); }));
  connect(c_.btnPopTLSTrust, &QPushButton::clicked, this,
          guarded([this] { chooseTrustedCertificate(Key::PopTlsTrust); }));
  connect(c_.btnLogfile, &QPushButton::clicked, this, guarded([this] { chooseLogFolder(); }));
  connect(c_.btnLogfileShow, &QPushButton::clicked, this, guarded([this] { showLogFile(); }));
  connect(c_.btnLogDelete, &QPushButton::clicked, this, guarded([this] { deleteLogFile(); }));
}

// Only these four keys control other widgets. Every other key is ignored here.
void SettingsView::settingChanged(Key key) {
  switch (key) {
    case Key::UseMapi:
    case Key::UseSmtp:
      applyDispatchMode();
      break;
    case Key::SmtpAuth:
      applyAuthentication();
      break;
    case Key::WriteSendLog:
      applyLogfile();
      break;
    default:
      break;
  }
}

void SettingsView::applyDispatchMode() {
  const bool smtp = settings_.flag(Key::UseSmtp);
  const bool mapi = settings_.flag(Key::UseMapi);
  // Enabling the pages one by one, rather than the whole tab widget, leaves the tab bar usable.
  // This lets the SMTP sub-pages still be browsed while they are off.
  for (int i = 0; i < c_.smtpPages->count(); ++i) c_.smtpPages->widget(i)->setEnabled(smtp);
  c_.rgMapiMethode->setEnabled(mapi);
  c_.ckbAltMapi->setEnabled(mapi);
  // Emitted on every call, even when the mode has not changed.
  Q_EMIT dispatchModeChanged(smtp);
}

void SettingsView::applyAuthentication() {
  const bool on = settings_.flag(Key::SmtpAuth);
  c_.txtUserNameA->setEnabled(on);
  c_.txtPasswortA->setEnabled(on);
  c_.cbxAuthTyp->setEnabled(on);
}

void SettingsView::applyLogfile() {
  const bool on = settings_.flag(Key::WriteSendLog);
  c_.txtLogfileDir->setEnabled(on);
  c_.btnLogfile->setEnabled(on);
}

void SettingsView::loadSettings() {
  // The dial-up entries known to the system; a filled list starts on its first entry.
  {
    // While the combo box is cleared and refilled, the blocker stops it from emitting its index
    // signals.
    const QSignalBlocker blocker(c_.cbxService);
    c_.cbxService->clear();
    c_.cbxService->addItems(settings_.dialUpEntries());
  }
  settings_.setDialUpEntries(settings_.dialUpEntries());
  binding_->showAll();

  // load returns one message for each refused value. They are shown only after the MAPI correction
  // below.
  const QStringList refused = settings_.load(folders_.settingsFile());
  // Without a mail program the file's MAPI choice cannot stand.
  if (!mapiAvailable_ && settings_.flag(Key::UseMapi)) settings_.setFlag(Key::UseSmtp, true);
  for (const QString& message : refused) prompter_.warning(message);
  // Runs after load, so it tests the paths read from the file.
  checkStartFiles();

  // Applied again here regardless of which change signals the load raised.
  applyDispatchMode();
  applyAuthentication();
  applyLogfile();
}

void SettingsView::checkStartFiles() {
  // An empty path counts as missing; the field is emptied here, the file keeps its value until
  // the next save.
  if (!QFileInfo(settings_.text(Key::StartMessage)).isFile()) {
    settings_.setText(Key::StartMessage, QString());
    prompter_.error(u"Vorgabe-Nachrichten-Datei wurde nicht gefunden!"_s);
  }
  if (!QFileInfo(settings_.text(Key::StartGroup)).isFile()) {
    settings_.setText(Key::StartGroup, QString());
    prompter_.error(u"Vorgabe-Empfänger-Datei wurde nicht gefunden!"_s);
  }
  // A missing folder is cleared and then offered for choosing. A cancelled choice leaves the field
  // empty.
  if (!QFileInfo(settings_.text(Key::SendLogFolder)).isDir()) {
    settings_.setText(Key::SendLogFolder, QString());
    prompter_.error(u"Der Ordner für das LogFile existiert nicht!"_s);
    chooseLogFolder();
  }
}

void SettingsView::saveSettings() {
  settings_.save(folders_.settingsFile());
  // Confirms only once save has returned.
  prompter_.information(u"Setup-Einstellungen wurden gespeichert."_s);
}

void SettingsView::disableMapi(const QString& replacementText) {
  // Remembered so that every later loadSettings overrides a MAPI choice stored in the file.
  mapiAvailable_ = false;
  c_.rbMapi->setEnabled(false);
  c_.lblMapiNote->setText(replacementText);
  settings_.setFlag(Key::UseSmtp, true);
  applyDispatchMode();
}

QString SettingsView::chooseLogFolder() {
  const std::optional<QString> folder = prompter_.chooseFolder(folders_.programDir, true);
  // A cancelled dialog or an empty result keeps the current folder and returns an empty string.
  if (!folder || folder->isEmpty()) return {};
  settings_.setText(Key::SendLogFolder, *folder);
  return *folder;
}

void SettingsView::chooseStartMessage() {
  Prompter::FileDialog dialog;
  dialog.title = u"Nachricht öffnen"_s;
  dialog.filter = u"Kalmora Nachricht (*.kbr)|*.kbr"_s;
  dialog.defaultExtension = u"kbr"_s;
  dialog.folder = folders_.messageDir;
  // A cancelled dialog yields no path, so the setting keeps its old value.
  if (const auto path = prompter_.openFile(dialog)) settings_.setText(Key::StartMessage, *path);
}

// key selects SmtpTlsTrust or PopTlsTrust, so both buttons share this picker.
void SettingsView::chooseTrustedCertificate(Key key) {
  Prompter::FileDialog dialog;
  dialog.title = u"Vertrauenswürdiges Zertifikat"_s;
  dialog.filter = u"Zertifikate (*.pem;*.crt;*.cer;*.der)|*.pem;*.crt;*.cer;*.der|Alle Dateien (*.*)|*.*"_s;
  const QFileInfo current(settings_.text(key));
  // The dialog starts in the folder of the current certificate file if it exists, otherwise in the
  // home folder.
  dialog.folder = current.isFile() ? current.absolutePath() : QDir::homePath();
  if (const auto path = prompter_.openFile(dialog)) settings_.setText(key, *path);
}

void SettingsView::chooseStartGroup() {
  Prompter::FileDialog dialog;
  dialog.title = u"Gruppe öffnen"_s;
  dialog.filter = u"Kalmora Empfänger (*.dat)|*.dat"_s;
  dialog.defaultExtension = u"dat"_s;
  dialog.folder = folders_.groupDir;
  if (const auto path = prompter_.openFile(dialog)) settings_.setText(Key::StartGroup, *path);
}

QString SettingsView::logFilePath() const {
  const QString folder = settings_.text(Key::SendLogFolder);
  // Without a configured folder there is no send log; the name alone would point at the root.
  if (folder.isEmpty()) return {};
  // For example, the folder "D:/Mail" gives "D:/Mail/Kalmora.log".
  return QDir(folder).filePath(kLogFileName);
}

void SettingsView::showLogFile() {
  const QString path = logFilePath();
  // With no folder configured, the button does nothing.
  if (!path.isEmpty()) shell_.openTextFile(path);
}

void SettingsView::deleteLogFile() {
  const QString path = logFilePath();
  if (path.isEmpty() || !QFileInfo::exists(path)) return;  // a missing file is no error
  QFile file(path);
  // A failed removal throws FileError. Its message holds the native path and Qt's error text.
  if (!file.remove()) {
    throw FileError(u"%1 kann nicht gelöscht werden: %2"_s.arg(QDir::toNativeSeparators(path), file.errorString()));
  }
}

}  // namespace kalmora
