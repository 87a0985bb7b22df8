/*
 * Opens the text block table in the program folder, creating it first when missing, and finds
 * entries by the start of their name.
 */
#include "core/textblocks/TextBlocks.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora::textblocks {

void openTextBlocks(tablestore::Table& table, const QString& programDir) {
  table.close();
  table.setFolder(programDir);
  table.setTableName(kTextBlockFile);
  // Field and index definitions are set only when the file is missing; an existing file is opened
  // with whatever definitions it holds.
  if (!table.exists()) {
    table.fieldDefs() = {{kFieldName, tablestore::FieldType::String, 100},
                         {kFieldBaustein, tablestore::FieldType::Memo, 0}};
    table.indexDefs() = {{u"ByName"_s, kFieldName, false}};
    table.createTable();
  }
  table.open();
}

// Finds the Name column by a case-insensitive name match on every call, then reads the view row by
// row. The first match wins, and its record number is one-based, so row 3 becomes record 4.
bool findTextBlock(tablestore::Table& table, const QString& prefix) {
  const QList<tablestore::FieldInfo> fields = table.fields();
  int column = -1;
  for (int i = 0; i < fields.size(); ++i) {
    if (fields[i].name.compare(kFieldName, Qt::CaseInsensitive) == 0) column = i;
  }
  if (column < 0) return false;
  for (int row = 0; row < table.recordCount(); ++row) {
    if (table.rowValues(row).value(column).toString().startsWith(prefix, Qt::CaseInsensitive)) {
      table.setRecordNumber(row + 1);
      return true;
    }
  }
  return false;
}

}  // namespace kalmora::textblocks
