// guessSpec and openSource: which reader reads a file, and with which options.
#include <QFile>
#include <QFileInfo>
#include <array>

#include "core/importers/DbfReader.h"
#include "core/importers/FixedWidthReader.h"
#include "core/importers/HtmlTableReader.h"
#include "core/importers/OdsReader.h"
#include "core/importers/VCardReader.h"
#include "core/importers/XlsReader.h"
#include "core/importers/XlsxReader.h"
#include "core/importers/XmlRecordReader.h"
#include "core/importing/GroupRowSource.h"
#include "core/importing/ImportSpec.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora::importing {
namespace {

using importers::ImportFormat;

// A group file is an SQLite database: its first bytes say so (the format's header string).
bool isGroupFile(const QString& path) {
  // A file that cannot be opened is simply not a group file here, and guessSpec goes on to
  // detectFormat.
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  // Compares exactly sixteen bytes, the trailing NUL included; a shorter file reads fewer bytes
  // and never matches.
  return file.read(16) == QByteArrayView("SQLite format 3\0", 16);
}

QString fileName(const QString& path) { return QFileInfo(path).fileName(); }

struct FormatName {
  ImportFormat format;
  QString name;
};

// One table serves both directions of the name mapping. Its order is the lookup order, and the
// Unknown entry must stay first because formatName falls back to front().
const std::array<FormatName, 11>& formatNames() {
  static const std::array<FormatName, 11> kNames = {{
      {ImportFormat::Unknown, u"Unbekannt"_s},
      {ImportFormat::DelimitedText, u"Text"_s},
      {ImportFormat::VCard, u"vCard"_s},
      {ImportFormat::Xml, u"XML"_s},
      {ImportFormat::Html, u"HTML"_s},
      {ImportFormat::Xlsx, u"Excel"_s},
      {ImportFormat::Ods, u"OpenDocument"_s},
      {ImportFormat::Xls, u"Excel 97"_s},
      {ImportFormat::Dbf, u"dBase"_s},
      {ImportFormat::FixedWidthText, u"Feste Spaltenbreiten"_s},
      {ImportFormat::Group, u"Gruppe"_s},
  }};
  return kNames;
}

}  // namespace

// Linear search; a format with no entry gets the first entry's name, "Unbekannt".
QString formatName(const ImportSpec& spec) {
  for (const FormatName& f : formatNames()) {
    if (f.format == spec.format) return f.name;
  }
  return formatNames().front().name;
}

// Three tries in order: a name from the table ignoring case, then "dat", then the name taken as an
// extension by prefixing "x.", so "CSV" is looked up as "x.CSV". "Unbekannt" itself matches the
// table and sets Unknown with the answer true.
bool setFormatByName(ImportSpec& spec, const QString& name) {
  for (const FormatName& f : formatNames()) {
    if (f.name.compare(name, Qt::CaseInsensitive) != 0) continue;
    spec.format = f.format;
    return true;
  }
  // Group files are named by "dat" here, before the extension lookup is tried.
  if (name.compare(u"dat"_s, Qt::CaseInsensitive) == 0) {
    spec.format = ImportFormat::Group;
    return true;
  }
  const ImportFormat byExtension = importers::formatByExtension(u"x."_s + name);
  if (byExtension == ImportFormat::Unknown) return false;
  spec.format = byExtension;
  return true;
}

ImportSpec guessSpec(const QString& path) {
  ImportSpec spec;
  // The content check comes before detectFormat, so a group file is Group whatever its extension.
  if (isGroupFile(path)) {
    spec.format = ImportFormat::Group;
    return spec;
  }
  spec.format = importers::detectFormat(path);
  switch (spec.format) {
    case ImportFormat::DelimitedText:
      spec.text = importers::guessDelimitedOptions(path);
      // The guessed flag is copied to the spec-level flag, which openSource writes back into the
      // options, so the spec-level flag is the one that counts.
      spec.firstRowHasNames = spec.text.firstRowHasNames;
      break;
    case ImportFormat::Html:
      // Takes the first table with at least one row; when no table has rows, or there are no
      // tables, htmlTable stays 0.
      for (const importers::HtmlTable& table : importers::listHtmlTables(path)) {
        if (table.rows == 0) continue;
        spec.htmlTable = table.index;
        break;
      }
      // Names in the first row when its cells are all header cells.
      spec.firstRowHasNames = importers::HtmlTableReader(path, spec.htmlTable).firstRowHasNames();
      break;
    case ImportFormat::Xml: {
      const QStringList candidates = importers::xmlRecordCandidates(path);
      // No candidate leaves xmlRecordElement empty; openSource then looks again and throws if
      // there is still none.
      if (!candidates.isEmpty()) spec.xmlRecordElement = candidates.front();
      break;
    }
    default:
      break;
  }
  return spec;
}

std::unique_ptr<importers::RowSource> openSource(const QString& path, const ImportSpec& spec) {
  switch (spec.format) {
    case ImportFormat::DelimitedText: {
      // The spec-level flag overrides the one stored in the text options.
      importers::DelimitedOptions options = spec.text;
      options.firstRowHasNames = spec.firstRowHasNames;
      return std::make_unique<importers::DelimitedReader>(path, options);
    }
    case ImportFormat::VCard:
      return std::make_unique<importers::VCardReader>(path);
    case ImportFormat::Xml: {
      // An empty element is resolved when the file is opened, with the same first-candidate rule
      // guessSpec uses.
      QString element = spec.xmlRecordElement;
      if (element.isEmpty()) {
        const QStringList candidates = importers::xmlRecordCandidates(path);
        if (candidates.isEmpty()) {
          throw FormatError(u"In der Datei \"%1\" wurden keine Datensätze gefunden."_s.arg(fileName(path)));
        }
        element = candidates.front();
      }
      return std::make_unique<importers::XmlRecordReader>(path, element);
    }
    case ImportFormat::Html:
      return std::make_unique<importers::HtmlTableReader>(path, spec.htmlTable, spec.firstRowHasNames);
    case ImportFormat::Xlsx:
      return std::make_unique<importers::XlsxReader>(path, spec.sheet, spec.firstRowHasNames);
    case ImportFormat::Ods:
      return std::make_unique<importers::OdsReader>(path, spec.sheet, spec.firstRowHasNames);
    case ImportFormat::Xls:
      return std::make_unique<importers::XlsReader>(path, spec.sheet, spec.firstRowHasNames);
    case ImportFormat::Dbf:
      return std::make_unique<importers::DbfReader>(path);
    case ImportFormat::FixedWidthText: {
      // Only the encoding and rowsToSkip are taken from the delimited-text options; delimiter and
      // quote play no part here.
      importers::FixedWidthOptions options;
      options.encoding = spec.text.encoding;
      options.boundaries = spec.fixedWidthBoundaries;
      options.firstRowHasNames = spec.firstRowHasNames;
      options.rowsToSkip = spec.text.rowsToSkip;
      return std::make_unique<importers::FixedWidthReader>(path, options);
    }
    case ImportFormat::Group:
      return std::make_unique<GroupRowSource>(path);
    // Unknown breaks out to the throw below, as does any value outside the enumerators.
    case ImportFormat::Unknown:
      break;
  }
  throw FormatError(u"Das Format der Datei \"%1\" ist unbekannt."_s.arg(fileName(path)));
}

}  // namespace kalmora::importing
