/*
 * Lists a workbook's sheet names by format. Xlsx reads the workbook part from its zip archive, Ods
 * and Xls use their readers' own functions, and any other format gives an empty list.
 */
#include "core/importers/SheetNames.h"

#include "core/importers/OdsReader.h"
#include "core/importers/XlsReader.h"
#include "core/importers/XlsxWorkbook.h"
#include "core/importers/ZipArchive.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora::importers {

QStringList sheetNames(const QString& path, ImportFormat format) {
  switch (format) {
    case ImportFormat::Xlsx: {
      const ZipArchive zip(path);
      QStringList names;
      const XlsxWorkbook workbook(zip);
      for (const XlsxWorkbook::Sheet& sheet : workbook.sheets()) names.append(sheet.name);
      return names;
    }
    case ImportFormat::Ods:
      return odsSheetNames(path);
    case ImportFormat::Xls:
      return xlsSheetNames(path);
    default:
      return {};
  }
}

FormatError missingSheetError(const QString& path, int sheet) {
  // The index is 0-based but the message counts from 1, so sheet 2 is reported as "Nr. 3".
  return FormatError(u"Die Datei \"%1\" hat kein Tabellenblatt Nr. %2."_s.arg(path).arg(sheet + 1));
}

}  // namespace kalmora::importers
