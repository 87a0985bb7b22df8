/*
 * Reads one sheet of an Excel 97–2003 workbook through freexl and turns its cells into text rows.
 * The constructor opens the workbook with all its cells, checks and selects the sheet, and reads
 * its size; `Workbook` closes the handle if any of these steps throws. Once they succeed, the
 * reader takes over the handle. `readRow` then walks the rows from `nextRow_`, and `xlsSheetNames`
 * opens only the sheet list.
 */
#include "core/importers/XlsReader.h"

#include <freexl.h>

#include <QFile>
#include <memory>

#include "core/importers/CellText.h"
#include "core/importers/SheetNames.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora::importers {
namespace {

// A freexl handle that is closed on every path (freexl wants it closed even after a failed open).
struct Workbook {
  const void* handle = nullptr;
  // Runs on every exit, including when `open` throws after freexl has set a handle.
  ~Workbook() {
    if (handle) freexl_close(handle);
  }
};

// Opens the workbook: with its cells (freexl_open) or only its sheet list (freexl_open_info).
void open(Workbook& workbook, const QString& path, bool withCells) {
  const QByteArray name = QFile::encodeName(path);
  // Both calls fill `workbook.handle`, so the destructor closes whichever one opened it.
  const int result = withCells ? freexl_open(name.constData(), &workbook.handle)
                               : freexl_open_info(name.constData(), &workbook.handle);
  if (result == FREEXL_FILE_NOT_FOUND) {
    throw FileError(u"Die Datei \"%1\" kann nicht gelesen werden."_s.arg(path));
  }
  // freexl declines some workbooks by giving no handle while reporting success.
  if (result != FREEXL_OK || !workbook.handle) {
    throw FormatError(
        u"Die Datei \"%1\" ist keine lesbare Excel-Arbeitsmappe (Excel 97 bis 2003); sie ist vielleicht beschädigt (Fehler %2)."_s
            .arg(path)
            .arg(result));
  }
  unsigned int password = 0;
  if (freexl_get_info(workbook.handle, FREEXL_BIFF_PASSWORD, &password) == FREEXL_OK &&
      password == FREEXL_BIFF_OBFUSCATED) {
    throw FormatError(u"Die Excel-Arbeitsmappe \"%1\" ist mit einem Kennwort geschützt."_s.arg(path));
  }
}

unsigned int sheetCount(const void* handle) {
  unsigned int count = 0;
  // A failed query counts as 0 sheets. The constructor then rejects every sheet index, and
  // `xlsSheetNames` returns an empty list.
  return freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &count) == FREEXL_OK ? count : 0;
}

QString cellText(const FreeXL_CellValue& value) {
  switch (value.type) {
    case FREEXL_CELL_INT:
      return QString::number(value.value.int_value);
    case FREEXL_CELL_DOUBLE:
      return numberText(value.value.double_value);
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
      return QString::fromUtf8(value.value.text_value);
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME:
    case FREEXL_CELL_TIME:
      // freexl gives these cells as text already, and `isoDateTimeText` only reformats that text.
      return isoDateTimeText(QString::fromLatin1(value.value.text_value));
    default:
      return {};
  }
}

}  // namespace

XlsReader::XlsReader(const QString& path, int sheet, bool firstRowHasNames) : path_(path) {
  Workbook workbook;
  open(workbook, path, true);
  // The `||` chain stops at the first failure, so the cast to `unsigned short` only happens for an
  // index below the sheet count.
  if (sheet < 0 || static_cast<unsigned int>(sheet) >= sheetCount(workbook.handle) ||
      freexl_select_active_worksheet(workbook.handle, static_cast<unsigned short>(sheet)) != FREEXL_OK ||
      freexl_worksheet_dimensions(workbook.handle, &rows_, &columns_) != FREEXL_OK) {
    throw missingSheetError(path, sheet);
  }
  // Clears the `Workbook`'s handle so its destructor does not close it; from here on `~XlsReader`
  // closes it.
  handle_ = std::exchange(workbook.handle, nullptr);
  columns_ = static_cast<unsigned short>(std::min<qsizetype>(columns_, kMaxSheetColumns));
  start(firstRowHasNames);
}

XlsReader::~XlsReader() {
  if (handle_) freexl_close(handle_);
}

bool XlsReader::readRow(QStringList& cells, qint64& rowNumber) {
  for (; nextRow_ < rows_; ++nextRow_) {
    cells.clear();
    for (unsigned short column = 0; column < columns_; ++column) {
      FreeXL_CellValue value;
      if (freexl_get_cell_value(handle_, nextRow_, column, &value) != FREEXL_OK) {
        // `nextRow_` is 0-based, so the row named in the error is `nextRow_ + 1`.
        throw rowError(path_, nextRow_ + 1, u"Eine Zelle kann nicht gelesen werden."_s);
      }
      QString text = cellText(value);
      // Empty cells do not grow `cells`. A row whose only text is in column 2 gives three entries,
      // the first two empty.
      if (text.isEmpty()) continue;
      cells.resize(column + 1);
      cells[column] = std::move(text);
    }
    if (!cells.isEmpty()) {
      // Returning skips the loop's `++nextRow_`, so the pre-increment here does that step. At
      // `nextRow_` 4 this reports row 5, and the next call starts at row index 5.
      rowNumber = ++nextRow_;
      return true;
    }
  }
  return false;
}

QStringList xlsSheetNames(const QString& path) {
  Workbook workbook;
  open(workbook, path, false);
  QStringList names;
  for (unsigned int i = 0, count = sheetCount(workbook.handle); i < count; ++i) {
    const char* name = nullptr;
    // Stops at the first sheet whose name cannot be read, keeping the names before it.
    if (freexl_get_worksheet_name(workbook.handle, static_cast<unsigned short>(i), &name) != FREEXL_OK || !name) break;
    names.append(QString::fromUtf8(name));
  }
  return names;
}

}  // namespace kalmora::importers
