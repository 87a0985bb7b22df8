#pragma once

#include <QList>
#include <QString>
#include <memory>

#include "core/importers/DelimitedReader.h"
#include "core/importers/FormatDetection.h"
#include "core/importing/FieldAssignment.h"
#include "core/importing/ImportRun.h"

namespace kalmora::importing {

// Everything the import wizard asks for a file, saved under a name for the next import of the
// same kind of file (ImportSpecFile.h).
struct ImportSpec {
  QString name;
  importers::ImportFormat format = importers::ImportFormat::Unknown;
  importers::DelimitedOptions text;
  QList<int> fixedWidthBoundaries;  // the columns' starting positions after the first
  int sheet = 0;                    // 0-based
  int htmlTable = 0;                // 0-based
  QString xmlRecordElement;
  bool firstRowHasNames = true;
  QList<FieldAssignment> assignments;
  ImportMode mode = ImportMode::Append;

  bool operator==(const ImportSpec&) const = default;
};

// The name of the spec's format as the specification file and the command line write it: "Text",
// "vCard", "XML", "HTML", "Excel", "OpenDocument", "Excel 97", "dBase", "Feste Spaltenbreiten",
// "Gruppe" ("Unbekannt").
QString formatName(const ImportSpec& spec);
// Sets the format from such a name or a file extension ("csv", "vcf", "xlsx", "dat", …), ignoring
// case; false for a name that stands for no format.
bool setFormatByName(ImportSpec& spec, const QString& name);

// The wizard's first guess for a file: its format (detectFormat; a group file of the program is
// told by its content), for delimited text the options guessDelimitedOptions finds, for HTML the
// first table with rows, for XML the first record element candidate. No assignments: they
// depend on the group (preassign). A FileError names a file that cannot be opened.
ImportSpec guessSpec(const QString& path);

// The reader for a file as the spec describes it. A format that cannot be read raises a
// FormatError naming the file.
std::unique_ptr<importers::RowSource> openSource(const QString& path, const ImportSpec& spec);

}  // namespace kalmora::importing
