#pragma once

#include <QList>
#include <memory>

#include "core/importers/CellText.h"
#include "core/importers/SheetReader.h"
#include "core/importers/SheetXmlScanner.h"

namespace kalmora::importers {

class ZipArchive;

// One sheet of an Excel 2007+ workbook (.xlsx), read with libzip and streamed from the zip a
// chunk at a time; only the shared strings are held whole. Cells become text as CellText.h
// says: shared, inline and rich-text strings (with "_xHHHH_" escapes decoded), numbers, dates
// and times by their cell format in the workbook's date system (1900 or 1904), ISO dates
// (t="d"), booleans as "Wahr"/"Falsch"; a formula gives its cached value, an error cell is
// empty. Cells a row leaves out (r="C5" after "A5") and rows the sheet leaves out are empty;
// rows as SheetReader says. A merged range has its value in its first cell only. `sheet`
// counts from 0 in the workbook's order. The columns are counted by a plain scan of the
// sheet's bytes for cell tags that have content, which takes a fraction of the parse.
class XlsxReader final : public SheetReader {
 public:
  XlsxReader(const QString& path, int sheet, bool firstRowHasNames = true);
  ~XlsxReader() override;

 protected:
  qsizetype countColumns() override;
  void rewind() override;
  bool readRow(QStringList& cells, qint64& rowNumber) override;

 private:
  QString cellText(const SheetXmlScanner::Cell& cell) const;

  std::unique_ptr<ZipArchive> zip_;
  QString sheetPart_;
  bool date1904_ = false;
  QStringList sharedStrings_;
  QList<NumberStyle> styles_;
  std::unique_ptr<SheetXmlScanner> sheet_;
  QByteArray rowReference_;
  SheetXmlScanner::Cell cell_;
};

}  // namespace kalmora::importers
