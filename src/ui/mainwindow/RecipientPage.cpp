#include "ui/mainwindow/RecipientPage.h"
#include "ui/platform/AccessibleNames.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

#include "ui/help/HelpNumber.h"
#include "ui/layout/FlowLayout.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora {

namespace {

struct NavigatorButton {
  const char16_t* name;
  const char16_t* hint;
  const char16_t* icon;
};

// The hints as the program has always shown them, two blanks included.
constexpr NavigatorButton kNavigator[] = {
    {u"nbFirst", u"Erster Empfänger", u"go-first"},
    {u"nbPrior", u"Vorheriger Empfänger", u"go-previous"},
    {u"nbNext", u"Nächster  Empfänger", u"go-next"},
    {u"nbLast", u"Letzter  Empfänger", u"go-last"},
    {u"nbInsert", u"Empfänger einfügen", u"list-add"},
    {u"nbDelete", u"Empfänger löschen", u"list-remove"},
    {u"nbPost", u"Speichern", u"document-save"},
    {u"nbCancel", u"Bearbeiten abbrechen", u"process-stop"},
    {u"nbRefresh", u"Daten aktualisieren", u"view-refresh"},
};

struct SelectionButton {
  const char16_t* name;
  const char16_t* caption;
};

constexpr SelectionButton kButtons[] = {
    {u"btnAlleAus", u"Alle auswählen"},     {u"btnAlleAb", u"Alle abwählen"}, {u"btnInvert", u"Auswahl umkehren"},
    {u"btnSelected", u"alle selektierten"}, {u"btnFormular", u"Formular"},
};

}  // namespace

RecipientPage::RecipientPage(QWidget* parent)
    : QWidget(parent),
      navigator_(new QToolBar(this)),
      fieldLabel_(new QLabel(this)),
      fields_(new QComboBox(this)),
      positionLabel_(new QLabel(this)),
      position_(new QLabel(this)),
      grid_(new QTableView(this)) {
  setObjectName(u"tabEmpfnger"_s);

  navigator_->setObjectName(u"dbnEmpfnger"_s);
  navigator_->setIconSize(QSize(16, 16));
  setHelpNumber(navigator_, 104);
  for (const NavigatorButton& b : kNavigator) {
    QAction* action = navigator_->addAction(QIcon(u":/icons/16x16/actions/"_s + QString::fromUtf16(b.icon) + u".png"_s),
                                            QString::fromUtf16(b.hint));
    action->setObjectName(QString::fromUtf16(b.name));
  }
  fields_->setObjectName(u"cbxFields"_s);
  fields_->setMinimumWidth(180);
  fieldLabel_->setBuddy(fields_);
  position_->setObjectName(u"lblPosition"_s);
  position_->setMinimumWidth(80);
  position_->setFrameShape(QFrame::StyledPanel);

  // The navigator, the e-mail field and the counter, each with its label; in two lines when the
  // window is too narrow for one.
  auto* top = new FlowLayout;
  top->setSpacing(12);
  top->addWidget(navigator_);
  auto* field = new QHBoxLayout;
  field->addWidget(fieldLabel_);
  field->addWidget(fields_);
  top->addLayout(field);
  auto* position = new QHBoxLayout;
  position->addWidget(positionLabel_);
  position->addWidget(position_);
  top->addLayout(position);

  grid_->setObjectName(u"grdEmpfnger"_s);
  grid_->setAccessibleName(u"Empfänger"_s);
  setHelpNumber(grid_, 105);
  grid_->horizontalHeader()->setStretchLastSection(true);

  auto* bottom = new FlowLayout;
  for (const SelectionButton& b : kButtons) {
    auto* button = new QPushButton(this);
    button->setObjectName(QString::fromUtf16(b.name));
    button->setProperty("caption", QString::fromUtf16(b.caption));
    if (QStringView(b.name) == u"btnSelected") button->setCheckable(true);
    buttons_.append(button);
    bottom->addWidget(button);
  }

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(grid_, 1);
  layout->addLayout(bottom);

  setLabels();
  setGroupOpen(false);
}

void RecipientPage::setLabels() {
  fieldLabel_->setText(u"Email-Adresse"_s);
  fields_->setAccessibleName(nameFromLabelText(fieldLabel_->text()));
  positionLabel_->setText(u"aktuell:gesamt"_s);
  for (QPushButton* button : buttons_) button->setText(button->property("caption").toString());
  for (QAction* action : navigator_->actions()) action->setToolTip(action->text());
}

void RecipientPage::setGroupOpen(bool open) {
  navigator_->setEnabled(open);
  fields_->setEnabled(open);
  position_->setEnabled(open);
  grid_->setEnabled(open);
  for (QPushButton* button : buttons_) button->setEnabled(open);
  if (!open) position_->clear();
}

}  // namespace kalmora
