#pragma once

#include <QList>
#include <QString>

#include "core/filterbuilder/ConditionRow.h"

namespace kalmora::tablestore {
class Table;
}

namespace kalmora {

// The condition the recipient window filters its open group by, and the group table's filter.
// No widgets: the window uses it for "alle selektierten" and "Filter ein/aus", the filter
// builder dialog for its result.
//
// Views: the held condition switched on ("Empfänger gefiltert"), the selected recipients
// ("alle selektierten", which holds no condition), or all recipients.
class GroupFilter {
 public:
  // The filter text of the view "alle selektierten".
  static inline const QString kSelectedOnly = QStringLiteral("Selektiert = 'true'");

  explicit GroupFilter(tablestore::Table& table) : table_(table) {}

  tablestore::Table& table() const { return table_; }
  // The fields of the open group as the conditions see them.
  QList<filterbuilder::ConditionField> fields() const;

  bool holdsCondition() const { return !condition_.isEmpty(); }
  // The held condition's filter text; empty when none is held.
  const QString& condition() const { return condition_; }
  // True when the table is filtered by the held condition.
  bool conditionActive() const;

  // Puts the condition on the table with the filter switched on, and holds it. A text that the
  // table refuses raises kalmora::TableError (kBadFilter) whose message names the position;
  // then the table and the held condition stay as they were. An empty text is clear().
  void apply(const QString& text);
  // Holds no condition any more; the table keeps its filter.
  void clearCondition() { condition_.clear(); }
  // Holds no condition, and the table shows all recipients.
  void clear();

  // "alle selektierten": the filter text "Selektiert = 'true'", switched on.
  void showSelected();
  // All recipients: the table's filter text emptied and switched off.
  void showAll();

  // "Filter ein/aus": when a condition is held, the table's filter is switched to the opposite
  // state, with the condition as its text. Returns conditionActive().
  bool toggle();

 private:
  void putOnTable(const QString& text, bool on);

  tablestore::Table& table_;
  QString condition_;
};

}  // namespace kalmora
