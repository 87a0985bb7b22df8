#pragma once

#include <QList>
#include <QStringList>

#include "core/importers/CellText.h"

namespace kalmora::importers {

class ZipArchive;
class ZipXmlReader;

// The parts of an Excel 2007+ workbook (ECMA-376 SpreadsheetML) around the sheets: the sheets'
// names and parts in file order from the workbook and its relationships, the date system,
// the shared strings and the number styles of the cell formats. Only the shared strings grow
// with the file; they are what Excel's cells point into, so they are held whole.
class XlsxWorkbook {
 public:
  struct Sheet {
    QString name;
    QString part;  // the sheet's entry in the zip, e.g. "xl/worksheets/sheet1.xml"
  };

  explicit XlsxWorkbook(const ZipArchive& zip);

  const QList<Sheet>& sheets() const { return sheets_; }
  bool date1904() const { return date1904_; }

  // The shared strings; empty when the workbook has none (inline strings only).
  QStringList readSharedStrings() const;
  // The number style of each cell format (the cells' s attribute indexes this list).
  QList<NumberStyle> readCellStyles() const;

 private:
  const ZipArchive& zip_;
  QList<Sheet> sheets_;
  bool date1904_ = false;
  QString sharedStringsPart_;
  QString stylesPart_;
};

// The text of a shared string (<si>) or an inline string (<is>) the reader stands on: its <t>
// runs joined, phonetic runs (<rPh>) left out, "_xHHHH_" escapes decoded.
QString readXlsxRichText(ZipXmlReader& reader);

// "_x000D_" stands for a carriage return, "_x005F_" for the underscore that would otherwise
// begin such an escape.
QString decodeXlsxEscapes(const QString& text);

}  // namespace kalmora::importers
