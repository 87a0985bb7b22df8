/*
 * Holds pointers to every control of the settings page, grouped by tab and sub-page as the
 * comments below mark them. Each pointer starts as nullptr until a tab builder creates the widget
 * and records it here. SettingsView keeps one instance and passes it by reference to each builder.
 * It then binds, enables and disables the controls through these pointers. So a builder must fill
 * a field before the view's constructor reaches the step that uses it. The struct has no
 * destructor and deletes nothing.
 */
#pragma once

// The controls of the settings page, as the tab builders create them (SettingsTabs.h).

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QWidget;

namespace kalmora {

class TextBlockList;

struct SettingsControls {
  QTabWidget* tabs = nullptr;  // "Allgemein", "Versand", "Programm"

  // "Allgemein"
  QLineEdit* txtUserName = nullptr;
  QLineEdit* txtUserMail = nullptr;
  QLineEdit* txtUserReply = nullptr;
  TextBlockList* textBlocks = nullptr;

  // "Versand"
  QRadioButton* rbMapi = nullptr;
  // disableMapi replaces this note's text with the text it is given.
  QLabel* lblMapiNote = nullptr;
  // Enabled together with ckbAltMapi whenever the UseMapi flag is set, in applyDispatchMode.
  QGroupBox* rgMapiMethode = nullptr;
  // Bound as one choice to Key::MapiMethod, so the checked button in the group is the stored
  // value.
  QButtonGroup* mapiMethods = nullptr;
  QCheckBox* ckbAltMapi = nullptr;
  QRadioButton* rbSmtp = nullptr;
  QLabel* lblSmtpNote = nullptr;
  // Each page of this tab widget, not the tab widget itself, is enabled or disabled with the
  // UseSmtp flag.
  QTabWidget* smtpPages = nullptr;

  // "SMTP-Server"
  QLineEdit* txtServer = nullptr;
  QLineEdit* txtUserID = nullptr;
  QLineEdit* txtPort = nullptr;
  QComboBox* cbxSmtpTLS = nullptr;
  QLineEdit* txtSmtpTLSTrust = nullptr;
  QPushButton* btnSmtpTLSTrust = nullptr;
  QCheckBox* ckbAuth = nullptr;
  // This field, txtPasswortA and cbxAuthTyp are enabled only while SmtpAuth is set.
  QLineEdit* txtUserNameA = nullptr;
  QLineEdit* txtPasswortA = nullptr;
  QComboBox* cbxAuthTyp = nullptr;

  // "DFÜ Netzwerk"
  QComboBox* cbxService = nullptr;
  QCheckBox* ckbAutoConnect = nullptr;
  QCheckBox* ckbDisConnect = nullptr;

  // "Formatierung"
  QLineEdit* txtCharSet = nullptr;
  QComboBox* cbxEncoding = nullptr;
  QCheckBox* ckbUseHTML = nullptr;
  QCheckBox* ckbHTMLPreview = nullptr;

  // "Optionen"
  QLineEdit* txtIntervall = nullptr;
  QLineEdit* txtPause = nullptr;
  QComboBox* cbxReportLevel = nullptr;

  // "POP"
  QCheckBox* ckbPBR = nullptr;
  QLineEdit* txtPopServer = nullptr;
  QLineEdit* txtPopUser = nullptr;
  QLineEdit* txtPasswort = nullptr;
  QLineEdit* txtPopPort = nullptr;
  QComboBox* cbxPopTLS = nullptr;
  QLineEdit* txtPopTLSTrust = nullptr;
  QPushButton* btnPopTLSTrust = nullptr;
  QLineEdit* txtPopPause = nullptr;

  // "Proxy"
  QCheckBox* ckbProxy = nullptr;
  QLineEdit* txtProxyAdresse = nullptr;
  QLineEdit* txtProxyPortSmtp = nullptr;
  QLineEdit* txtProxyPortPop = nullptr;

  // "Programm"
  QLineEdit* txtNachricht = nullptr;
  QPushButton* btnNachricht = nullptr;
  QLineEdit* txtGruppe = nullptr;
  QPushButton* btnGruppe = nullptr;
  QCheckBox* ckbKalmora = nullptr;
  QCheckBox* ckbLogfile = nullptr;
  // This field and btnLogfile follow the WriteSendLog flag. btnLogfileShow and btnLogDelete stay
  // enabled.
  QLineEdit* txtLogfileDir = nullptr;
  QPushButton* btnLogfile = nullptr;
  QPushButton* btnLogfileShow = nullptr;
  QPushButton* btnLogDelete = nullptr;
};

}  // namespace kalmora
