/*
 * Tests HTML table import. listHtmlTables scans a file and describes each table by its index,
 * line, row and column counts and a preview. HtmlTableReader reads one chosen table, from a path
 * or from a device with a name, into column names and rows. Whether the first row holds names is
 * either passed in or, when left out or nullopt, guessed from header cells. The cases cover cell
 * text decoding, tolerant markup, the charset taken from a meta tag, and errors for bytes outside
 * that charset.
 */
#include <gtest/gtest.h>

#include <QBuffer>

#include "ImportTestSupport.h"
#include "core/importers/HtmlTableReader.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora::importers {
namespace {

using test::cell;
using test::errorText;
using test::readAll;
using test::sample;

TEST(HtmlTableReader, ListsTheTablesOfTheSamples) {
  struct Case {
    QString file;
    qint64 rows;
    qsizetype columns;
    QString preview;
  };
  // The listed row count includes any names row. all-field-types lists 8 rows but reads 7 once its
  // header becomes names; tdf88821-2 lists 2, read as 2 without names and 1 with them. The preview
  // joins cells with commas and ends in an ellipsis when cut.
  const Case cases[] = {
      {u"html/all-field-types.html"_s, 8, 8,
       u"bool_column, integer_column, float_column, decimal_column, percent_column, date…"_s},
      {u"html/tdf88821-2.html"_s, 2, 3, u"Text, Decimal, Date"_s},
      // Header cells outside any <tr> form a row of their own.
      {u"html/tdf88821.html"_s, 2, 2, u"Code de la liste, Libellé de la liste"_s},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file.toStdString());
    // Each sample holds a single table, listed with index 0.
    const QList<HtmlTable> tables = listHtmlTables(sample(c.file));
    ASSERT_EQ(tables.size(), 1);
    EXPECT_EQ(tables[0].index, 0);
    EXPECT_EQ(tables[0].rows, c.rows);
    EXPECT_EQ(tables[0].columns, c.columns);
    EXPECT_EQ(tables[0].preview, c.preview);
  }
}

TEST(HtmlTableReader, ReadsTheSamples) {
  struct Cell {
    int row;
    QString column;
    QString value;
  };
  struct Case {
    QString file;
    // nullopt leaves the choice to the reader's guess; true or false forces it.
    std::optional<bool> firstRowHasNames;
    qsizetype rows;
    std::vector<Cell> cells;
  };
  const Case cases[] = {
      // <th> cells: names guessed; blanks around values trimmed.
      {u"html/all-field-types.html"_s,
       std::nullopt,
       7,
       {{0, u"bool_column"_s, u"True"_s},
        {0, u"unicode_column"_s, u"Álvaro"_s},
        {1, u"percent_column"_s, u"11.69%"_s},
        {1, u"unicode_column"_s, u"àáãâä¹²³"_s},
        {6, u"bool_column"_s, QString()},
        {6, u"integer_column"_s, u"-"_s}}},
      // <td> only: no names guessed, so the first row is data.
      {u"html/tdf88821-2.html"_s,
       std::nullopt,
       2,
       {{0, u"Spalte 1"_s, u"Text"_s}, {1, u"Spalte 1"_s, u"ABCabcČŠŽčšž"_s}, {1, u"Spalte 2"_s, u"10,50"_s}}},
      {u"html/tdf88821-2.html"_s, true, 1, {{0, u"Date"_s, u"30.1.2015"_s}}},
      {u"html/tdf88821.html"_s,
       true,
       1,
       {{0, u"Code de la liste"_s, u"ACT_PERIMETRE"_s}, {0, u"Libellé de la liste"_s, u"Périmètre"_s}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file.toStdString());
    HtmlTableReader reader(sample(c.file), 0, c.firstRowHasNames);
    const auto rows = readAll(reader);
    ASSERT_EQ(qsizetype(rows.size()), c.rows);
    for (const Cell& expected : c.cells) {
      EXPECT_EQ(cell(reader, rows[expected.row], expected.column), expected.value) << expected.column.toStdString();
    }
  }
}

// A fixture that writes bytes to tabelle.html in its own temporary folder. Every call uses that
// same path, so a loop writes each case under the same file name.
class HtmlFile : public ::testing::Test {
 protected:
  QString write(const QByteArray& bytes) {
    const QString path = folder_.path(u"tabelle.html"_s);
    kalmora::test::writeFile(path, bytes);
    return path;
  }
  kalmora::test::TempFolder folder_;
};

// What a cell's text becomes: entities, white space, line breaks, markup around it.
TEST_F(HtmlFile, DecodesTheTextOfCells) {
  struct Case {
    const char* what;
    QByteArray cellHtml;
    QString text;
  };
  const Case cases[] = {
      {"named entities", "M&uuml;ller &amp; S&ouml;hne", u"Müller & Söhne"_s},
      {"numeric entities", "&#8364; &#x20AC;&#228;", u"€ €ä"_s},
      {"an unknown entity and a lone ampersand", "&bogus; A & B", u"&bogus; A & B"_s},
      {"white space collapsed, nbsp as a blank", "  Anna\n\t &nbsp; Berg  ", u"Anna Berg"_s},
      {"line breaks", "Hauptstr. 1<br>50667 K&ouml;ln<BR/>", u"Hauptstr. 1\n50667 Köln"_s},
      {"markup, comments and scripts", "<b>fett</b> <!-- <td>nicht</td> --><script>x('<td>')</script>ok", u"fett ok"_s},
      {"a table inside the cell", "a<table><tr><td>b</td><td>c</td></tr></table>", u"a b c"_s},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case sits in a two-column table under a th header row, so the header supplies the names
    // and the case is the only data row. The x in the second cell shows that td text inside
    // comments or scripts started no new cell.
    const QString path = write("<html><meta charset=\"utf-8\"><table><tr><th>Wert</th><th>Nach</th></tr><tr><td>" +
                               c.cellHtml + "</td><td>x</td></tr></table>");
    HtmlTableReader reader(path, 0);
    const auto rows = readAll(reader);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0], QStringList({c.text, u"x"_s}));
  }
}

// End tags of cells and rows may be missing; the second table is read alone.
TEST_F(HtmlFile, ReadsTheChosenTableOfSeveral) {
  const QString path = write(
      "<TABLE><TR><TD>eins</TABLE>\n"
      "<p>Kunden</p>\n"
      "<table>\n"
      "<tr><th>Name<th>Ort\n"
      "<tr><td>Anna<td>Bonn\n"
      "<tr><td>Bert\n"
      "</table><table><tr><td>drei</td></tr></table>");
  const QList<HtmlTable> tables = listHtmlTables(path);
  ASSERT_EQ(tables.size(), 3);
  // line is 4, where the table's first row begins, not 3, where the <table> tag stands. rows
  // counts the header row as well as Anna and Bert.
  EXPECT_EQ(tables[1].line, 4);
  EXPECT_EQ(tables[1].rows, 3);

  HtmlTableReader reader(path, 1);
  // The th cells make the guess take the first row as names.
  EXPECT_TRUE(reader.firstRowHasNames());
  EXPECT_EQ(reader.columnNames(), QStringList({u"Name"_s, u"Ort"_s}));
  QStringList row;
  ASSERT_TRUE(reader.next(row));
  EXPECT_EQ(row, QStringList({u"Anna"_s, u"Bonn"_s}));
  EXPECT_EQ(reader.sourceRow(), 5);
  ASSERT_TRUE(reader.next(row));
  // Anna's row ends at the next <tr> and Bert's at </table>, though neither has an end tag.
  EXPECT_EQ(row, QStringList{u"Bert"_s});
  EXPECT_FALSE(reader.next(row));
}

TEST_F(HtmlFile, TakesTheEncodingFromTheMetaTag) {
  const QString path = write(
      "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1252\"></head>"
      "<table><tr><td>Gr\xFC\xDF"
      "e \x80</td></tr></table>");
  // false makes the one row data rather than names.
  HtmlTableReader reader(path, 0, false);
  const auto rows = readAll(reader);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0], QStringList{u"Grüße €"_s});
}

TEST_F(HtmlFile, RefusesTextThatIsNotInTheDeclaredEncoding) {
  const QString path =
      write("<meta charset=\"utf-8\">\n<table>\n<tr><td>Anna</td></tr>\n<tr><td>M\xFCller</td></tr>\n</table>");
  HtmlTableReader reader(path, 0, false);
  QStringList row;
  ASSERT_TRUE(reader.next(row));
  EXPECT_EQ(
      errorText([&] { reader.next(row); }),
      u"Fehler in der Datei \"%1\", Zeile 4: Die Datei ist kein gültiger Text in der Kodierung UTF-8."_s.arg(path));
}

TEST_F(HtmlFile, AFileWithoutTheTableHasNoColumns) {
  // Index 0 in a file without a table is no error: it has no names and no rows.
  HtmlTableReader reader(write("<html><body><p>keine Tabelle</p></body></html>"), 0);
  QStringList row;
  EXPECT_TRUE(reader.columnNames().isEmpty());
  EXPECT_FALSE(reader.next(row));
}

// A spreadsheet's copy on the clipboard: an HTML fragment without a charset, in UTF-8.
TEST(HtmlTableReader, ReadsTheClipboardsHtml) {
  auto device = std::make_unique<QBuffer>();
  device->setData("<table><tr><td>Name</td><td>Ort</td></tr><tr><td>J\xC3\xBCrgen</td><td></td></tr></table>");
  device->open(QIODevice::ReadOnly);
  // A device without a charset is read as UTF-8 here, and the empty cell comes back as an empty
  // string.
  HtmlTableReader reader(std::move(device), u"Zwischenablage"_s, 0, true);
  EXPECT_EQ(reader.columnNames(), QStringList({u"Name"_s, u"Ort"_s}));
  EXPECT_EQ(readAll(reader), std::vector<QStringList>{QStringList({u"Jürgen"_s, QString()})});
}

}  // namespace
}  // namespace kalmora::importers
