/*
 * Builds the recipient view for the open group's table. The page has a toolbar navigator whose
 * actions call the table directly, a combo box that chooses the e-mail field and passes it to the
 * record hooks and the model, a position label fed by the model's positionChanged signal, the
 * grid, and a row of selection buttons. Every navigator or grid command runs through guarded().
 * Insert and delete from the grid first ask the optional command gate. setGroupOpen must run
 * before the page is used without a group, and showOpenedGroup must run after a group is opened.
 */
#include "ui/mainwindow/RecipientPage.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolBar>
#include <QVBoxLayout>

#include "core/platform/errors.h"
#include "core/platform/ports.h"
#include "core/recipients/RecipientHooks.h"
#include "ui/diagnostics/CommandBoundary.h"
#include "ui/help/HelpNumber.h"
#include "ui/layout/FlowLayout.h"
#include "ui/platform/AccessibleNames.h"
#include "ui/recipients/RecipientGrid.h"
#include "ui/recipients/RecipientModel.h"
#include "ui/recipients/WaitCursor.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora {

namespace {

// One navigator entry: its object name, its tooltip text and the theme name of its 16x16 icon
// under the resources.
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

// The captions are stored as a property and set by setLabels(). Only btnFormular is connected
// here; btnSelected is the only checkable button.
constexpr SelectionButton kButtons[] = {
    {u"btnAlleAus", u"Alle auswählen"},     {u"btnAlleAb", u"Alle abwählen"}, {u"btnInvert", u"Auswahl umkehren"},
    {u"btnSelected", u"alle selektierten"}, {u"btnFormular", u"Formular"},
};

}  // namespace

RecipientPage::RecipientPage(tablestore::Table& table, recipients::RecipientHooks& hooks, Prompter& prompter,
                             QWidget* parent)
    : QWidget(parent),
      table_(table),
      hooks_(hooks),
      prompter_(prompter),
      navigator_(new QToolBar(this)),
      fieldLabel_(new QLabel(this)),
      fields_(new QComboBox(this)),
      positionLabel_(new QLabel(this)),
      position_(new QLabel(this)),
      model_(new RecipientModel(table, this)),
      grid_(new RecipientGrid(this)) {
  // The object names found later by navigatorAction() and button() are also used to find the
  // controls elsewhere.
  setObjectName(u"tabEmpfnger"_s);

  buildNavigator();
  fields_->setObjectName(u"cbxFields"_s);
  fields_->setMinimumWidth(180);
  fieldLabel_->setBuddy(fields_);
  // Each change of the combo box's text stores the field in the hooks and the model. For that
  // reason, filling or clearing the combo box is done under a QSignalBlocker elsewhere in this
  // file.
  connect(fields_, &QComboBox::currentTextChanged, this, [this](const QString& name) { chooseEmailField(name); });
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
  // Columns other than the e-mail field are painted in the palette's button colour.
  model_->setOtherColumnsColor(palette().color(QPalette::Button));
  grid_->setRecipientModel(model_);
  connect(model_, &RecipientModel::positionChanged, this, &RecipientPage::showPosition);
  // Grid delete takes the same path as the navigator's delete, with the same checks and question.
  connect(grid_, &RecipientGrid::deleteRequested, this, guarded([this] { deleteRecord(); }));
  connect(grid_, &RecipientGrid::insertRequested, this, guarded([this] {
            // The grid's insert key asks the gate, but the navigator's nbInsert inserts without
            // asking it.
            if (!refused()) model_->insertRecord();
          }));
  connect(grid_, &RecipientGrid::cancelRequested, this, guarded([this] {
            // Cancel from the grid is passed on only while the table is active.
            if (table_.active()) table_.cancel();
          }));
  connect(grid_, &RecipientGrid::formRequested, this, &RecipientPage::formRequested);
  connect(grid_, &RecipientGrid::sortRequested, this, &RecipientPage::sortRequested);

  auto* bottom = new FlowLayout;
  for (const SelectionButton& b : kButtons) {
    auto* button = new QPushButton(this);
    button->setObjectName(QString::fromUtf16(b.name));
    button->setProperty("caption", QString::fromUtf16(b.caption));
    if (QStringView(b.name) == u"btnSelected") button->setCheckable(true);
    buttons_.append(button);
    bottom->addWidget(button);
  }
  // The lookup by name works here because the loop above has already filled buttons_.
  connect(button(u"btnFormular"_s), &QPushButton::clicked, this, &RecipientPage::formRequested);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(grid_, 1);
  layout->addLayout(bottom);

  setLabels();
  // The page starts with every control disabled until a group is opened.
  setGroupOpen(false);
}

void RecipientPage::buildNavigator() {
  navigator_->setObjectName(u"dbnEmpfnger"_s);
  navigator_->setIconSize(QSize(16, 16));
  setHelpNumber(navigator_, 104);
  for (const NavigatorButton& b : kNavigator) {
    QAction* action = navigator_->addAction(QIcon(u":/icons/16x16/actions/"_s + QString::fromUtf16(b.icon) + u".png"_s),
                                            QString::fromUtf16(b.hint));
    action->setObjectName(QString::fromUtf16(b.name));
  }
  // This connects the navigator action with the given name to work, wrapped by guarded(). It
  // relies on buildNavigator having added the actions just above.
  const auto on = [this](const QString& name, auto work) {
    connect(navigatorAction(name), &QAction::triggered, this, guarded(work));
  };
  on(u"nbFirst"_s, [this] { table_.first(); });
  on(u"nbPrior"_s, [this] { table_.prior(); });
  on(u"nbNext"_s, [this] { table_.next(); });
  on(u"nbLast"_s, [this] {
    const WaitCursor wait;  // the end of a large view in record order is read first
    table_.last();
  });
  on(u"nbInsert"_s, [this] { model_->insertRecord(); });
  on(u"nbDelete"_s, [this] { deleteRecord(); });
  on(u"nbPost"_s, [this] { table_.post(); });
  on(u"nbCancel"_s, [this] { table_.cancel(); });
  on(u"nbRefresh"_s, [this] {
    const WaitCursor wait;
    table_.refresh();
  });
}

// The lookup is a linear search by object name and returns nullptr for a name that does not exist;
// button() works the same way.
QAction* RecipientPage::navigatorAction(const QString& name) const {
  for (QAction* action : navigator_->actions()) {
    if (action->objectName() == name) return action;
  }
  return nullptr;
}

QPushButton* RecipientPage::button(const QString& name) const {
  for (QPushButton* b : buttons_) {
    if (b->objectName() == name) return b;
  }
  return nullptr;
}

void RecipientPage::setLabels() {
  fieldLabel_->setText(u"Email-Adresse"_s);
  fields_->setAccessibleName(nameFromLabelText(fieldLabel_->text()));
  positionLabel_->setText(u"aktuell:gesamt"_s);
  position_->setAccessibleName(u"aktuell:gesamt"_s);
  for (QPushButton* button : buttons_) button->setText(button->property("caption").toString());
  // Each navigator action's tooltip is its text, the hint from kNavigator.
  for (QAction* action : navigator_->actions()) action->setToolTip(action->text());
}

void RecipientPage::setGroupOpen(bool open) {
  navigator_->setEnabled(open);
  fields_->setEnabled(open);
  position_->setEnabled(open);
  grid_->setEnabled(open);
  for (QPushButton* button : buttons_) button->setEnabled(open);
  // Only closing a group clears the counter and the field choice. Opening a group leaves them for
  // showOpenedGroup to fill.
  if (!open) {
    position_->clear();
    // The signal blocker stops the clear from sending an empty field name through chooseEmailField
    // into the hooks.
    const QSignalBlocker blocker(fields_);
    fields_->clear();
  }
}

void RecipientPage::showOpenedGroup(const QString& path) {
  {
    const QSignalBlocker blocker(fields_);
    fields_->clear();
    fields_->addItems(hooks_.emailFieldChoices());
    // If the hooks' current e-mail field is not among the choices, indexOf gives -1 and no entry
    // is selected.
    fields_->setCurrentIndex(int(hooks_.emailFieldChoices().indexOf(hooks_.emailField())));
  }
  // The model is given the field directly, because the signals were blocked while the combo box
  // was filled.
  model_->setEmailField(hooks_.emailField());
  grid_->applyOpenWidths(path);
  // The counter is shown at once rather than waiting for the model's next positionChanged.
  showPosition(model_->currentRow(), table_.recordCount());
}

// The e-mail field is the one `cbxFields` shows; the grid repaints its column.
void RecipientPage::chooseEmailField(const QString& name) {
  hooks_.setEmailField(name);
  model_->setEmailField(name);
}

void RecipientPage::setSending(bool sending) {
  // The model becomes read-only even when no table is open. The navigator and field choice come
  // back only if the table is active once sending ends.
  model_->setReadOnly(sending);
  const bool open = table_.active();
  navigator_->setEnabled(open && !sending);
  fields_->setEnabled(open && !sending);
}

void RecipientPage::deleteRecord() {
  // This does nothing with no open table, with an empty table, or when the command gate refuses.
  // Only a Yes answer deletes.
  if (!table_.active() || table_.recordCount() == 0 || refused()) return;
  if (prompter_.confirm(u"Soll der Empfänger gelöscht werden?"_s) != Answer::Yes) return;
  table_.remove();
}

void RecipientPage::showPosition(int row, int count) {
  // The row is zero-based, so row 0 of 12 shows "1:12". With no active table the text is empty.
  position_->setText(table_.active() ? u"%1:%2"_s.arg(row + 1).arg(count) : QString());
}

}  // namespace kalmora
