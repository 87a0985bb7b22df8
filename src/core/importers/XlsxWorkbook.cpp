/*
 * Finds a workbook's parts through its relationship files and reads the sheet list, the date
 * system, the shared strings and the cell styles. The package's own "_rels/.rels" names the
 * workbook part, with "xl/workbook.xml" as the fallback. The workbook's relationships name the
 * shared strings part, the styles part and each sheet's part by relationship id. The constructor
 * reads the workbook part whole. The shared strings are read only on request, streamed through
 * ZipXmlReader, and the styles are read whole. Malformed XML in a relationships, workbook or
 * styles part becomes a row error that names the part and the XML line where parsing stopped.
 */
#include "core/importers/XlsxWorkbook.h"

#include <QDir>
#include <QHash>
#include <QXmlStreamReader>

#include "core/importers/RowSource.h"
#include "core/importers/ZipArchive.h"
#include "core/importers/ZipXmlReader.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora::importers {
namespace {

// One relationship of a part; `target` is already a zip entry name resolved against the source
// part's folder, not the raw Target attribute.
struct Relationship {
  QString type;  // the last segment of the type URI: "worksheet", "sharedStrings", "styles", …
  QString target;
};

// The number handed to rowError is the XML line where QXmlStreamReader stopped, not a sheet row.
[[noreturn]] void throwBadXml(const ZipArchive& zip, const QString& part, const QXmlStreamReader& xml) {
  throw rowError(zip.path(), xml.lineNumber(),
                 u"Der Teil \"%1\" ist kein wohlgeformtes XML (%2)."_s.arg(part, xml.errorString()));
}

// The folder of a part ("xl" for "xl/workbook.xml"), empty at the top.
QString folderOf(const QString& part) {
  const qsizetype slash = part.lastIndexOf(u'/');
  return slash < 0 ? QString() : part.left(slash);
}

// A relationship's target as a zip entry: absolute ("/xl/…") or relative to the source's folder.
QString resolveTarget(const QString& sourcePart, const QString& target) {
  // Example: "/xl/styles.xml" gives "xl/styles.xml". "worksheets/sheet1.xml" from
  // "xl/workbook.xml" gives "xl/worksheets/sheet1.xml". cleanPath folds "../docProps/app.xml" from
  // "xl/workbook.xml" into "docProps/app.xml".
  if (target.startsWith(u'/')) return QDir::cleanPath(target.mid(1));
  const QString folder = folderOf(sourcePart);
  return QDir::cleanPath(folder.isEmpty() ? target : folder + u'/' + target);
}

// The relationships of a part by their id; none when the part has no relationships.
QHash<QString, Relationship> readRelationships(const ZipArchive& zip, const QString& sourcePart) {
  // The .rels part sits in a "_rels" folder beside its source: "xl/workbook.xml" gives
  // "xl/_rels/workbook.xml.rels", and the empty source (the package itself) gives "_rels/.rels".
  const QString folder = folderOf(sourcePart);
  const QString relsPart = (folder.isEmpty() ? QString() : folder + u'/') + u"_rels/"_s +
                           sourcePart.mid(folder.isEmpty() ? 0 : folder.size() + 1) + u".rels"_s;
  QHash<QString, Relationship> relationships;
  // Without a .rels part the map is empty, so the constructor keeps its defaults and the parts
  // stay empty.
  if (!zip.contains(relsPart)) return relationships;
  QXmlStreamReader xml(zip.read(relsPart));
  while (!xml.atEnd()) {
    if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != u"Relationship") continue;
    const QXmlStreamAttributes attributes = xml.attributes();
    // External targets (links outside the package) are not zip entries and are left out.
    if (attributes.value("TargetMode"_L1) == u"External") continue;
    const QString type = attributes.value("Type"_L1).toString();
    // A repeated Id replaces the earlier entry, as QHash::insert does; the type keeps only what
    // follows its last '/'.
    relationships.insert(
        attributes.value("Id"_L1).toString(),
        {type.mid(type.lastIndexOf(u'/') + 1), resolveTarget(sourcePart, attributes.value("Target"_L1).toString())});
  }
  // A parse error also makes atEnd() true, so the loop ends and the error is raised here.
  if (xml.hasError()) throwBadXml(zip, relsPart, xml);
  return relationships;
}

// Only "1" and "true" count as true; any other value, including an empty one, is false.
bool isTrue(QStringView value) { return value == u"1" || value == u"true"; }

}  // namespace

XlsxWorkbook::XlsxWorkbook(const ZipArchive& zip) : zip_(zip) {
  QString workbookPart = u"xl/workbook.xml"_s;
  // Several officeDocument relationships leave the last one read; none keeps the default part.
  for (const Relationship& relationship : readRelationships(zip, QString())) {  // the package's own
    if (relationship.type == u"officeDocument") workbookPart = relationship.target;
  }
  // This one map serves twice: for the shared strings and styles parts, and for resolving each
  // <sheet>'s r:id below.
  const QHash<QString, Relationship> relationships = readRelationships(zip, workbookPart);
  for (const Relationship& relationship : relationships) {
    if (relationship.type == u"sharedStrings") sharedStringsPart_ = relationship.target;
    if (relationship.type == u"styles") stylesPart_ = relationship.target;
  }
  QXmlStreamReader xml(zip.read(workbookPart));
  while (!xml.atEnd()) {
    if (xml.readNext() != QXmlStreamReader::StartElement) continue;
    if (xml.name() == u"workbookPr" && xml.attributes().hasAttribute("date1904"_L1)) {
      // Excel's extensions hold a workbookPr of their own, without the date system.
      date1904_ = isTrue(xml.attributes().value("date1904"_L1));
    } else if (xml.name() == u"sheet") {
      QString id;
      for (const QXmlStreamAttribute& attribute : xml.attributes()) {
        if (attribute.name() == u"id") id = attribute.value().toString();  // r:id, whatever its prefix
      }
      // An id without a relationship still adds the sheet, with an empty part, so the list stays
      // in workbook order.
      const auto relationship = relationships.constFind(id);
      sheets_.append({xml.attributes().value("name"_L1).toString(),
                      relationship == relationships.cend() ? QString() : relationship->target});
    }
  }
  if (xml.hasError()) throwBadXml(zip, workbookPart, xml);
}

QStringList XlsxWorkbook::readSharedStrings() const {
  QStringList strings;
  // A missing part gives no strings; cells then can only use inline strings.
  if (sharedStringsPart_.isEmpty() || !zip_.contains(sharedStringsPart_)) return strings;
  ZipXmlReader reader(zip_, sharedStringsPart_);
  for (auto token = reader.readNext(); token != QXmlStreamReader::EndDocument; token = reader.readNext()) {
    // Each <si> adds exactly one entry, even an empty one, so a cell's shared-string index lines
    // up with this list; readXlsxRichText consumes the <si> through its end tag.
    if (token == QXmlStreamReader::StartElement && reader.xml().name() == u"si")
      strings.append(readXlsxRichText(reader));
  }
  return strings;
}

QList<NumberStyle> XlsxWorkbook::readCellStyles() const {
  QList<NumberStyle> styles;
  if (stylesPart_.isEmpty() || !zip_.contains(stylesPart_)) return styles;
  QHash<int, NumberStyle> customFormats;
  // Only <xf> elements inside <cellXfs> count; those in <cellStyleXfs> are skipped because this
  // flag is false there.
  bool inCellFormats = false;
  QXmlStreamReader xml(zip_.read(stylesPart_));
  while (!xml.atEnd()) {
    const auto token = xml.readNext();
    if (token == QXmlStreamReader::EndElement && xml.name() == u"cellXfs") inCellFormats = false;
    if (token != QXmlStreamReader::StartElement) continue;
    const QXmlStreamAttributes attributes = xml.attributes();
    if (xml.name() == u"numFmt") {
      // Custom formats are collected as they appear, so only <numFmt> elements read before an <xf>
      // can apply to it.
      customFormats.insert(attributes.value("numFmtId"_L1).toInt(),
                           numberFormatStyle(attributes.value("formatCode"_L1)));
    } else if (xml.name() == u"cellXfs") {
      inCellFormats = true;
    } else if (xml.name() == u"xf" && inCellFormats) {
      const int id = attributes.value("numFmtId"_L1).toInt();
      // A custom format overrides the built-in one of the same id; a missing numFmtId reads as 0
      // and gets built-in style 0.
      styles.append(customFormats.value(id, builtInNumberFormatStyle(id)));
    }
  }
  if (xml.hasError()) throwBadXml(zip_, stylesPart_, xml);
  return styles;
}

QString readXlsxRichText(ZipXmlReader& reader) {
  QString text;
  // depth starts at 1 for the <si>/<is> the reader stands on and reaches 0 at its end tag.
  // readElementText and skipCurrentElement consume their own end tags. Example:
  // <si><r><rPr/><t>A</t></r><r><t>B</t></r></si> gives "AB".
  for (int depth = 1; depth > 0;) {
    const auto token = reader.readNext();
    if (token == QXmlStreamReader::StartElement) {
      const QStringView name = reader.xml().name();
      if (name == u"t") {
        text += reader.readElementText();
      } else if (name == u"r") {
        ++depth;  // a rich-text run: its <t> follows inside
      } else {
        reader.skipCurrentElement();  // <rPh> phonetic runs, <phoneticPr>, a run's <rPr>
      }
    } else if (token == QXmlStreamReader::EndElement) {
      --depth;
    } else if (token == QXmlStreamReader::EndDocument) {
      break;
    }
  }
  // Decoding runs only when an escape could be present, so the common case returns the text
  // unchanged.
  return text.contains(u"_x"_s) ? decodeXlsxEscapes(text) : text;
}

QString decodeXlsxEscapes(const QString& text) {
  QString decoded;
  decoded.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    // An escape is exactly seven characters, "_x" + four hex digits + "_". Example: "A_x000D_B" at
    // i = 1 decodes U+000D and jumps to 'B'. With non-hex digits the '_' is copied and scanning
    // resumes at the next character.
    if (text[i] == u'_' && i + 6 < text.size() && text[i + 1] == u'x' && text[i + 6] == u'_') {
      bool ok = false;
      const ushort code = QStringView(text).mid(i + 2, 4).toUShort(&ok, 16);
      if (ok) {
        decoded += QChar(code);
        i += 6;
        continue;
      }
    }
    decoded += text[i];
  }
  return decoded;
}

}  // namespace kalmora::importers
