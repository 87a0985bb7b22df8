#pragma once

#include "core/importers/SheetReader.h"

namespace kalmora::importers {

// One sheet of an Excel 97–2003 workbook (.xls, BIFF in a compound document), read through
// libfreexl. Cells become text as CellText.h says; freexl has already turned date and time
// cells into ISO text by their formats. Rows as SheetReader says; `sheet` counts from 0 in the
// workbook's order.
//
// What freexl cannot do, and so this reader cannot either: it loads every cell of the whole
// workbook into memory when the file is opened (the one reader that does not stream); it
// reads no workbook protected by a password; it skips boolean and error cells and formulas
// whose result is text or a truth value, so these read as empty cells; and it declines some
// valid workbooks (one written by OpenOffice Calc among the samples) without saying why,
// which is reported as an unreadable file. A merged range has its value in its first cell.
class XlsReader final : public SheetReader {
 public:
  XlsReader(const QString& path, int sheet, bool firstRowHasNames = true);
  ~XlsReader() override;

 protected:
  void rewind() override { nextRow_ = 0; }
  bool readRow(QStringList& cells, qint64& rowNumber) override;

 private:
  QString path_;
  const void* handle_ = nullptr;
  unsigned int rows_ = 0;
  unsigned short columns_ = 0;
  unsigned int nextRow_ = 0;
};

// The names of the sheets of an Excel 97–2003 workbook, in file order.
QStringList xlsSheetNames(const QString& path);

}  // namespace kalmora::importers
