/*
 * Builds a tool bar with one action per requested button, in the order given, taking each action's
 * name, text and icon from kLooks by the button's enum value. Triggering an action runs
 * beforeAction, the table operation in run(), then afterAction and updateButtons. updateButtons
 * enables each action from the table's state, record count and record number, and owners call it
 * after changing the table themselves.
 */
#include "ui/formview/RecordNavigator.h"

#include <QAction>
#include <QIcon>

#include "ui/diagnostics/CommandBoundary.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora {

using tablestore::TableState;

namespace {

// name becomes the action's object name, hint its text and tool tip, icon the path below
// ":/icons/16x16/".
struct ButtonLook {
  const char16_t* name;
  const char16_t* hint;
  const char16_t* icon;
};

// In the order of RecordNavigator::Button; the hints as the main window's navigator shows them.
constexpr ButtonLook kLooks[] = {
    {u"nbFirst", u"Erster Empfänger", u"actions/go-first"},
    {u"nbPrior", u"Vorheriger Empfänger", u"actions/go-previous"},
    {u"nbNext", u"Nächster  Empfänger", u"actions/go-next"},
    {u"nbLast", u"Letzter  Empfänger", u"actions/go-last"},
    {u"nbInsert", u"Empfänger einfügen", u"actions/list-add"},
    {u"nbDelete", u"Empfänger löschen", u"actions/list-remove"},
    {u"nbEdit", u"Empfänger bearbeiten", u"apps/accessories-text-editor"},
    {u"nbPost", u"Speichern", u"actions/document-save"},
    {u"nbCancel", u"Bearbeiten abbrechen", u"actions/process-stop"},
    {u"nbRefresh", u"Daten aktualisieren", u"actions/view-refresh"},
};

}  // namespace

RecordNavigator::RecordNavigator(tablestore::Table& table, const QList<Button>& buttons, Prompter* prompter,
                                 QWidget* parent)
    : QToolBar(parent), table_(table), prompter_(prompter) {
  setIconSize(QSize(16, 16));
  for (Button button : buttons) {
    // kLooks is indexed by the enum value, so it must keep the enum's order with one entry for
    // each of its ten values.
    const ButtonLook& look = kLooks[int(button)];
    QAction* action = addAction(QIcon(u":/icons/16x16/"_s + QString::fromUtf16(look.icon) + u".png"_s),
                                QString::fromUtf16(look.hint));
    action->setObjectName(QString::fromUtf16(look.name));
    action->setToolTip(action->text());
    // Only Prior and Next get shortcuts; with WindowShortcut they work wherever the focus is in
    // the window, and their tool tips name the key.
    if (button == Button::Prior) action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_PageUp));
    if (button == Button::Next) action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_PageDown));
    if (!action->shortcut().isEmpty()) {
      action->setShortcutContext(Qt::WindowShortcut);
      action->setToolTip(action->text() + u" ("_s + action->shortcut().toString(QKeySequence::NativeText) + u")"_s);
    }
    widgetForAction(action)->setFocusPolicy(Qt::TabFocus);
    connect(action, &QAction::triggered, this, [this, button] { trigger(button); });
    // A button listed twice gets two actions; action() returns the first of them.
    actions_.append({button, action});
  }
}

QAction* RecordNavigator::action(Button button) const {
  for (const auto& [b, action] : actions_) {
    if (b == button) return action;
  }
  // A button not passed to the constructor has no action.
  return nullptr;
}

void RecordNavigator::trigger(Button button) {
  runCommand([&] {
    // beforeAction runs inside the command, so if storing throws, the table operation is not run.
    if (beforeAction) beforeAction();
    run(button);
  });
  // afterAction and updateButtons run outside the command even after a failure, so the editor
  // still reloads.
  if (afterAction) afterAction();
  updateButtons();
}

void RecordNavigator::run(Button button) {
  // A closed table ignores every button.
  if (!table_.active()) return;
  switch (button) {
    case Button::First:
      table_.first();
      break;
    case Button::Prior:
      table_.prior();
      break;
    case Button::Next:
      table_.next();
      break;
    case Button::Last:
      table_.last();
      break;
    case Button::Insert:
      table_.insert();
      break;
    case Button::Delete:
      // Deletes only with records present, a prompter given and the answer Yes; without a prompter
      // Delete does nothing.
      if (table_.recordCount() > 0 && prompter_ && prompter_->confirm(u"Datensatz löschen?"_s) == Answer::Yes) {
        table_.remove();
      }
      break;
    case Button::Edit:
      table_.edit();
      break;
    case Button::Post:
      // Post and Cancel act only while the table is in Edit or Insert state.
      if (table_.state() == TableState::Edit || table_.state() == TableState::Insert) table_.post();
      break;
    case Button::Cancel:
      if (table_.state() == TableState::Edit || table_.state() == TableState::Insert) table_.cancel();
      break;
    case Button::Refresh:
      table_.refresh();
      break;
  }
}

void RecordNavigator::updateButtons() {
  const bool open = table_.active();
  const bool editing = open && (table_.state() == TableState::Edit || table_.state() == TableState::Insert);
  const int count = open ? table_.recordCount() : 0;
  const int number = open ? table_.recordNumber() : 0;
  // The record number is taken as 1-based: with 5 records, number 1 is the start and number 5 the
  // end; with none both hold.
  const bool atStart = count == 0 || number <= 1;
  const bool atEnd = count == 0 || number >= count;
  for (const auto& [button, action] : actions_) {
    bool enabled = open;
    switch (button) {
      case Button::First:
      case Button::Prior:
        // While editing the movement buttons stay enabled even at the ends.
        enabled = open && (!atStart || editing);
        break;
      case Button::Next:
      case Button::Last:
        enabled = open && (!atEnd || editing);
        break;
      case Button::Delete:
        enabled = open && count > 0;
        break;
      case Button::Edit:
        enabled = open && !editing;
        break;
      case Button::Post:
      case Button::Cancel:
        enabled = editing;
        break;
      case Button::Insert:
      case Button::Refresh:
        // Insert and Refresh keep the default: enabled whenever the table is open.
        break;
    }
    action->setEnabled(enabled);
  }
}

}  // namespace kalmora
