/*
 * Checks xmlRecordCandidates, which suggests element names that could serve as records, and
 * XmlRecordReader, which makes one row of each element with the chosen name. Columns come from
 * attributes and child elements, and a repeated child gets numbered columns. On malformed XML the
 * reader first gives the records read before the fault, then fails with a message naming the file
 * and line.
 */
#include <gtest/gtest.h>

#include <QBuffer>

#include "ImportTestSupport.h"
#include "core/importers/XmlRecordReader.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora::importers {
namespace {

using test::cell;
using test::errorText;
using test::readAll;
using test::sample;

// Read-only QBuffer over the bytes, handed to the reader so tests need no file on disk.
std::unique_ptr<QIODevice> buffer(const QByteArray& bytes) {
  auto device = std::make_unique<QBuffer>();
  device->setData(bytes);
  device->open(QIODevice::ReadOnly);
  return device;
}

// Excel's XML spreadsheet: rows of repeated cells across three worksheets.
TEST(XmlRecordReader, ReadsTheSpreadsheetSample) {
  const QStringList candidates = xmlRecordCandidates(sample(u"xml/simple_spreadsheet.xml"_s));
  ASSERT_FALSE(candidates.isEmpty());
  // "Row" ranks ahead of other names that repeat, such as "Worksheet" and "Cell".
  EXPECT_EQ(candidates.front(), u"Row"_s);  // one of the usual names comes first
  EXPECT_TRUE(candidates.contains(u"Worksheet"_s));
  EXPECT_TRUE(candidates.contains(u"Cell"_s));
  EXPECT_FALSE(candidates.contains(u"Data"_s));  // repeated, but holds only text

  XmlRecordReader reader(sample(u"xml/simple_spreadsheet.xml"_s), u"Row"_s);
  QStringList row;
  std::vector<QStringList> rows;
  std::vector<qint64> lines;
  // sourceRow is taken after each next, so lines[i] belongs to rows[i].
  while (reader.next(row)) {
    rows.push_back(row);
    lines.push_back(reader.sourceRow());
  }
  ASSERT_EQ(rows.size(), 14u);
  // Attribute names keep their namespace prefix as the column name.
  EXPECT_EQ(cell(reader, rows[0], u"ss:StyleID"_s), u"s25"_s);
  EXPECT_EQ(cell(reader, rows[0], u"Cell"_s), QString());
  EXPECT_EQ(cell(reader, rows[2], u"Cell 6"_s), u"Comment"_s);
  EXPECT_EQ(cell(reader, rows[3], u"Cell"_s), u"2007-05-07T00:00:00.000"_s);
  EXPECT_EQ(cell(reader, rows[3], u"Cell 2"_s), u"9.25"_s);
  EXPECT_EQ(cell(reader, rows[3], u"Cell 6"_s), u"Task 1"_s);
  // 78 is the line in the sample file where the fourth Row starts.
  EXPECT_EQ(lines[3], 78);
}

// The declared ISO-8859-1 encoding makes the bytes read as "Müller" and "Köln".
const QByteArray kRecords =
    "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
    "<RECORDS>\n"
    "  <RECORD id=\"1\"><Name>M\xFCller</Name><Ort>K\xF6ln</Ort><Tel>1</Tel><Tel>2</Tel></RECORD>\n"
    "  <RECORD id=\"2\">\n"
    "    <Name>Anna <b>B.</b></Name>\n"
    "    <Ort/>\n"
    "    <EMail>anna@x.de</EMail>\n"
    "  </RECORD>\n"
    "</RECORDS>\n";

// Attributes and child elements as columns, in the order the file first has them; a repeated
// child gives numbered columns; the text of nested elements is the child's value.
TEST(XmlRecordReader, MakesColumnsOfAttributesAndChildren) {
  // The name is given as "record" but matches RECORD elements, so matching ignores case.
  XmlRecordReader reader(buffer(kRecords), u"daten.xml"_s, u"record"_s);
  // "EMail" occurs only in the second record yet is already named before any next, so the columns
  // are gathered across all records up front.
  EXPECT_EQ(reader.columnNames(), QStringList({u"id"_s, u"Name"_s, u"Ort"_s, u"Tel"_s, u"Tel 2"_s, u"EMail"_s}));
  const auto rows = readAll(reader);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0], QStringList({u"1"_s, u"Müller"_s, u"Köln"_s, u"1"_s, u"2"_s, QString()}));
  // The text inside <b> joins the child's text into "Anna B."; the empty <Ort/> and the missing
  // Tel columns read as empty.
  EXPECT_EQ(rows[1], QStringList({u"2"_s, u"Anna B."_s, QString(), QString(), QString(), u"anna@x.de"_s}));
  // 4 is the line where the second RECORD opens, not where it closes.
  EXPECT_EQ(reader.sourceRow(), 4);
}

TEST(XmlRecordReader, OffersTheUsualNamesAndTheRepeatedElements) {
  struct Case {
    const char* what;
    QByteArray xml;
    QStringList candidates;
  };
  // RECORDS appears once but is offered for its usual name. Elements that repeat but hold only
  // text (name, ort) are not offered. Input that is not XML yields no candidates rather than an
  // error.
  const Case cases[] = {
      {"usual names first", kRecords, {u"RECORDS"_s, u"RECORD"_s}},
      {"a data packet", "<DATAPACKET><ROWDATA><ROW Name=\"A\"/><ROW Name=\"B\"/></ROWDATA></DATAPACKET>", {u"ROW"_s}},
      {"repeated elements in file order",
       "<kunden><kunde><name>A</name></kunde><kunde><name>B</name><adresse><ort>X</ort></adresse></kunde>"
       "<kunde><adresse><ort>Y</ort></adresse></kunde></kunden>",
       {u"kunde"_s, u"adresse"_s}},
      {"nothing repeats", "<a><b>1</b></a>", {}},
      {"not XML at all", "Name;Ort\n", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto device = buffer(c.xml);
    EXPECT_EQ(xmlRecordCandidates(*device), c.candidates);
  }
}

TEST(XmlRecordReader, RefusesBrokenXmlNamingTheLine) {
  struct Case {
    const char* what;
    QByteArray xml;
    qint64 line;
  };
  const Case cases[] = {
      {"cut off in a record", "<RECORDS>\n<RECORD><Name>Anna</Name></RECORD>\n<RECORD>\n<Name>Be", 4},
      {"cut off between records", "<RECORDS>\n<RECORD><Name>Anna</Name></RECORD>\n", 3},
      {"mismatched end tag",
       "<RECORDS>\n<RECORD><Name>Anna</Name></RECORD>\n<RECORD><Name>B</Ort></RECORD>\n</RECORDS>", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    XmlRecordReader reader(buffer(c.xml), u"daten.xml"_s, u"RECORD"_s);
    QStringList row;
    ASSERT_TRUE(reader.next(row));  // the record before the fault is given
    EXPECT_EQ(row, QStringList{u"Anna"_s});
    // readAll drains the rest, so the failing next runs inside the lambda whose error text is
    // captured.
    const QString error = errorText([&] { readAll(reader); });
    EXPECT_TRUE(
        error.startsWith(u"Fehler in der Datei \"daten.xml\", Zeile %1: Das XML ist nicht wohlgeformt"_s.arg(c.line)))
        << error.toStdString();
  }
}

}  // namespace
}  // namespace kalmora::importers
