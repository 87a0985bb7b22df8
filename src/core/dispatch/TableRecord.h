#pragma once

#include <QStringList>

#include "core/merge/RecordSource.h"
#include "core/tablestore/Table.h"

namespace kalmora {

// The current record of the open group as the merge reads it: its fields in table order, each
// value as the table gives it as text. The values are read once, when the record is made and on
// read(), so that merging subject and body does not ask the table for every field twice.
class TableRecord final : public RecordSource {
 public:
  explicit TableRecord(tablestore::Table& table) : table_(table) {
    for (const tablestore::FieldInfo& info : table.fields()) names_.append(info.name);
    read();
  }
  // Takes the values of the table's current record.
  void read() {
    values_.resize(names_.size());
    for (int i = 0; i < names_.size(); ++i) values_[i] = table_.field(i).asString();
  }
  int fieldCount() const override { return int(names_.size()); }
  QString fieldName(int index) const override { return names_[index]; }
  QString fieldText(int index) const override { return values_[index]; }

 private:
  tablestore::Table& table_;
  QStringList names_;
  QStringList values_;
};

}  // namespace kalmora
