#pragma once

#include <QStringList>

#include "merge/RecordSource.h"
#include "tablestore/Table.h"

namespace kalmora {

// The current record of the open group as the merge reads it: its fields in table order, each
// value as the table gives it as text.
class TableRecord final : public RecordSource {
 public:
  explicit TableRecord(tablestore::Table& table) : table_(table) {
    for (const tablestore::FieldInfo& info : table.fields()) names_.append(info.name);
  }
  int fieldCount() const override { return int(names_.size()); }
  QString fieldName(int index) const override { return names_[index]; }
  QString fieldText(int index) const override { return table_.field(index).asString(); }

 private:
  tablestore::Table& table_;
  QStringList names_;
};

}  // namespace kalmora
