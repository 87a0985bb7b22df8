/*
 * Tests SheetXmlScanner, which walks a worksheet part's XML handed to it in chunks by a callback.
 * It reports each row's r attribute and, for each cell, its reference, type, style, value and
 * inline text as raw bytes. scanned() drives it the way the reader does: nextRow(), then setRow()
 * with the row number, then nextCell() until it returns false. Each input is scanned at several
 * chunk sizes so that splits fall inside tags, entities and text. Malformed parts must throw an
 * error naming the file, the part and the row. A final test builds a minimal xlsx and reads it
 * through XlsxReader.
 */
#include <gtest/gtest.h>

#include "ImportTestSupport.h"
#include "ZipFiles.h"
#include "core/importers/SheetXmlScanner.h"
#include "core/importers/XlsxReader.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora::importers {
namespace {

using test::errorText;
using test::readAll;

// A scanner over `xml` that hands it out `chunkSize` bytes at a time.
SheetXmlScanner scannerOf(const QByteArray& xml, qint64 chunkSize) {
  // The offset lives behind a shared pointer because the lambda is not mutable, and every copy of
  // it must advance the same position.
  auto offset = std::make_shared<qsizetype>(0);
  // mappe.xlsx and the part name are what the errors report; chunkSize sets the chunking under
  // test.
  return SheetXmlScanner(
      [xml, offset](qint64 size) {
        // mid() returns fewer than size bytes near the end and an empty array once the part is
        // used up.
        const QByteArray chunk = xml.mid(*offset, size);
        *offset += chunk.size();
        return chunk;
      },
      u"mappe.xlsx"_s, u"xl/worksheets/sheet1.xml"_s, chunkSize);
}

// What the scanner finds, one line a row: "row R: REF,TYPE,STYLE,v=VALUE,is=TEXT | …" (v= and
// is= only when the cell has them).
QString scanned(const QByteArray& xml, qint64 chunkSize) {
  SheetXmlScanner scanner = scannerOf(xml, chunkSize);
  QString result;
  QByteArray reference;
  SheetXmlScanner::Cell cell;
  while (scanner.nextRow(reference)) {
    // A missing r attribute gives an empty reference and so row 0. The row set here is the one
    // later errors name.
    scanner.setRow(reference.toLongLong());  // as the reader does
    result += u"row "_s + QString::fromUtf8(reference) + u':';
    while (scanner.nextCell(cell)) {
      // Fields the cell lacks are empty bytes, which gives runs such as ,, in the expected text.
      result += u' ' + QString::fromUtf8(cell.reference + ',' + cell.type + ',' + cell.style);
      if (cell.hasValue) result += u",v="_s + QString::fromUtf8(cell.value);
      if (cell.hasInlineText) result += u",is="_s + QString::fromUtf8(cell.inlineText);
    }
    result += u'\n';
  }
  return result;
}

QByteArray sheet(const QByteArray& data) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
         "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>" +
         data + "</sheetData></worksheet>";
}

// Every form of a sheet's data the scanner meets gives the same rows and cells, however the
// part is cut into chunks (a tag, an entity or a text split between two of them).
TEST(SheetXmlScanner, FindsRowsAndCellsInEveryChunking) {
  struct Case {
    const char* what;
    QByteArray xml;
    QString expected;
  };
  // Expected lines print the raw reference, so a row without r prints as "row :". Entities and
  // CDATA come back decoded, but _x000D_-style escapes are left for the reader.
  const Case cases[] = {
      {"numbers and shared strings",
       sheet("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\"><v>2.5</v></c></row>"),
       u"row 1: A1,s,,v=0 B1,,,v=2.5\n"_s},
      {"attributes in any order and quoting", sheet("<row r='7'><c s='3' t=\"n\" r='C7'><v>1</v></c></row>"),
       u"row 7: C7,n,3,v=1\n"_s},
      {"blanks around = and before the tag's end",
       sheet("<row  r = \"2\" ><c\n r=\"A2\"\tt = 's' ><v >4</v ></c ></row >"), u"row 2: A2,s,,v=4\n"_s},
      {"self-closing cells and rows",
       sheet("<row r=\"1\"><c r=\"A1\" s=\"2\"/><c r=\"B1\"><v>1</v></c></row><row r=\"2\"/>"),
       u"row 1: A1,,2 B1,,,v=1\nrow 2:\n"_s},
      {"the five entities and character references",
       sheet("<row r=\"1\"><c r=\"A1\" t=\"str\"><v>&lt;a&gt; &amp; &apos;b&apos; &quot;c&quot; "
             "&#65;&#x42;&#xe4;&#x20AC;&#x1F600;</v></c></row>"),
       u"row 1: A1,str,,v=<a> & 'b' \"c\" ABä€😀\n"_s},
      {"an entity in an attribute", sheet("<row r=\"&#51;\"><c r=\"A&#51;\"><v>1</v></c></row>"),
       u"row 3: A3,,,v=1\n"_s},
      {"a formula left out, its cached value kept",
       sheet("<row r=\"1\"><c r=\"A1\"><f>SUM(B1:C1)&lt;2</f><v>3</v></c><c r=\"B1\" t=\"str\"><f t=\"shared\" "
             "si=\"0\"/><v>x</v></c></row>"),
       u"row 1: A1,,,v=3 B1,str,,v=x\n"_s},
      {"an inline string",
       sheet("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t xml:space=\"preserve\">  zwei  Leer </t></is></c></row>"),
       u"row 1: A1,inlineStr,,is=  zwei  Leer \n"_s},
      {"rich-text runs joined, their formats and phonetic runs left out",
       sheet("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><r><rPr><b/><sz val=\"11\"/></rPr><t>fett</t></r><r><t "
             "xml:space=\"preserve\"> und normal</t></r><rPh sb=\"0\" eb=\"1\"><t>ふ</t></rPh><phoneticPr "
             "fontId=\"1\"/></is></c></row>"),
       u"row 1: A1,inlineStr,,is=fett und normal\n"_s},
      {"escapes stay for the reader to decode",
       sheet("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>a_x000D_b</t></is></c></row>"),
       u"row 1: A1,inlineStr,,is=a_x000D_b\n"_s},
      {"line ends made \\n", sheet("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>a\r\nb\rc\nd</t></is></c></row>"),
       u"row 1: A1,inlineStr,,is=a\nb\nc\nd\n"_s},
      {"CDATA as text", sheet("<row r=\"1\"><c r=\"A1\" t=\"str\"><v><![CDATA[<b>&amp;</b>]]>!</v></c></row>"),
       u"row 1: A1,str,,v=<b>&amp;</b>!\n"_s},
      {"namespace prefixes",
       "<x:worksheet xmlns:x=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><x:sheetData><x:row "
       "r=\"1\"><x:c r=\"A1\" t=\"inlineStr\"><x:is><x:t>Präfix</x:t></x:is></x:c><x:c r=\"B1\"><x:v>5</x:v></x:c></"
       "x:row></x:sheetData></x:worksheet>",
       u"row 1: A1,inlineStr,,is=Präfix B1,,,v=5\n"_s},
      {"comments and processing instructions",
       sheet("<!-- a <row> in a comment --><row r=\"1\"><?mso pi?><c r=\"A1\"><!--x--><v>1<!-- > --></v></c></row>"),
       u"row 1: A1,,,v=1\n"_s},
      {"missing r attributes", sheet("<row><c><v>1</v></c><c t=\"s\"><v>2</v></c></row><row><c><v>3</v></c></row>"),
       u"row : ,,,v=1 ,s,,v=2\nrow : ,,,v=3\n"_s},
      {"rows that skip numbers",
       sheet("<row r=\"2\"><c r=\"B2\"><v>1</v></c></row><row r=\"10\"><c r=\"AA10\"><v>2</v></c></row>"),
       u"row 2: B2,,,v=1\nrow 10: AA10,,,v=2\n"_s},
      {"other elements in rows and cells skipped",
       sheet("<row r=\"1\"><extLst><c r=\"Z9\"><v>9</v></c></extLst><c "
             "r=\"A1\"><extLst><v>8</v></extLst><v>1</v></c></row>"),
       u"row 1: A1,,,v=1\n"_s},
      {"nothing after the sheet's data",
       "<worksheet><sheetData><row r=\"1\"><c r=\"A1\"><v>1</v></c></row></sheetData><mergeCells><row "
       "r=\"5\"/></mergeCells></worksheet>",
       u"row 1: A1,,,v=1\n"_s},
      {"an empty sheet", "<worksheet><sheetData/></worksheet>", QString()},
      {"a sheet without data", "<?xml version=\"1.0\"?><!DOCTYPE worksheet><worksheet/>", QString()},
      {"UTF-8 text", sheet("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>Grüße ʤ 😀</t></is></c></row>"),
       u"row 1: A1,inlineStr,,is=Grüße ʤ 😀\n"_s},
  };
  for (const Case& c : cases) {
    // Chunks of 1, 2, 3 and 7 bytes put splits inside every tag, entity and multibyte character;
    // 64 KiB hands over the whole part at once.
    for (const qint64 chunkSize : {1, 2, 3, 7, 64 * 1024}) {
      SCOPED_TRACE(std::string(c.what) + ", chunks of " + std::to_string(chunkSize));
      EXPECT_EQ(scanned(c.xml, chunkSize), c.expected);
    }
  }
}

// A part that is not well formed is the reader's error naming the file, the part and the row
// set last (the line before the first row), however it is cut into chunks.
TEST(SheetXmlScanner, ReportsMalformedParts) {
  struct Case {
    const char* what;
    QByteArray xml;
    QString message;
  };
  const QString broken = u"Der Teil \"xl/worksheets/sheet1.xml\" ist kein wohlgeformtes XML"_s;
  const QString cut = u"Der Teil \"xl/worksheets/sheet1.xml\" endet vorzeitig"_s;
  const Case cases[] = {
      {"a '<' in a tag", sheet("<row r=\"3\"><c r=\"B3\"<><v>1</v></c></row>"), u"Zeile 3: "_s + broken},
      {"an end tag that does not match", sheet("<row r=\"4\"><c r=\"A4\"><v>1</c></v></row>"), u"Zeile 4: "_s + broken},
      {"an unknown entity", sheet("<row r=\"2\"><c r=\"A2\" t=\"str\"><v>&nbsp;</v></c></row>"),
       u"Zeile 2: "_s + broken},
      {"a bare ampersand", sheet("<row r=\"2\"><c r=\"A2\" t=\"str\"><v>a & b</v></c></row>"), u"Zeile 2: "_s + broken},
      {"a character reference XML forbids", sheet("<row r=\"2\"><c r=\"A2\" t=\"str\"><v>&#0;</v></c></row>"),
       u"Zeile 2: "_s + broken},
      {"an attribute without quotes", sheet("<row r=5><c><v>1</v></c></row>"), u"Zeile 2: "_s + broken},
      {"an attribute without a value", sheet("<row r=\"5\"><c r><v>1</v></c></row>"), u"Zeile 5: "_s + broken},
      {"a '<' in an attribute value", sheet("<row r=\"7\"><c r=\"A<7\"><v>1</v></c></row>"), u"Zeile 7: "_s + broken},
      {"garbage for a tag", sheet("<row r=\"6\"><1c/></row>"), u"Zeile 6: "_s + broken},
      {"an end tag without a start", "<worksheet></sheetData></worksheet>", u"Zeile 1: "_s + broken},
      {"a second root element", "<worksheet/><worksheet/>", u"Zeile 1: "_s + broken},
      {"cut inside a row", sheet("<row r=\"8\"><c r=\"A8\"><v>1</v></c>").chopped(24), u"Zeile 8: "_s + cut},
      {"cut inside a tag", sheet("<row r=\"9\"><c r=\"A9\"").chopped(24), u"Zeile 9: "_s + cut},
      {"cut inside a comment", "<worksheet><sheetData><!-- no end", u"Zeile 1: "_s + cut},
      {"an unclosed root at the end", "<worksheet>\n<sheetData/>\n", u"Zeile 3: "_s + cut},
      {"an empty part", QByteArray(), u"Zeile 1: "_s + cut},
  };
  for (const Case& c : cases) {
    // Chunk sizes 1 and 5 split the faulty spot, and 64 KiB reads it whole. The checks only
    // require the file name and the expected fragment to appear in the message.
    for (const qint64 chunkSize : {1, 5, 64 * 1024}) {
      SCOPED_TRACE(std::string(c.what) + ", chunks of " + std::to_string(chunkSize));
      const QString error = errorText([&] { scanned(c.xml, chunkSize); });
      EXPECT_TRUE(error.contains(u"mappe.xlsx"_s)) << error.toStdString();
      EXPECT_TRUE(error.contains(c.message)) << error.toStdString();
    }
  }
}

// The reader over the scanner: cell types, escapes and columns as the sheet places them.
TEST(SheetXmlScanner, GivesTheReaderItsCells) {
  struct Case {
    const char* what;
    QByteArray data;  // the sheet's data
    std::vector<QStringList> rows;
  };
  // Row 1 of each case becomes the names, so expected rows start at row 2. _x000D_ decodes to CR,
  // and _x005F_ escapes the underscore, so _x005F_x0041_ stays as the text _x0041_. A cell without
  // r follows the one before it, so after B2 it lands in C2 and A2 stays empty. Rows 2 and 3,
  // missing from the last sheet, give no rows.
  const Case cases[] = {
      {"escapes decoded in inline and formula strings",
       "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>a</t></is></c></row>"
       "<row r=\"2\"><c r=\"A2\" t=\"inlineStr\"><is><r><t>x_x000D_</t></r><r><t>y_x005F_x0041_</t></r></is></c></row>"
       "<row r=\"3\"><c r=\"A3\" t=\"str\"><f>B3</f><v>z_x000A_w</v></c></row>",
       {{u"x\ry_x0041_"_s}, {u"z\nw"_s}}},
      {"cells without r after the one before",
       "<row><c t=\"inlineStr\"><is><t>a</t></is></c><c t=\"inlineStr\"><is><t>b</t></is></c><c "
       "t=\"inlineStr\"><is><t>c</t></is></c></row><row><c r=\"B2\"><v>1</v></c><c><v>2</v></c></row>",
       {{QString(), u"1"_s, u"2"_s}}},
      {"booleans, errors and numbers; an empty shared-string index",
       "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>a</t></is></c><c r=\"B1\" t=\"inlineStr\"><is><t>b</t></is></c>"
       "<c r=\"C1\" t=\"inlineStr\"><is><t>c</t></is></c><c r=\"D1\" t=\"inlineStr\"><is><t>d</t></is></c></row>"
       "<row r=\"4\"><c r=\"A4\" t=\"b\"><v>1</v></c><c r=\"B4\" t=\"e\"><v>#DIV/0!</v></c><c r=\"C4\"><v>0.5</v></c>"
       "<c r=\"D4\" t=\"s\"><v></v></c></row>",
       {{u"Wahr"_s, QString(), u"0,5"_s, QString()}}},
  };
  kalmora::test::TempFolder folder;
  const QString path = folder.path(u"mappe.xlsx"_s);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Only three parts are written: the workbook naming one sheet with relationship rId1, the
    // relationships mapping rId1 to worksheets/sheet1.xml, and the sheet itself. Every case writes
    // to the same mappe.xlsx.
    test::writeZip(path, {{u"xl/workbook.xml"_s,
                           "<workbook xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
                           "<sheets><sheet name=\"Tabelle1\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
                          {u"xl/_rels/workbook.xml.rels"_s,
                           "<Relationships><Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/"
                           "officeDocument/2006/relationships/worksheet\" Target=\"worksheets/sheet1.xml\"/>"
                           "</Relationships>"},
                          {u"xl/worksheets/sheet1.xml"_s, sheet(c.data)}});
    // Sheet index 0 with the default name handling. In the third case, t="b" with 1 reads as Wahr,
    // the error cell as empty, 0.5 as 0,5, and the empty shared-string index as empty.
    XlsxReader reader(path, 0);
    EXPECT_EQ(readAll(reader), c.rows);
  }
}

}  // namespace
}  // namespace kalmora::importers
