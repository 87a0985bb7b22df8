// The tab "Programm": actions at start, the advertising footer and the send log.
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/help/HelpNumber.h"
#include "ui/settingspage/SettingsTabs.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora {

// Fills the program-tab members of `c` and returns the page. Each group box owns its own controls.
QWidget* buildProgramTab(SettingsControls& c, QWidget* parent) {
  auto* page = new QWidget(parent);
  page->setObjectName(u"tsProgramm"_s);

  auto* start = new QGroupBox(u"Aktionen bei Programmstart"_s, page);
  c.txtNachricht = makeLineEdit(u"txtNachricht"_s, 120, start);
  c.btnNachricht = makeButton(u"btnNachricht"_s, u"Durchsuchen..."_s, 0, start);
  c.txtGruppe = makeLineEdit(u"txtGruppe"_s, 121, start);
  c.btnGruppe = makeButton(u"btnGruppe"_s, u"Durchsuchen..."_s, 0, start);
  // In each grid pair, the label spans both columns of one row, and the field and its
  // "Durchsuchen..." button share the row below. For example, the message label is at row 0 and
  // the field and button are at row 1.
  auto* startLayout = new QGridLayout(start);
  auto* messageLabel = new QLabel(u"Bei Programmstart diese Nachricht öffnen"_s, start);
  messageLabel->setBuddy(c.txtNachricht);
  // All three browse buttons show the same "Durchsuchen..." text. Their distinct accessible names
  // are what let a screen reader tell them apart.
  c.btnNachricht->setAccessibleName(u"Nachricht für den Programmstart suchen"_s);
  startLayout->addWidget(messageLabel, 0, 0, 1, 2);
  startLayout->addWidget(c.txtNachricht, 1, 0);
  startLayout->addWidget(c.btnNachricht, 1, 1);
  auto* groupLabel = new QLabel(u"Bei Programmstart diese Gruppe öffnen"_s, start);
  groupLabel->setBuddy(c.txtGruppe);
  c.btnGruppe->setAccessibleName(u"Gruppe für den Programmstart suchen"_s);
  startLayout->addWidget(groupLabel, 2, 0, 1, 2);
  startLayout->addWidget(c.txtGruppe, 3, 0);
  startLayout->addWidget(c.btnGruppe, 3, 1);

  auto* dispatch = new QGroupBox(u"Bei Versand"_s, page);
  c.ckbKalmora = makeCheckBox(u"ckbKalmora"_s, u"An ausgehende Nachrichten Kalmora-Werbung anhängen"_s, 122, dispatch);
  (new QVBoxLayout(dispatch))->addWidget(c.ckbKalmora);

  auto* log = new QGroupBox(u"Log-File"_s, page);
  c.ckbLogfile = makeCheckBox(u"ckbLogfile"_s, u"Versandstatus in ein Log-File protokollieren"_s, 132, log);
  c.txtLogfileDir = makeLineEdit(u"txtLogfileDir"_s, 133, log);
  // The folder field cannot be typed into, so its text changes only through code.
  c.txtLogfileDir->setReadOnly(true);
  c.btnLogfile = makeButton(u"btnLogfile"_s, u"Durchsuchen..."_s, 0, log);
  c.btnLogfileShow = makeButton(u"btnLogfileShow"_s, u"zeige Log-File"_s, 135, log);
  c.btnLogDelete = makeButton(u"btnLogDelete"_s, u"Log-File neu"_s, 143, log);
  auto* logLayout = new QGridLayout(log);
  logLayout->addWidget(c.ckbLogfile, 0, 0, 1, 2);
  auto* folderLabel = new QLabel(u"Ordner des Log-Files"_s, log);
  folderLabel->setBuddy(c.txtLogfileDir);
  c.btnLogfile->setAccessibleName(u"Ordner des Log-Files suchen"_s);
  logLayout->addWidget(folderLabel, 1, 0, 1, 2);
  logLayout->addWidget(c.txtLogfileDir, 2, 0);
  logLayout->addWidget(c.btnLogfile, 2, 1);
  auto* logButtons = new QHBoxLayout;
  logButtons->addWidget(c.btnLogfileShow);
  logButtons->addWidget(c.btnLogDelete);
  logButtons->addStretch();
  // The show and renew buttons span both grid columns in row 3. The stretch after them keeps the
  // buttons packed to the left.
  logLayout->addLayout(logButtons, 3, 0, 1, 2);

  auto* layout = new QVBoxLayout(page);
  layout->addWidget(start);
  layout->addWidget(dispatch);
  layout->addWidget(log);
  // The final stretch holds the three groups at the top of the tab.
  layout->addStretch();
  return page;
}

}  // namespace kalmora
