/*
 * Maps the table's field types onto condition kinds and puts filter text and switch onto the
 * table. Every table change goes through putOnTable, which orders setFilter and setFiltered. apply
 * sets condition_ only after the table has taken the text, so a throwing apply keeps the held
 * condition. conditionActive compares the table's current filter with the held text, so after
 * showSelected it is false.
 */
#include "ui/filterbuilder/GroupFilter.h"

#include "core/tablestore/Table.h"

namespace kalmora {

using filterbuilder::ConditionField;
using filterbuilder::ValueKind;
using tablestore::FieldType;

QList<ConditionField> GroupFilter::fields() const {
  QList<ConditionField> result;
  for (const tablestore::FieldInfo& field : table_.fields()) {
    ValueKind kind = ValueKind::Text;
    if (field.type == FieldType::Boolean) kind = ValueKind::YesNo;
    // Boolean becomes yes/no, Integer and AutoInc become number, any other type stays text.
    if (field.type == FieldType::Integer || field.type == FieldType::AutoInc) kind = ValueKind::Number;
    result.append({field.name, kind});
  }
  return result;
}

bool GroupFilter::conditionActive() const {
  return holdsCondition() && table_.filtered() && table_.filter() == condition_;
}

// One rebuild of the view at most: text first when switching on, the switch first when off.
void GroupFilter::putOnTable(const QString& text, bool on) {
  if (!on) {
    table_.setFiltered(false);
    table_.setFilter(text);
    return;
  }
  const QString oldText = table_.filter();
  table_.setFilter(text);  // a refused text leaves filter and view as they were
  try {
    table_.setFiltered(true);
  } catch (...) {
    // Switching on failed, so the old text goes back before the error is passed on.
    table_.setFilter(oldText);
    throw;
  }
}

void GroupFilter::apply(const QString& text) {
  if (text.trimmed().isEmpty()) {
    clear();
    return;
  }
  putOnTable(text, true);
  condition_ = text;
}

void GroupFilter::clear() {
  clearCondition();
  showAll();
}

void GroupFilter::showSelected() { putOnTable(kSelectedOnly, true); }

void GroupFilter::showAll() { putOnTable(QString(), false); }

bool GroupFilter::toggle() {
  if (!holdsCondition()) return false;
  // Whenever the table does not show the held condition, for instance after showSelected, this
  // switches it on rather than off.
  putOnTable(condition_, !conditionActive());
  return conditionActive();
}

}  // namespace kalmora
