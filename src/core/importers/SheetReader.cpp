/*
 * Runs the two passes over a sheet whose rows the derived readers supply. start() settles the
 * column count and names, then next() hands out rows, first giving back the row start() held when
 * it was data.
 */
#include "core/importers/SheetReader.h"

namespace kalmora::importers {

void SheetReader::start(bool firstRowHasNames) {
  qsizetype columns = countColumns();
  if (columns < 0) {
    columns = 0;
    QStringList cells;
    qint64 rowNumber = 0;
    // A fault is reported by next() when the rows reach it.
    try {
      while (readRow(cells, rowNumber)) columns = std::max(columns, cells.size());
    } catch (const FormatError&) {
    }
  }
  rewind();
  QStringList first;
  // An empty sheet leaves columnNames_ empty, so next() returns false at once.
  if (columns == 0 || !readRow(first, rowNumber_)) return;
  firstRowNumber_ = rowNumber_;
  columns = std::max(columns, first.size());
  first.resize(columns);
  columnNames_ = firstRowHasNames ? uniqueColumnNames(first) : generatedColumnNames(columns);
  firstRowPending_ = !firstRowHasNames;
  if (firstRowPending_) firstRow_ = std::move(first);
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
  // Pads each row with empty cells up to the column count.
  row.resize(columnNames_.size());
  sourceRow_ = rowNumber_;
  return true;
}

}  // namespace kalmora::importers
