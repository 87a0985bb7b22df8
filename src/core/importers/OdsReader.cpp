/*
 * Reads one sheet of an OpenDocument spreadsheet by streaming content.xml out of the zip through a
 * ZipXmlReader. rewind() positions the stream inside the chosen sheet's start element, then each
 * readRow() walks the sheet's rows, expanding repeat counts and turning cells into text through
 * readCell() and readParagraph(). Between calls the reader keeps a pending repeated row, the next
 * row number and whether the sheet has ended. The constructor rewinds before calling start(), and
 * odsSheetNames() makes its own pass only to collect the sheets' names.
 */
#include "core/importers/OdsReader.h"

#include "core/importers/CellText.h"
#include "core/importers/SheetNames.h"
#include "core/importers/ZipArchive.h"
#include "core/importers/ZipXmlReader.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora::importers {
namespace {

constexpr QStringView kOfficeNs = u"urn:oasis:names:tc:opendocument:xmlns:office:1.0";
constexpr QStringView kTableNs = u"urn:oasis:names:tc:opendocument:xmlns:table:1.0";
constexpr QStringView kTextNs = u"urn:oasis:names:tc:opendocument:xmlns:text:1.0";
constexpr QStringView kCalcExtNs = u"urn:org:documentfoundation:names:experimental:calc:xmlns:calcext:1.0";
const QString kContentPart = u"content.xml"_s;
constexpr qint64 kMaxBlanks = 10000;  // a text:s c="…" beyond every real cell

// An attribute's value by namespace and local name, whatever prefix the file gives it.
QStringView attribute(const QXmlStreamAttributes& attributes, QStringView namespaceUri, QStringView name) {
  for (const QXmlStreamAttribute& attribute : attributes) {
    if (attribute.name() == name && attribute.namespaceUri() == namespaceUri) return attribute.value();
  }
  return {};
}

// Tells an absent attribute from one with an empty value, which attribute() cannot.
bool hasAttribute(const QXmlStreamAttributes& attributes, QStringView namespaceUri, QStringView name) {
  for (const QXmlStreamAttribute& attribute : attributes) {
    if (attribute.name() == name && attribute.namespaceUri() == namespaceUri) return true;
  }
  return false;
}

bool isSheet(const QXmlStreamReader& xml) { return xml.name() == u"table" && xml.namespaceUri() == kTableNs; }

// A repeat count: at least 1.
qint64 repeatCount(const QXmlStreamAttributes& attributes, QStringView name) {
  const qint64 count = attribute(attributes, kTableNs, name).toLongLong();
  return std::max<qint64>(1, count);
}

}  // namespace

OdsReader::OdsReader(const QString& path, int sheet, bool firstRowHasNames)
    : zip_(std::make_unique<ZipArchive>(path)), path_(path), sheet_(sheet) {
  rewind();
  start(firstRowHasNames);
}

OdsReader::~OdsReader() = default;

void OdsReader::rewind() {
  // The old stream is dropped so the new one reads content.xml from the beginning.
  content_.reset();
  content_ = std::make_unique<ZipXmlReader>(*zip_, kContentPart);
  repeatsLeft_ = 0;
  nextRowNumber_ = 1;
  sheetEnded_ = false;
  // Sheets before the wanted one are skipped whole; running out of sheets throws
  // missingSheetError.
  for (int index = 0;;) {
    const auto token = content_->readNext();
    if (token == QXmlStreamReader::EndDocument) throw missingSheetError(path_, sheet_);
    if (token != QXmlStreamReader::StartElement || !isSheet(content_->xml())) continue;
    // The post-increment compares the 0-based sheet index before counting this sheet.
    if (index++ == sheet_) return;
    content_->skipCurrentElement();
  }
}

bool OdsReader::readRow(QStringList& cells, qint64& rowNumber) {
  // A repeated row is handed out again: a row at 5 repeated 3 times leaves nextRowNumber_ at 8 and
  // repeatsLeft_ at 2, so the next calls give 8 - 2 = 6 and 8 - 1 = 7.
  if (repeatsLeft_ > 0) {
    cells = repeatedRow_;
    rowNumber = nextRowNumber_ - repeatsLeft_--;
    return true;
  }
  QXmlStreamReader& xml = content_->xml();
  while (!sheetEnded_) {
    const auto token = content_->readNext();
    // The end of the sheet or of the document stops reading; sheetEnded_ keeps later calls from
    // reading on into the next sheet.
    if (token == QXmlStreamReader::EndDocument || (token == QXmlStreamReader::EndElement && isSheet(xml))) break;
    if (token != QXmlStreamReader::StartElement) continue;
    const QStringView name = xml.name();
    // Row groupings are entered rather than skipped, so the rows inside them are read.
    if (name == u"table-row-group" || name == u"table-header-rows" || name == u"table-rows") continue;
    if (name != u"table-row") {
      content_->skipCurrentElement();  // columns, shapes, named ranges, …
      continue;
    }
    const qint64 repeat = repeatCount(xml.attributes(), u"number-rows-repeated");
    const qint64 first = nextRowNumber_;
    // Row numbers advance by the repeat count even for rows that turn out empty, so an empty row
    // repeated to the sheet's end costs one step.
    nextRowNumber_ += repeat;
    content_->setRow(first);
    cells.clear();
    qint64 column = 0;
    while (content_->readNextStartElement()) {
      if (xml.name() != u"table-cell" && xml.name() != u"covered-table-cell") {
        content_->skipCurrentElement();
        continue;
      }
      const qint64 columns = repeatCount(xml.attributes(), u"number-columns-repeated");
      const QString text = readCell();
      // An empty cell only moves the column, capped at kMaxSheetColumns, so trailing empty cells
      // never lengthen the row.
      if (text.isEmpty()) {
        column = std::min(column + columns, qint64{kMaxSheetColumns});
        continue;
      }
      // A value repeated across columns is written to each, up to kMaxSheetColumns; resize() pads
      // the columns before it with empty strings.
      for (qint64 i = 0; i < columns && column < kMaxSheetColumns; ++i, ++column) {
        if (cells.size() <= column) cells.resize(column + 1);
        cells[column] = text;
      }
    }
    // A row without values is skipped, but its row numbers stay used up.
    if (cells.isEmpty()) continue;
    rowNumber = first;
    repeatsLeft_ = repeat - 1;
    if (repeatsLeft_ > 0) repeatedRow_ = cells;
    return true;
  }
  sheetEnded_ = true;
  return false;
}

QString OdsReader::readCell() {
  // The attributes are copied because skipping the element moves the reader past the cell's start
  // tag.
  const QXmlStreamAttributes attributes = content_->xml().attributes();
  const QStringView type = attribute(attributes, kOfficeNs, u"value-type");
  // Every branch that reads a value attribute skips the cell's children, leaving the reader on the
  // cell's end tag as the row loop needs.
  const auto valueOf = [&](QStringView name) {
    content_->skipCurrentElement();
    return attribute(attributes, kOfficeNs, name);
  };
  // An error in calcext:value-type empties the cell whatever office:value-type says.
  if (attribute(attributes, kCalcExtNs, u"value-type") == u"error") {
    content_->skipCurrentElement();
    return {};
  }
  // Numbers come from office:value, not from the displayed text; an unparsable value gives an
  // empty cell.
  if (type == u"float" || type == u"percentage" || type == u"currency") {
    bool ok = false;
    const double number = valueOf(u"value").toDouble(&ok);
    return ok ? numberText(number) : QString();
  }
  if (type == u"date") return isoDateTimeText(valueOf(u"date-value"));
  if (type == u"time") return isoDurationText(valueOf(u"time-value"));
  if (type == u"boolean") return booleanText(valueOf(u"boolean-value") == u"true");
  // An explicit string-value takes precedence over the cell's paragraphs.
  if (hasAttribute(attributes, kOfficeNs, u"string-value")) return valueOf(u"string-value").toString();
  QStringList paragraphs;
  while (content_->readNextStartElement()) {
    if (content_->xml().name() == u"p" || content_->xml().name() == u"h") {
      paragraphs.append(readParagraph());
    } else {
      content_->skipCurrentElement();  // office:annotation and anything else that is not the cell's text
    }
  }
  return paragraphs.join(u'\n');
}

QString OdsReader::readParagraph() {
  QXmlStreamReader& xml = content_->xml();
  QString text;
  // depth counts the open elements starting from the paragraph itself, so the loop ends on the
  // paragraph's own end tag.
  for (int depth = 1; depth > 0;) {
    const auto token = content_->readNext();
    if (token == QXmlStreamReader::Characters) {
      text += xml.text();
    } else if (token == QXmlStreamReader::StartElement) {
      const QStringView name = xml.name();
      if (name == u"s") {
        // text:s adds c blanks, 1 when c is absent, clamped to 0 through kMaxBlanks, e.g. c="3"
        // gives three blanks.
        const qint64 count =
            hasAttribute(xml.attributes(), kTextNs, u"c") ? attribute(xml.attributes(), kTextNs, u"c").toLongLong() : 1;
        text += QString(std::clamp<qint64>(count, 0, kMaxBlanks), u' ');
        content_->skipCurrentElement();
      } else if (name == u"tab") {
        text += u'\t';
        content_->skipCurrentElement();
      } else if (name == u"line-break") {
        text += u'\n';
        content_->skipCurrentElement();
      } else if (name == u"annotation" || name == u"note") {
        content_->skipCurrentElement();
      } else {
        ++depth;  // text:span, text:a, …: their text belongs to the paragraph
      }
    } else if (token == QXmlStreamReader::EndElement) {
      --depth;
    } else if (token == QXmlStreamReader::EndDocument) {
      break;
    }
  }
  return text;
}

QStringList odsSheetNames(const QString& path) {
  const ZipArchive zip(path);
  ZipXmlReader content(zip, kContentPart);
  QStringList names;
  for (auto token = content.readNext(); token != QXmlStreamReader::EndDocument; token = content.readNext()) {
    if (token != QXmlStreamReader::StartElement || !isSheet(content.xml())) continue;
    names.append(attribute(content.xml().attributes(), kTableNs, u"name").toString());
    // Skipping each sheet's contents keeps elements inside it from being taken for sheets; an
    // unnamed sheet gives an empty name.
    content.skipCurrentElement();
  }
  return names;
}

}  // namespace kalmora::importers
