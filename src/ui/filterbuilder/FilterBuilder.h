#pragma once

#include <QString>
#include <functional>

#include "ui/filterbuilder/GroupFilter.h"

class QWidget;

namespace kalmora {

class Prompter;

// The filter builder of the recipient window, over the open group's table. The window keeps one
// for the group table and uses:
// - run() for "Filter" (mnuFilter, tbFilter);
// - filter().toggle() for "Filter ein/aus" (tbFilterON), filter().holdsCondition() for its
//   enabling;
// - filter().clearCondition() and then filter().showSelected() or filter().showAll() for
//   "alle selektierten" (btnSelected).
class FilterBuilder {
 public:
  FilterBuilder(tablestore::Table& table, Prompter& prompter) : filter_(table), prompter_(prompter) {}

  // Shows the dialog "Empfänger filtern" modally over the table's fields, starting with the held
  // condition. Returns true when the table is then filtered by the builder's condition (OK with
  // conditions, or Abbrechen while that was so already); false when it shows no such filter
  // (OK without conditions, or Abbrechen otherwise). Abbrechen leaves the table as it was.
  bool run(QWidget* parent);

  GroupFilter& filter() { return filter_; }
  const GroupFilter& filter() const { return filter_; }

  // Called with the help topic 3600 by the dialog's "&Hilfe" and F1; by default the help window.
  void setHelpHandler(std::function<void(int)> handler) { help_ = std::move(handler); }

 private:
  GroupFilter filter_;
  Prompter& prompter_;
  QString conditionFile_;
  std::function<void(int)> help_;
};

}  // namespace kalmora
