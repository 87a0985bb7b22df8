/*
 * Reads rows from XML by a record element, and proposes record elements for a file.
 * xmlRecordCandidates scans the start of a document once and keeps, per element name, a count and
 * whether any occurrence was structured. XmlRecordReader reads its device twice. start() walks
 * every record to collect the column keys in first-seen order and build the column names, then
 * seeks back to 0 for the parser that next() uses. Both passes go through readRecord, so the keys
 * of the second pass are those the first collected. The device must therefore allow seeking back
 * to its start.
 */
#include "core/importers/XmlRecordReader.h"

#include <QHash>

#include "core/importers/TextDecoding.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora::importers {
namespace {

// Counts start elements only; in a larger file the elements after this many are never looked at.
constexpr int kCandidateScanElements = 10000;
// The candidates list the usual names in this order, ahead of any other names.
const QStringList kUsualRecordNames = {u"RECORDS"_s, u"RECORD"_s, u"ROW"_s};

}  // namespace

QStringList xmlRecordCandidates(QIODevice& device) {
  QXmlStreamReader xml(&device);
  struct Seen {
    int count = 0;
    bool structured = false;  // once had child elements or attributes and no text of its own
  };
  struct Open {
    QString name;
    bool hasAttributes = false;
    bool hasChildren = false;
    bool hasText = false;
  };
  QHash<QString, Seen> seen;
  QStringList order;
  QList<Open> open;  // the elements the reader is inside
  int elements = 0;
  while (elements < kCandidateScanElements && !xml.atEnd()) {
    const auto token = xml.readNext();
    if (token == QXmlStreamReader::StartElement) {
      ++elements;
      const QString name = xml.qualifiedName().toString();
      if (!open.isEmpty()) open.back().hasChildren = true;
      // The first occurrence of a name fixes its place in `order`.
      if (seen[name].count++ == 0) order.append(name);
      open.append({name, !xml.attributes().isEmpty()});
    } else if (token == QXmlStreamReader::Characters && !xml.isWhitespace() && !open.isEmpty()) {
      open.back().hasText = true;
    } else if (token == QXmlStreamReader::EndElement && !open.isEmpty()) {
      // An element is judged at its end tag, so elements still open when the scan stops are never
      // marked structured. A parse error ends the loop, leaving only what was seen before it.
      const Open element = open.takeLast();
      // Mixed content (text beside elements) is a value, not a record.
      if ((element.hasChildren || element.hasAttributes) && !element.hasText) seen[element.name].structured = true;
    }
  }
  QStringList candidates;
  for (const QString& usual : kUsualRecordNames) {
    for (const QString& name : order) {
      // The file's spelling is kept; "Row" and "ROW" in one file both become candidates.
      if (name.compare(usual, Qt::CaseInsensitive) == 0 && !candidates.contains(name)) candidates.append(name);
    }
  }
  for (const QString& name : order) {
    const Seen& entry = seen[name];
    if (entry.count >= 2 && entry.structured && !candidates.contains(name)) candidates.append(name);
  }
  return candidates;
}

QStringList xmlRecordCandidates(const QString& path) {
  auto device = openFile(path);
  return xmlRecordCandidates(*device);
}

XmlRecordReader::XmlRecordReader(const QString& path, const QString& recordElement)
    : device_(openFile(path)), name_(path), recordElement_(recordElement) {
  // Both passes are set up here, so columnNames() is complete before the first next().
  start();
}

XmlRecordReader::XmlRecordReader(std::unique_ptr<QIODevice> device, const QString& name, const QString& recordElement)
    : device_(std::move(device)), name_(name), recordElement_(recordElement) {
  start();
}

XmlRecordReader::~XmlRecordReader() = default;

bool XmlRecordReader::isRecord(const QXmlStreamReader& xml) const {
  // The qualified name is compared, so a prefix must match as well; only the case is ignored.
  return xml.isStartElement() && xml.qualifiedName().compare(recordElement_, Qt::CaseInsensitive) == 0;
}

void XmlRecordReader::throwXmlError(const QXmlStreamReader& xml) const {
  throw rowError(name_, xml.lineNumber(), u"Das XML ist nicht wohlgeformt (%1)."_s.arg(xml.errorString()));
}

template <typename Cell>
void XmlRecordReader::readRecord(QXmlStreamReader& xml, Cell&& cell) {
  // Attributes come before child elements, so a record's attribute columns precede its child
  // columns.
  for (const QXmlStreamAttribute& attribute : xml.attributes()) {
    cell(u"@"_s + attribute.qualifiedName().toString(), attribute.value().toString());
  }
  QHash<QString, int> childCounts;
  while (xml.readNextStartElement()) {
    const QString child = xml.qualifiedName().toString();
    // Counts restart with each record. Example: a second <Phone> in one record gives "Phone#2",
    // and a first one gives "Phone#1".
    const int n = ++childCounts[child];
    const QString value = xml.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
    // readElementText returns partial text on a parse error, so the error is checked before the
    // value is used.
    if (xml.hasError()) throwXmlError(xml);
    cell(u"%1#%2"_s.arg(child).arg(n), value);
  }
  if (xml.hasError()) throwXmlError(xml);
}

void XmlRecordReader::start() {
  // First pass: the column keys. A fault is reported by next() when the rows reach it.
  {
    QXmlStreamReader xml(device_.get());
    try {
      while (!xml.atEnd()) {
        xml.readNext();
        if (!isRecord(xml)) continue;
        // The first record that has a key fixes its column; later occurrences are ignored.
        readRecord(xml, [&](const QString& key, const QString&) {
          if (keyColumns_.contains(key)) return;
          keyColumns_.insert(key, keys_.size());
          keys_.append(key);
        });
      }
    } catch (const FormatError&) {
    }
  }
  QStringList names;
  for (const QString& key : keys_) {
    if (key.startsWith(u'@')) {
      names.append(key.mid(1));
      continue;
    }
    const qsizetype hash = key.lastIndexOf(u'#');
    const QString n = key.mid(hash + 1);
    // Example: keys "@id", "Name#1", "Phone#1", "Phone#2" give the names "id", "Name", "Phone",
    // "Phone 2".
    names.append(n == u"1" ? key.left(hash) : u"%1 %2"_s.arg(key.left(hash), n));
  }
  // An attribute and a child of the same name ("@id" and "id#1") both become "id" above, so the
  // names go through uniqueColumnNames.
  columnNames_ = uniqueColumnNames(names);
  // The second pass needs the start of the device again; a device that cannot seek back fails
  // here.
  if (!device_->seek(0)) {
    throw FileError(u"Die Datei \"%1\" kann nicht gelesen werden: %2"_s.arg(name_, device_->errorString()));
  }
  xml_ = std::make_unique<QXmlStreamReader>(device_.get());
}

bool XmlRecordReader::next(QStringList& row) {
  QXmlStreamReader& xml = *xml_;
  while (!xml.atEnd()) {
    xml.readNext();
    if (!isRecord(xml)) continue;
    // The line is taken at the record's start tag, before readRecord moves past it.
    sourceRow_ = xml.lineNumber();
    // Every row has all columns, with empty text for keys the record lacks.
    row = QStringList(columnNames_.size(), QString());
    readRecord(xml, [&](const QString& key, const QString& value) {
      const auto column = keyColumns_.constFind(key);
      // Keys the first pass did not collect have no column and are dropped.
      if (column != keyColumns_.cend()) row[*column] = value;
    });
    return true;
  }
  if (xml.hasError()) throwXmlError(xml);
  return false;
}

}  // namespace kalmora::importers
