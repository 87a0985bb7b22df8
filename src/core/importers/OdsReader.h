#pragma once

#include <memory>

#include "core/importers/SheetReader.h"

namespace kalmora::importers {

class ZipArchive;
class ZipXmlReader;

// One sheet (table:table) of an OpenDocument spreadsheet (.ods), read with libzip and
// streamed from content.xml a chunk at a time (OpenDocument 1.2 part 1, 9.1 and 19.3x).
// Repeated rows and cells (number-rows-repeated, number-columns-repeated) count as often as
// they say, but empty ones cost nothing: an empty row repeated to the sheet's end is skipped at
// once, and empty cells after a row's last value are no columns. A cell's value follows its
// office:value-type (float, percentage, currency, date, time, boolean; string and untyped
// cells give their text: paragraphs joined by line breaks, text:s as blanks, text:tab,
// text:line-break; annotations left out); error cells are empty. A covered cell of a merged
// range is empty. Rows as SheetReader says; `sheet` counts from 0 in file order.
class OdsReader final : public SheetReader {
 public:
  OdsReader(const QString& path, int sheet, bool firstRowHasNames = true);
  ~OdsReader() override;

 protected:
  void rewind() override;
  bool readRow(QStringList& cells, qint64& rowNumber) override;

 private:
  // The text of the cell element the reader stands on.
  QString readCell();
  QString readParagraph();

  std::unique_ptr<ZipArchive> zip_;
  QString path_;
  int sheet_;
  std::unique_ptr<ZipXmlReader> content_;
  QStringList repeatedRow_;  // a row with values that repeats
  qint64 repeatsLeft_ = 0;
  qint64 nextRowNumber_ = 1;
  bool sheetEnded_ = false;  // the sheet's end tag was read
};

// The names of the sheets of an OpenDocument spreadsheet, in file order.
QStringList odsSheetNames(const QString& path);

}  // namespace kalmora::importers
