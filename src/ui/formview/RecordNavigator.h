#pragma once

#include <QList>
#include <QToolBar>
#include <functional>

#include "core/platform/ports.h"
#include "core/tablestore/Table.h"

namespace kalmora {

// A record navigator over a table: tool buttons that move the table's cursor and edit its
// records. Its buttons take the focus by Tab, so the keyboard reaches them as well; Ctrl+Bild auf
// and Ctrl+Bild ab move to the previous and the next record from anywhere in the window.
class RecordNavigator : public QToolBar {
  Q_OBJECT

 public:
  enum class Button { First, Prior, Next, Last, Insert, Delete, Edit, Post, Cancel, Refresh };

  // prompter: asks before a record is deleted (needed only with Button::Delete).
  RecordNavigator(tablestore::Table& table, const QList<Button>& buttons, Prompter* prompter,
                  QWidget* parent = nullptr);

  QAction* action(Button button) const;
  // Runs the button's work as a command (errors reach the command boundary).
  void trigger(Button button);
  // Enables the buttons that make sense at the cursor's place and in the table's state.
  void updateButtons();

  // Runs before every button's work (an editor stores what was typed), and after it.
  std::function<void()> beforeAction;
  std::function<void()> afterAction;

 private:
  void run(Button button);

  tablestore::Table& table_;
  Prompter* prompter_;
  QList<std::pair<Button, QAction*>> actions_;
};

}  // namespace kalmora
