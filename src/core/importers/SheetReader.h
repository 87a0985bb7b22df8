#pragma once

#include "core/importers/RowSource.h"

namespace kalmora::importers {

// What the readers of spreadsheet sheets share: a sheet is read twice, first for its columns
// (they run to the last column that has a value in any row), then for its rows. Rows without
// any value are skipped. The names come from the first row with a value when
// `firstRowHasNames` says so; otherwise that row is the first data. The source row is the
// sheet's row number, counting from 1. A fault in the sheet is reported by next() when the
// rows reach it, so the rows before it can be read.
class SheetReader : public RowSource {
 public:
  QStringList columnNames() const override { return columnNames_; }
  bool next(QStringList& row) override;
  qint64 sourceRow() const override { return sourceRow_; }

 protected:
  // Reads the columns and the names; the derived reader calls it once it can read rows.
  void start(bool firstRowHasNames);
  // The number of columns found by a quicker look at the sheet than reading its rows; -1 when
  // the rows must be read for it (the default). It may count too many columns, never too few.
  virtual qsizetype countColumns() { return -1; }
  // Reading starts again at the sheet's first row.
  virtual void rewind() = 0;
  // The next row with a value: its cells up to its last value and its row number (`rowNumber`
  // holds the previous row's on entry, 0 before the first); false at the end of the sheet.
  virtual bool readRow(QStringList& cells, qint64& rowNumber) = 0;

 private:
  QStringList columnNames_;
  QStringList firstRow_;  // the first row when it holds no names, given by the first next()
  qint64 firstRowNumber_ = 0;
  bool firstRowPending_ = false;
  qint64 rowNumber_ = 0;
  qint64 sourceRow_ = 0;
};

}  // namespace kalmora::importers
