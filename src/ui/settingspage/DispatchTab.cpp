// The tab "Versand": the choice between the mail program (MAPI) and the SMTP server, and the
// sub-pages that configure SMTP dispatch.
#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

#include "ui/help/HelpNumber.h"
#include "ui/layout/FlowLayout.h"
#include "ui/settingspage/SettingsTabs.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora {

namespace {

// Button ids are the list positions 0 to 2, so idClicked on c.mapiMethods reports the method's
// position. A group binding that marks the button whose id equals the stored number relies on
// exactly these ids. Object names reuse the same numbers, so "Versand-Methode I" becomes
// rbMapiMethode0.
QGroupBox* buildMapiMethods(SettingsControls& c, QWidget* parent) {
  auto* group = new QGroupBox(u"MAPI-Versandmethode"_s, parent);
  group->setObjectName(u"rgMapiMethode"_s);
  setHelpNumber(group, 123);
  // The QButtonGroup is parented to the group box, which therefore owns it.
  c.mapiMethods = new QButtonGroup(group);
  auto* layout = new QVBoxLayout(group);
  const QStringList items = {u"Versand-Methode I"_s, u"Versand-Methode II"_s, u"Versand-Methode III"_s};
  for (int i = 0; i < items.size(); ++i) {
    auto* button = new QRadioButton(items[i], group);
    button->setObjectName(u"rbMapiMethode%1"_s.arg(i));
    c.mapiMethods->addButton(button, i);
    layout->addWidget(button);
  }
  return group;
}

}  // namespace

// Every sub-page builder runs inside this function, so all SMTP members of `c` are set once it
// returns.
QWidget* buildDispatchTab(SettingsControls& c, QWidget* parent) {
  auto* page = new QWidget(parent);
  page->setObjectName(u"tsVersand"_s);

  // rbMapi and rbSmtp share no button group. They exclude each other only because both are
  // children of `page`.
  c.rbMapi = new QRadioButton(u"Versand über MAPI-fähiges E-Mail Programm"_s, page);
  c.rbMapi->setObjectName(u"rbMapi"_s);
  setHelpNumber(c.rbMapi, 110);
  c.lblMapiNote = makeNote(
      u"z.B. Outlook, Outlook Express, Netscape Messenger. Benutzt wird das Mail-Programm, das als "
      "Standard-EMail-Programm festgelegt wurde. Versenden ist offline möglich."_s,
      page);
  c.lblMapiNote->setObjectName(u"lblMapiNote"_s);
  c.rgMapiMethode = buildMapiMethods(c, page);
  c.ckbAltMapi = makeCheckBox(u"ckbAltMapi"_s, u"SMTP-Zusatz bei der Mapi-Übermittlung"_s, 0, page);

  c.rbSmtp = new QRadioButton(u"Versand über SMTP-Server und direkter Online-Verbindung"_s, page);
  c.rbSmtp->setObjectName(u"rbSmtp"_s);
  setHelpNumber(c.rbSmtp, 111);
  c.lblSmtpNote =
      makeNote(u"Versand per direktem Zugriff auf einen SMTP-Server. Dazu ist eine Online-Verbindung nötig."_s, page);
  c.lblSmtpNote->setObjectName(u"lblSmtpNote"_s);

  // The tabs appear in the order of the addTab calls that follow.
  c.smtpPages = new QTabWidget(page);
  c.smtpPages->setObjectName(u"pcVersand"_s);
  c.smtpPages->addTab(buildSmtpServerPage(c, c.smtpPages), u"SMTP-Server"_s);
  c.smtpPages->addTab(buildDialUpPage(c, c.smtpPages), u"DFÜ Netzwerk"_s);
  c.smtpPages->addTab(buildFormatPage(c, c.smtpPages), u"Formatierung"_s);
  c.smtpPages->addTab(buildOptionsPage(c, c.smtpPages), u"Optionen"_s);
  c.smtpPages->addTab(buildPopPage(c, c.smtpPages), u"POP"_s);
  c.smtpPages->addTab(buildProxyPage(c, c.smtpPages), u"Proxy"_s);

  // What belongs to a choice stands indented under its radio button.
  const int indent = c.rbMapi->style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth) + 8;
  // The check box beside the method group, or under it when the page is too narrow for both.
  auto* mapiRow = new FlowLayout;
  mapiRow->addWidget(c.rgMapiMethode, Qt::AlignTop);
  mapiRow->addWidget(c.ckbAltMapi, Qt::AlignTop);
  auto* mapiBlock = new QVBoxLayout;
  mapiBlock->setContentsMargins(indent, 0, 0, 0);
  mapiBlock->addWidget(c.lblMapiNote);
  mapiBlock->addLayout(mapiRow);
  auto* smtpBlock = new QVBoxLayout;
  smtpBlock->setContentsMargins(indent, 0, 0, 0);
  smtpBlock->addWidget(c.lblSmtpNote);

  auto* layout = new QVBoxLayout(page);
  layout->addWidget(c.rbMapi);
  layout->addLayout(mapiBlock);
  layout->addSpacing(8);
  layout->addWidget(c.rbSmtp);
  layout->addLayout(smtpBlock);
  // Stretch factor 1 gives all spare height to the SMTP tab widget. The radio buttons and notes
  // above keep their natural height.
  layout->addWidget(c.smtpPages, 1);
  return page;
}

}  // namespace kalmora
