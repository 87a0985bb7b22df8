#include "core/importers/SheetReader.h"

namespace kalmora::importers {

void SheetReader::start(bool firstRowHasNames) {
  qsizetype columns = 0;
  QStringList cells;
  QStringList first;
  qint64 rowNumber = 0;
  // A fault is reported by next() when the rows reach it.
  try {
    while (readRow(cells, rowNumber)) {
      if (columns == 0) {
        first = cells;
        firstRowNumber_ = rowNumber;
      }
      columns = std::max(columns, cells.size());
    }
  } catch (const FormatError&) {
  }
  if (columns == 0) return;
  first.resize(columns);
  columnNames_ = firstRowHasNames ? uniqueColumnNames(first) : generatedColumnNames(columns);
  rewind();
  readRow(cells, rowNumber_);  // the first row: the names, or the first data given by next()
  firstRowPending_ = !firstRowHasNames;
  if (firstRowPending_) firstRow_ = first;
}

bool SheetReader::next(QStringList& row) {
  if (columnNames_.isEmpty()) return false;
  if (firstRowPending_) {
    firstRowPending_ = false;
    row = std::move(firstRow_);
    sourceRow_ = firstRowNumber_;
    return true;
  }
  if (!readRow(row, rowNumber_)) return false;
  row.resize(columnNames_.size());
  sourceRow_ = rowNumber_;
  return true;
}

}  // namespace kalmora::importers
