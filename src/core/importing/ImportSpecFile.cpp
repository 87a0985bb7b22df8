/*
 * Reads and writes the saved import specifications as sections of one INI file. Section names come
 * from scanning the raw lines for "[name]", and each specification is read key by key through
 * SpecReader, which turns any unreadable value into a FormatError naming the section, the file,
 * the key and the value. Every change, save or remove, goes through loadAll, edits the list in
 * memory and rewrites the whole file from a fresh IniFile through saveAll. A section that cannot
 * be read makes the change throw before anything is written, and keys that writeSpec does not
 * write are not carried over.
 */
#include "core/importing/ImportSpecFile.h"

#include <QDir>
#include <QFileInfo>

#include "core/platform/IniFile.h"
#include "core/platform/errors.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora::importing {
namespace {

// These words are written to the file and compared ignoring case when read back.
const QString kTab = u"Tab"_s;
const QString kAppend = u"Anfügen"_s;
const QString kUpdate = u"Aktualisieren"_s;

// "[name]" as the section it opens.
std::optional<QString> sectionName(const QString& line) {
  const QString trimmed = line.trimmed();
  // Both brackets must be present after trimming; "[]" passes and gives an empty name.
  if (trimmed.size() < 2 || !trimmed.startsWith(u'[') || !trimmed.endsWith(u']')) return std::nullopt;
  return trimmed.mid(1, trimmed.size() - 2);
}

QStringList sectionNames(const IniFile& ini) {
  QStringList names;
  for (const QString& line : ini.lines()) {
    const std::optional<QString> name = sectionName(line);
    // Sections whose names differ only in case count once; the first spelling in file order is
    // kept.
    if (name && !names.contains(*name, Qt::CaseInsensitive)) names.append(*name);
  }
  return names;
}

class SpecReader {
 public:
  // Holds references to its three arguments, so it must not outlive them; readSpec keeps it local.
  SpecReader(const IniFile& ini, const QString& section, const QString& path)
      : ini_(ini), section_(section), path_(path) {}

  QString text(const QString& key, const QString& fallback = {}) const {
    return ini_.readString(section_, key, fallback);
  }
  int number(const QString& key, int fallback) const {
    const std::optional<QString> value = ini_.value(section_, key);
    // A missing key gives the fallback; a key that is present but does not parse raises
    // FormatError.
    if (!value) return fallback;
    const std::optional<int> parsed = parseDecimal(*value);
    // fail never returns, so *parsed is only reached after a successful parse.
    if (!parsed) fail(key, *value);
    return *parsed;
  }
  [[noreturn]] void fail(const QString& key, const QString& value) const {
    throw FormatError(u"Die Importspezifikation \"%1\" in der Datei \"%2\" hat einen ungültigen Wert %3=%4."_s.arg(
        section_, QDir::toNativeSeparators(path_), key, value));
  }

 private:
  const IniFile& ini_;
  const QString& section_;
  const QString& path_;
};

ImportSpec readSpec(const IniFile& ini, const QString& name, const QString& path) {
  const SpecReader in(ini, name, path);
  ImportSpec spec;
  spec.name = name;
  // A missing Format key means delimited text.
  const QString format = in.text(u"Format"_s, u"Text"_s);
  if (!setFormatByName(spec, format)) in.fail(u"Format"_s, format);

  const QString delimiter = in.text(u"Trennzeichen"_s, u","_s);
  // "Tab" in any case stands for the tab; any other value must be exactly one character, so an
  // empty Trennzeichen fails.
  if (delimiter.compare(kTab, Qt::CaseInsensitive) == 0) {
    spec.text.delimiter = u'\t';
  } else if (delimiter.size() == 1) {
    spec.text.delimiter = delimiter.front();
  } else {
    in.fail(u"Trennzeichen"_s, delimiter);
  }
  const QString quote = in.text(u"Textbegrenzer"_s, u"\""_s);
  // An empty value means no quote, the null QChar, which writeSpec writes back as an empty string.
  if (quote.size() > 1) in.fail(u"Textbegrenzer"_s, quote);
  spec.text.quote = quote.isEmpty() ? QChar() : quote.front();
  const QString encoding = in.text(u"Zeichensatz"_s, u"UTF-8"_s);
  const std::optional<importers::Encoding> parsedEncoding = importers::encodingForName(encoding);
  if (!parsedEncoding) in.fail(u"Zeichensatz"_s, encoding);
  spec.text.encoding = *parsedEncoding;
  spec.text.rowsToSkip = in.number(u"Zeilen überspringen"_s, 0);
  // Any nonzero number counts as true, e.g. 2.
  spec.firstRowHasNames = in.number(u"Erste Zeile Feldnamen"_s, 1) != 0;
  spec.text.firstRowHasNames = spec.firstRowHasNames;
  // Empty parts are skipped, so "10,,25" gives 10 and 25; a part that is zero, negative or not a
  // number fails, reporting the key's whole text.
  for (const QString& part : in.text(u"Spaltengrenzen"_s).split(u',', Qt::SkipEmptyParts)) {
    const std::optional<int> boundary = parseDecimal(part);
    if (!boundary || *boundary <= 0) in.fail(u"Spaltengrenzen"_s, in.text(u"Spaltengrenzen"_s));
    spec.fixedWidthBoundaries.append(*boundary);
  }
  // The file counts from 1 and the spec from 0; 0 and negative values clamp to the first sheet.
  // Tabellenblatt=3 gives sheet 2.
  spec.sheet = std::max(in.number(u"Tabellenblatt"_s, 1), 1) - 1;
  spec.htmlTable = std::max(in.number(u"HTML-Tabelle"_s, 1), 1) - 1;
  spec.xmlRecordElement = in.text(u"XML-Datensatz"_s);
  // A missing Modus means append; any word other than the two fails.
  const QString mode = in.text(u"Modus"_s, kAppend);
  if (mode.compare(kUpdate, Qt::CaseInsensitive) == 0) {
    spec.mode = ImportMode::UpdateByName;
  } else if (mode.compare(kAppend, Qt::CaseInsensitive) != 0) {
    in.fail(u"Modus"_s, mode);
  }
  QStringList lines;
  // Reads Zuordnung1, Zuordnung2 and so on up to the first missing number, so a gap ends the list:
  // with 1, 2 and 4 present only two lines are read.
  for (int i = 1;; ++i) {
    const std::optional<QString> line = ini.value(name, u"Zuordnung%1"_s.arg(i));
    if (!line) break;
    lines.append(*line);
  }
  spec.assignments = fromLines(lines);
  return spec;
}

// Writes every key, defaults included. The text options' own first-row flag is not written;
// readSpec derives it from the spec-level flag.
void writeSpec(IniFile& ini, const ImportSpec& spec) {
  const QString& s = spec.name;
  ini.writeString(s, u"Format"_s, formatName(spec));
  ini.writeString(s, u"Trennzeichen"_s, spec.text.delimiter == u'\t' ? kTab : QString(spec.text.delimiter));
  ini.writeString(s, u"Textbegrenzer"_s, spec.text.quote.isNull() ? QString() : QString(spec.text.quote));
  ini.writeString(s, u"Zeichensatz"_s, importers::encodingName(spec.text.encoding));
  ini.writeInteger(s, u"Zeilen überspringen"_s, spec.text.rowsToSkip);
  ini.writeBool(s, u"Erste Zeile Feldnamen"_s, spec.firstRowHasNames);
  QStringList boundaries;
  for (int boundary : spec.fixedWidthBoundaries) boundaries.append(QString::number(boundary));
  ini.writeString(s, u"Spaltengrenzen"_s, boundaries.join(u','));
  // The +1 undoes the -1 in readSpec.
  ini.writeInteger(s, u"Tabellenblatt"_s, spec.sheet + 1);
  ini.writeInteger(s, u"HTML-Tabelle"_s, spec.htmlTable + 1);
  ini.writeString(s, u"XML-Datensatz"_s, spec.xmlRecordElement);
  ini.writeString(s, u"Modus"_s, spec.mode == ImportMode::UpdateByName ? kUpdate : kAppend);
  const QStringList lines = toLines(spec.assignments);
  // Numbered from 1 without gaps, so the loop in readSpec finds them all.
  for (int i = 0; i < lines.size(); ++i) ini.writeString(s, u"Zuordnung%1"_s.arg(i + 1), lines[i]);
}

}  // namespace

// The file name is fixed; only the folder varies.
ImportSpecFile::ImportSpecFile(const QString& programDir) : path_(QDir(programDir).filePath(u"Import.def"_s)) {}

QStringList ImportSpecFile::names() const { return sectionNames(IniFile::load(path_)); }

std::optional<ImportSpec> ImportSpecFile::load(const QString& name) const {
  const IniFile ini = IniFile::load(path_);
  for (const QString& known : sectionNames(ini)) {
    // Reads under the file's spelling, so the loaded name keeps the case stored in the file, not
    // the case asked for.
    if (known.compare(name, Qt::CaseInsensitive) == 0) return readSpec(ini, known, path_);
  }
  return std::nullopt;
}

QList<ImportSpec> ImportSpecFile::loadAll() const {
  const IniFile ini = IniFile::load(path_);
  QList<ImportSpec> specs;
  for (const QString& name : sectionNames(ini)) specs.append(readSpec(ini, name, path_));
  return specs;
}

// Starts from an empty IniFile, so only what writeSpec writes remains; specifications are written
// in list order.
void ImportSpecFile::saveAll(const QList<ImportSpec>& specs) const {
  IniFile ini;
  for (const ImportSpec& spec : specs) writeSpec(ini, spec);
  ini.save(path_);
}

void ImportSpecFile::save(const ImportSpec& spec) {
  const QString& name = spec.name;
  // Besides brackets and line breaks, which would break the section line sectionName parses,
  // blanks at either end are refused as well.
  if (name.trimmed().isEmpty() || name.trimmed() != name || name.contains(u'[') || name.contains(u']') ||
      name.contains(u'\n') || name.contains(u'\r')) {
    throw ValueError(u"\"%1\" kann nicht als Name einer Importspezifikation gespeichert werden."_s.arg(name));
  }
  // Loading first means an unreadable specification raises FormatError here and nothing is
  // written.
  QList<ImportSpec> specs = loadAll();
  const auto same = std::find_if(specs.begin(), specs.end(),
                                 [&](const ImportSpec& s) { return s.name.compare(name, Qt::CaseInsensitive) == 0; });
  // A match is replaced where it stands, taking the new spelling of the name.
  if (same != specs.end()) {
    *same = spec;
  } else {
    specs.append(spec);
  }
  saveAll(specs);
}

bool ImportSpecFile::remove(const QString& name) {
  QList<ImportSpec> specs = loadAll();
  // Removes every match ignoring case, though sectionNames yields each name only once.
  const qsizetype removed =
      specs.removeIf([&](const ImportSpec& s) { return s.name.compare(name, Qt::CaseInsensitive) == 0; });
  // Nothing matched, so the file is not rewritten.
  if (removed == 0) return false;
  saveAll(specs);
  return true;
}

}  // namespace kalmora::importing
