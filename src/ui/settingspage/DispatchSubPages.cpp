// The sub-pages of "Versand" that configure SMTP dispatch.
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/settings/SettingsKeys.h"
#include "ui/platform/AccessibleNames.h"
#include "ui/settingspage/SettingsTabs.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora {

namespace {

// Makes a bare sub-page that carries only its object name. The page is parented to the tab widget,
// so Qt deletes it together with the tab widget.
QWidget* makePage(const QString& name, QWidget* parent) {
  auto* page = new QWidget(parent);
  page->setObjectName(name);
  return page;
}

// Copies each view into its own QString, in order, so the item tables can be passed where a list
// of strings is taken. An empty span gives an empty list.
QStringList itemsOf(std::span<const QStringView> items) {
  QStringList list;
  for (QStringView item : items) list.append(item.toString());
  return list;
}

// "Verbindungssicherheit": none, STARTTLS or TLS from the first byte.
QComboBox* makeTlsChoice(const QString& name, QWidget* parent) {
  // The SMTP and POP3 pages both build this choice here, so they list the same modes in the same
  // order.
  return makeComboBox(name, itemsOf(tlsModeItems()), 0, parent);
}

// Beside "Verbindungssicherheit": the certificate the connection trusts beyond the system's store,
// a file (typed or chosen with "…") or a SHA-256 fingerprint.
void addTrustRow(QFormLayout* form, QLineEdit*& edit, QPushButton*& button, const QString& name, const QString& server,
                 QWidget* parent) {
  // Both controls go back to the caller through the reference parameters, straight into its
  // SettingsControls. The names add a prefix to `name`, so "SmtpTLSTrust" yields txtSmtpTLSTrust
  // and btnSmtpTLSTrust.
  edit = makeLineEdit(u"txt"_s + name, 0, parent);
  edit->setPlaceholderText(u"Zertifikatsdatei oder SHA-256-Fingerabdruck"_s);
  edit->setToolTip(
      u"Für einen Server mit eigenem Zertifikat: eine Zertifikatsdatei (PEM oder DER) seiner Zertifizierungsstelle "
      u"oder des Servers selbst, oder der SHA-256-Fingerabdruck seines Zertifikats (64 Hexadezimalziffern). "
      u"Leer: nur die Zertifikate des Systems gelten."_s);
  button = makeButton(u"btn"_s + name, u"…"_s, 0, parent);
  // The server text goes into the accessible names so that a screen reader can tell the SMTP row
  // from the POP3 row. Both rows carry the same visible label.
  button->setAccessibleName(u"Zertifikatsdatei auswählen (%1)"_s.arg(server));
  button->setToolTip(u"Zertifikatsdatei auswählen"_s);
  // The label is built by hand rather than passed to addRow as a string, because the row's field
  // is a layout of two widgets. setBuddy ties the label to the edit field instead.
  auto* label = new QLabel(u"Vertrauenswürdiges Zertifikat (Datei oder SHA-256):"_s, parent);
  label->setBuddy(edit);
  edit->setAccessibleName(u"Vertrauenswürdiges Zertifikat (%1)"_s.arg(server));
  auto* row = new QHBoxLayout;
  // Stretch factor 1 gives the edit field all the spare width, while the "…" button keeps its own
  // size.
  row->addWidget(edit, 1);
  row->addWidget(button);
  form->addRow(label, row);
}

}  // namespace

// Fills the SMTP server members of `c` in place and returns the page. Every control it creates is
// parented under the page, so the page owns them.
QWidget* buildSmtpServerPage(SettingsControls& c, QWidget* parent) {
  QWidget* page = makePage(u"tsSmtpServer"_s, parent);
  c.txtServer = makeLineEdit(u"txtServer"_s, 112, page);
  c.txtUserID = makeLineEdit(u"txtUserID"_s, 113, page);
  c.txtPort = makeLineEdit(u"txtPort"_s, 114, page);
  c.cbxSmtpTLS = makeTlsChoice(u"cbxSmtpTLS"_s, page);
  auto* form = new QFormLayout;
  form->addRow(u"Server-Adresse"_s, c.txtServer);
  form->addRow(u"User-ID"_s, c.txtUserID);
  form->addRow(u"Port"_s, c.txtPort);
  form->addRow(u"Verbindungssicherheit"_s, c.cbxSmtpTLS);
  addTrustRow(form, c.txtSmtpTLSTrust, c.btnSmtpTLSTrust, u"SmtpTLSTrust"_s, u"SMTP"_s, page);

  // The group has no title. The check box at its top heads it, and the three fields below are
  // parented to the group.
  auto* auth = new QGroupBox(page);
  c.ckbAuth = makeCheckBox(u"ckbAuth"_s, u"Authentifizierung benötigt"_s, 139, auth);
  c.txtUserNameA = makeLineEdit(u"txtUserNameA"_s, 140, auth);
  c.txtPasswortA = makeLineEdit(u"txtPasswortA"_s, 141, auth);
  c.cbxAuthTyp = makeComboBox(u"cbxAuthTyp"_s, {u"Login"_s, u"Einfach"_s, u"Cram MD5"_s}, 142, auth);
  auto* authForm = new QFormLayout;
  authForm->addRow(u"Benutzername"_s, c.txtUserNameA);
  authForm->addRow(u"Passwort"_s, c.txtPasswortA);
  authForm->addRow(u"Authentifizierungstyp"_s, c.cbxAuthTyp);
  auto* authLayout = new QVBoxLayout(auth);
  authLayout->addWidget(c.ckbAuth);
  authLayout->addLayout(authForm);

  auto* layout = new QVBoxLayout(page);
  layout->addLayout(form);
  layout->addWidget(auth);
  layout->addStretch();
  // Runs after every row has been added. It gets "SMTP" here and "POP3" on the POP page, whose
  // Port, User-ID, Passwort and Verbindungssicherheit rows carry the same labels as rows here.
  nameControlsFromLabels(page, u"SMTP"_s);
  return page;
}

// The connection choice is created with no items; none are added on this page. This page, like the
// format, options and proxy pages, skips the label-based naming that the SMTP and POP pages run.
QWidget* buildDialUpPage(SettingsControls& c, QWidget* parent) {
  QWidget* page = makePage(u"tsDialUp"_s, parent);
  c.cbxService = makeComboBox(u"cbxService"_s, {}, 117, page);
  c.ckbAutoConnect = makeCheckBox(u"ckbAutoConnect"_s, u"Automatisch verbinden"_s, 118, page);
  c.ckbDisConnect = makeCheckBox(u"ckbDisConnect"_s, u"Nach Versand Verbindung trennen"_s, 119, page);
  auto* form = new QFormLayout;
  form->addRow(u"Verbindung"_s, c.cbxService);
  auto* layout = new QVBoxLayout(page);
  layout->addLayout(form);
  layout->addWidget(c.ckbAutoConnect);
  layout->addWidget(c.ckbDisConnect);
  layout->addStretch();
  return page;
}

// Character set is a free text field, while the encoding is one of two fixed items. The two HTML
// check boxes sit under the form as separate rows.
QWidget* buildFormatPage(SettingsControls& c, QWidget* parent) {
  QWidget* page = makePage(u"tsFormat"_s, parent);
  c.txtCharSet = makeLineEdit(u"txtCharSet"_s, 115, page);
  c.cbxEncoding = makeComboBox(u"cbxEncoding"_s, {u"MIME"_s, u"UUEncode"_s}, 116, page);
  c.ckbUseHTML = makeCheckBox(u"ckbUseHTML"_s, u"Mails im HTML-Format erstellen und versenden"_s, 134, page);
  c.ckbHTMLPreview = makeCheckBox(u"ckbHTMLPreview"_s, u"Vorschau auf HTML-formatierte Mail im Browser"_s, 138, page);
  auto* form = new QFormLayout;
  form->addRow(u"Zeichensatz"_s, c.txtCharSet);
  form->addRow(u"Kodierungstyp"_s, c.cbxEncoding);
  auto* layout = new QVBoxLayout(page);
  layout->addLayout(form);
  layout->addWidget(c.ckbUseHTML);
  layout->addWidget(c.ckbHTMLPreview);
  layout->addStretch();
  return page;
}

// Both unit rows share one line, reading for example "Pause nach je [10] Mails für [5]
// Sekunde(n)". The 6-pixel spacing separates the two halves, and the trailing stretch keeps them
// packed to the left.
QWidget* buildOptionsPage(SettingsControls& c, QWidget* parent) {
  QWidget* page = makePage(u"tsOptionen"_s, parent);
  c.txtIntervall = makeLineEdit(u"txtIntervall"_s, 124, page);
  c.txtPause = makeLineEdit(u"txtPause"_s, 125, page);
  c.cbxReportLevel = makeComboBox(u"cbxReportLevel"_s, itemsOf(reportLevelItems()), 144, page);
  auto* pause = new QHBoxLayout;
  pause->addLayout(makeUnitRow(u"Pause nach je"_s, c.txtIntervall, u"Mails"_s));
  pause->addSpacing(6);
  pause->addLayout(makeUnitRow(u"für"_s, c.txtPause, u"Sekunde(n)"_s));
  pause->addStretch();
  auto* level = new QHBoxLayout;
  // This label sits in a plain horizontal layout rather than a form, so it is created by hand and
  // tied to the combo with setBuddy.
  auto* levelLabel = new QLabel(u"Log-File Report-Level:"_s, page);
  levelLabel->setBuddy(c.cbxReportLevel);
  level->addWidget(levelLabel);
  level->addWidget(c.cbxReportLevel);
  level->addStretch();
  auto* layout = new QVBoxLayout(page);
  layout->addLayout(pause);
  layout->addLayout(level);
  layout->addStretch();
  return page;
}

// The check box sits above the form rather than inside it, so it spans the page's full width.
QWidget* buildPopPage(SettingsControls& c, QWidget* parent) {
  QWidget* page = makePage(u"tsPop"_s, parent);
  c.ckbPBR = makeCheckBox(u"ckbPBR"_s, u"POP before relay (Send after fetch)"_s, 126, page);
  c.txtPopServer = makeLineEdit(u"txtPopServer"_s, 128, page);
  c.txtPopUser = makeLineEdit(u"txtPopUser"_s, 129, page);
  c.txtPasswort = makeLineEdit(u"txtPasswort"_s, 130, page);
  c.txtPopPort = makeLineEdit(u"txtPopPort"_s, 131, page);
  c.cbxPopTLS = makeTlsChoice(u"cbxPopTLS"_s, page);
  c.txtPopPause = makeLineEdit(u"txtPopPause"_s, 137, page);
  auto* form = new QFormLayout;
  form->addRow(u"POP3-Server"_s, c.txtPopServer);
  form->addRow(u"User-ID"_s, c.txtPopUser);
  form->addRow(u"Passwort"_s, c.txtPasswort);
  form->addRow(u"Port"_s, c.txtPopPort);
  form->addRow(u"Verbindungssicherheit"_s, c.cbxPopTLS);
  // Same trust row as on the SMTP page, but with its own controls and "POP3" in the accessible
  // names.
  addTrustRow(form, c.txtPopTLSTrust, c.btnPopTLSTrust, u"PopTLSTrust"_s, u"POP3"_s, page);
  auto* layout = new QVBoxLayout(page);
  layout->addWidget(c.ckbPBR);
  layout->addLayout(form);
  // Reads as "SMTP-Versand startet nach [n] Sekunde(n)". The stretch added to the row keeps the
  // field and unit at their natural width on the left.
  QLayout* wait = makeUnitRow(u"SMTP-Versand startet nach"_s, c.txtPopPause, u"Sekunde(n)"_s);
  static_cast<QHBoxLayout*>(wait)->addStretch();
  layout->addLayout(wait);
  layout->addStretch();
  nameControlsFromLabels(page, u"POP3"_s);
  return page;
}

// The proxy page has one switch and three plain fields. The address and both ports are created
// with 0 where the other pages pass their own numbers.
QWidget* buildProxyPage(SettingsControls& c, QWidget* parent) {
  QWidget* page = makePage(u"tsProxy"_s, parent);
  c.ckbProxy = makeCheckBox(u"ckbProxy"_s, u"Versand über einen Proxy-Server"_s, 136, page);
  c.txtProxyAdresse = makeLineEdit(u"txtProxyAdresse"_s, 0, page);
  c.txtProxyPortSmtp = makeLineEdit(u"txtProxyPortSmtp"_s, 0, page);
  c.txtProxyPortPop = makeLineEdit(u"txtProxyPortPop"_s, 0, page);
  auto* form = new QFormLayout;
  form->addRow(u"IP-Adresse des Proxies"_s, c.txtProxyAdresse);
  form->addRow(u"SMTP Port des Proxies"_s, c.txtProxyPortSmtp);
  form->addRow(u"POP3 Port des Proxies"_s, c.txtProxyPortPop);
  auto* layout = new QVBoxLayout(page);
  layout->addWidget(c.ckbProxy);
  layout->addLayout(form);
  layout->addStretch();
  return page;
}

}  // namespace kalmora
