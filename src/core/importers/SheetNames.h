#pragma once

#include <QStringList>

#include "core/importers/FormatDetection.h"
#include "core/platform/errors.h"

namespace kalmora::importers {

// The names of the sheets of a workbook (Xlsx, Ods or Xls) in file order, for the wizard to
// offer; the readers take a sheet by its 0-based position in this list. Empty for any other
// format. A FileError or FormatError names a file that cannot be read.
QStringList sheetNames(const QString& path, ImportFormat format);

// The most columns a sheet row gives; cells beyond the last column of today's spreadsheet
// programs (XFD, 16,384) are not read.
inline constexpr qsizetype kMaxSheetColumns = 16384;

// 'Die Datei "NAME" hat kein Tabellenblatt Nr. N.' (N counting from 1).
FormatError missingSheetError(const QString& path, int sheet);

}  // namespace kalmora::importers
