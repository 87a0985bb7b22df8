/*
 * Gives the merge the table's current record or, for an empty view, a field list holding every
 * field name with an empty value.
 */
#include "core/preview/CurrentRecord.h"

#include "core/dispatch/TableRecord.h"
#include "core/tablestore/Table.h"

namespace kalmora {

std::unique_ptr<RecordSource> currentRecord(tablestore::Table& table) {
  if (table.recordCount() > 0) return std::make_unique<TableRecord>(table);
  auto empty = std::make_unique<FieldList>();
  for (const tablestore::FieldInfo& info : table.fields()) empty->add(info.name, QString());
  return empty;
}

}  // namespace kalmora
