/*
 * Checks the xlsx, ods and xls readers against sample workbooks. It covers the listing of sheets,
 * reading every sheet to its end, the text of chosen cells, and the sheet row given for each
 * record. Each test opens a RowSource through openSheet, drains it with readAll and finds cells by
 * column name with cell. Expected texts follow the import's German presentation: comma decimals,
 * dd.MM.yyyy dates and mostly Wahr/Falsch for booleans. Columns without a name become "Spalte n",
 * and a repeated name gets a suffix such as "10 (2)".
 */
#include <gtest/gtest.h>

#include <QDir>
#include <functional>

#include "ImportTestSupport.h"
#include "core/importers/OdsReader.h"
#include "core/importers/SheetNames.h"
#include "core/importers/XlsReader.h"
#include "core/importers/XlsxReader.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora::importers {
namespace {

using test::cell;
using test::readAll;
using test::sample;

// Picks the reader by file extension alone. Every format other than Xlsx and Ods falls to
// XlsReader, including DelimitedText and unknown extensions, so only workbook paths may be given
// here.
std::unique_ptr<RowSource> openSheet(const QString& path, int sheet, bool firstRowHasNames) {
  switch (formatByExtension(path)) {
    case ImportFormat::Xlsx:
      return std::make_unique<XlsxReader>(path, sheet, firstRowHasNames);
    case ImportFormat::Ods:
      return std::make_unique<OdsReader>(path, sheet, firstRowHasNames);
    default:
      return std::make_unique<XlsReader>(path, sheet, firstRowHasNames);
  }
}

// Sheet names must come back in the order the workbook stores them, not sorted; "data" after "not
// this one" shows this.
TEST(SpreadsheetReaders, ListTheSheetsInFileOrder) {
  struct Case {
    QString file;
    ImportFormat format;
    QStringList names;
  };
  // The csv case expects an empty list: sheetNames offers no sheets for delimited text instead of
  // failing.
  const Case cases[] = {
      {u"xlsx/sheets.xlsx"_s, ImportFormat::Xlsx, {u"not this one"_s, u"data"_s, u"ʤ"_s}},
      {u"xls/sheets.xls"_s, ImportFormat::Xls, {u"not this one"_s, u"data"_s, u"ʤ"_s}},
      {u"xlsx/issues.xlsx"_s,
       ImportFormat::Xlsx,
       {u"datatypes"_s, u"Sheet1"_s, u"issue2"_s, u"issue5"_s, u"issue6"_s, u"spc_chrs"_s}},
      {u"ods/numbers1.ods"_s,
       ImportFormat::Ods,
       {u"Tabelle1"_s, u"Name of Sheet 2"_s, u"Sheet3"_s, u"Sheet4"_s, u"Sheet5"_s}},
      {u"ods/merged_cells.ods"_s, ImportFormat::Ods, {u"Sheet1"_s}},
      {u"csv/export.csv"_s, ImportFormat::DelimitedText, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sheetNames(sample(c.file), c.format), c.names) << c.file.toStdString();
  }
}

// Every sheet of every workbook among the samples reads to its end, no row longer than the names.
TEST(SpreadsheetReaders, ReadEverySheetOfTheSamples) {
  // Each folder's files are all taken as workbooks of the paired format.
  const std::pair<QString, ImportFormat> folders[] = {
      {u"xlsx"_s, ImportFormat::Xlsx}, {u"ods"_s, ImportFormat::Ods}, {u"xls"_s, ImportFormat::Xls}};
  for (const auto& [folder, format] : folders) {
    for (const QString& file : QDir(sample(folder)).entryList(QDir::Files)) {
      const QString path = sample(folder + u'/' + file);
      if (file == u"Formate.xls") continue;  // declined by freexl: see CutSpreadsheets
      const QStringList sheets = sheetNames(path, format);
      // An empty list would let the inner loop run zero times and pass silently, so it must fail
      // here.
      ASSERT_FALSE(sheets.isEmpty()) << file.toStdString();
      for (int sheet = 0; sheet < sheets.size(); ++sheet) {
        // The trace names the file and the 0-based sheet index, since one folder loop covers many
        // sheets.
        SCOPED_TRACE(u"%1, sheet %2"_s.arg(file).arg(sheet).toStdString());
        auto source = openSheet(path, sheet, true);
        // Each row must have exactly as many cells as there are column names, so the readers pad
        // short rows as well as trimming long ones.
        for (const QStringList& row : readAll(*source)) ASSERT_EQ(row.size(), source->columnNames().size());
      }
    }
  }
}

TEST(SpreadsheetReaders, ReadTheCellsAsTheImportExpectsThem) {
  struct Cell {
    int row;
    QString column;
    QString value;
  };
  struct Case {
    const char* what;
    QString file;
    int sheet;
    bool firstRowHasNames;
    qsizetype rows;
    std::vector<Cell> cells;
  };
  // Row numbers in the cells count records as read, after the header row when firstRowHasNames is
  // set. A cell beyond the named columns gets a generated name ("Spalte 8") instead of being
  // dropped. The other cells of a merged range read as empty: "Spalte 4" beside "C1".
  const Case cases[] = {
      {"1904 dates, a boolean formula, a cell beyond the names, a float, Unicode",
       u"xlsx/sheets.xlsx"_s,
       1,
       true,
       5,
       {{0, u"date"_s, u"01.01.1971"_s},
        {1, u"datetime"_s, u"01.01.1948 14:57:13"_s},
        {2, u"boolean"_s, u"Falsch"_s},
        {0, u"boolean"_s, u"Wahr"_s},
        {2, u"float"_s, u"41800000,01"_s},
        {1, u"Spalte 8"_s, u"Extra data beyond headers will be trimmed"_s},
        {3, u"integer"_s, QString()},
        {4, u"text"_s, u"Unicode! Σ"_s}}},
      {"the same as Excel 97",
       u"xls/sheets.xls"_s,
       1,
       true,
       5,
       {{0, u"date"_s, u"01.01.1971"_s},
        {1, u"datetime"_s, u"01.01.1948 14:57:13"_s},
        {2, u"float"_s, u"41800000,01"_s},
        {2, u"integer"_s, u"164"_s}}},
      {"an empty sheet", u"xlsx/sheets.xlsx"_s, 0, true, 0, {}},
      {"a table from C4, LibreOffice's boolean format, percent, 1900 dates, accents",
       u"xlsx/all-field-types.xlsx"_s,
       0,
       true,
       7,
       {{0, u"Spalte 1"_s, QString()},
        {0, u"bool_column"_s, u"Wahr"_s},
        {1, u"bool_column"_s, u"Falsch"_s},
        {2, u"bool_column"_s, u"true"_s},
        {1, u"percent_column"_s, u"0,1169"_s},
        {0, u"float_column"_s, u"3,141592"_s},
        {0, u"date_column"_s, u"01.01.2015"_s},
        {2, u"date_column"_s, u"02.01.2050"_s},
        {0, u"datetime_column"_s, u"18.08.2015 15:10:00"_s},
        {1, u"unicode_column"_s, u"àáãâä¹²³"_s},
        {6, u"integer_column"_s, u"-"_s}}},
      {"ISO date cells and inline strings",
       u"xlsx/date_iso.xlsx"_s,
       0,
       false,
       6,
       {{0, u"Spalte 1"_s, u"01.01.2021"_s},
        {1, u"Spalte 1"_s, u"01.01.2021 10:10:10"_s},
        {2, u"Spalte 1"_s, u"10:10:10"_s},
        {3, u"Spalte 1"_s, u"This workbook contains datetime in ISO 8601"_s}}},
      {"an escaped carriage return",
       u"xlsx/has_x000D_inline.xlsx"_s,
       0,
       false,
       1,
       {{0, u"Spalte 1"_s, u"ABC\r\nDEF"_s}}},
      {"Google's booleans",
       u"xlsx/boolean-from-google-sheets.xlsx"_s,
       0,
       false,
       2,
       {{0, u"Spalte 1"_s, u"Wahr"_s}, {1, u"Spalte 1"_s, u"Falsch"_s}}},
      {"formulas' cached text and boolean, a shared string, a date",
       u"xlsx/issues.xlsx"_s,
       0,
       false,
       6,
       {{1, u"Spalte 1"_s, u"1,5"_s},
        {2, u"Spalte 1"_s, u"ab"_s},
        {3, u"Spalte 1"_s, u"Falsch"_s},
        {5, u"Spalte 1"_s, u"20.10.2016"_s}}},
      {"markup characters",
       u"xlsx/issues.xlsx"_s,
       5,
       false,
       8,
       {{0, u"Spalte 1"_s, u"&"_s},
        {1, u"Spalte 1"_s, u"<"_s},
        {4, u"Spalte 1"_s, u"\""_s},
        {5, u"Spalte 1"_s, u"☺"_s},
        {7, u"Spalte 1"_s, u"àâéêèçöïî«»"_s}}},
      {"merged ranges keep their value in the first cell",
       u"xlsx/merged_range.xlsx"_s,
       0,
       true,
       2,
       {{0, u"C1"_s, u"C3"_s}, {0, u"Spalte 4"_s, QString()}, {1, u"H1"_s, u"H4"_s}}},
      {"the same as Excel 97",
       u"xls/merged_range.xls"_s,
       0,
       true,
       2,
       {{0, u"C1"_s, u"C3"_s}, {0, u"Spalte 4"_s, QString()}, {1, u"H1"_s, u"H4"_s}}},
      {"LibreOffice's merged ranges, one without content",
       u"xlsx/merged_ranges.xlsx"_s,
       0,
       true,
       1,
       {{0, u"Spalte 2"_s, u"block"_s}, {0, u"vertical2"_s, QString()}}},
      {"Excel 97: what freexl reads of the formulas",
       u"xls/issues.xls"_s,
       0,
       false,
       4,
       {{1, u"Spalte 1"_s, u"1,5"_s}, {2, u"Spalte 1"_s, u"test"_s}, {3, u"Spalte 1"_s, u"20.10.2016"_s}}},
      {"ODS written by Excel",
       u"ods/issues.ods"_s,
       0,
       false,
       6,
       {{2, u"Spalte 1"_s, u"ab"_s}, {3, u"Spalte 1"_s, u"Falsch"_s}, {5, u"Spalte 1"_s, u"20.10.2016"_s}}},
      {"ODS: a covered cell under a vertical merge",
       u"ods/merged_cells.ods"_s,
       0,
       true,
       2,
       {{0, u"A"_s, u"A"_s}, {1, u"A"_s, QString()}, {1, u"C"_s, u"C"_s}}},
      {"ODS: sparse cells, repeated empty cells and rows, a formula, a German date",
       u"ods/numbers1.ods"_s,
       0,
       true,
       11,
       {{0, u"10"_s, u"9"_s},
        {0, u"Spalte 6"_s, u"test"_s},
        {2, u"1"_s, u"21.11.1961"_s},
        {4, u"3"_s, u"thisisc8"_s},
        {4, u"1"_s, QString()},
        {10, u"1"_s, u"31.05.2007"_s}}},
      {"ODS: a decimal", u"ods/numbers1.ods"_s, 3, true, 1, {{0, u"10 (2)"_s, u"1234,12"_s}}},
      {"ODS: a value repeated across columns and rows",
       u"ods/numbers1.ods"_s,
       4,
       true,
       5,
       {{2, u"Spalte 5"_s, u"21.11.2007"_s}, {3, u"Spalte 4"_s, u"42"_s}, {4, u"5 (2)"_s, u"ABC"_s}}},
      {"ODS: paragraphs and runs of blanks",
       u"ods/special_cells.ods"_s,
       0,
       false,
       5,
       {{0, u"Spalte 1"_s, u"Split\nLine"_s},
        {2, u"Spalte 1"_s, u"Value   With 3 spaces"_s},
        {3, u"Spalte 1"_s, u" Value   With spaces before and after "_s}}},
  };
  // Every case opens a fresh reader, so no state carries over between cases that share a file.
  for (const Case& c : cases) {
    // The trace joins file, sheet and description, so a failing cell shows which of the many cases
    // it came from.
    SCOPED_TRACE(u"%1, sheet %2: %3"_s.arg(c.file).arg(c.sheet).arg(QString::fromUtf8(c.what)).toStdString());
    auto source = openSheet(sample(c.file), c.sheet, c.firstRowHasNames);
    const auto rows = readAll(*source);
    // Must be an ASSERT: the loop below indexes rows by expected.row, which would run past the
    // vector if fewer rows were read.
    ASSERT_EQ(qsizetype(rows.size()), c.rows);
    for (const Cell& expected : c.cells) {
      EXPECT_EQ(cell(*source, rows[expected.row], expected.column), expected.value)
          << "row " << expected.row << ", " << expected.column.toStdString();
    }
  }
}

// The source row is the sheet's row number: rows without values and rows the file leaves out count.
TEST(SpreadsheetReaders, GiveTheSheetRowAsSourceRow) {
  // rows holds the expected source row of each record in read order, one entry per record.
  struct Case {
    QString file;
    int sheet;
    std::vector<qint64> rows;
  };
  // For numbers1.ods, sheet 0, the gaps (3, 7, 10, 13, 14, 17) are sheet rows that yield no
  // record. The later numbers still count them, so eleven records end at row 18.
  const Case cases[] = {
      {u"ods/numbers1.ods"_s, 0, {2, 4, 5, 6, 8, 9, 11, 12, 15, 16, 18}},
      {u"xlsx/merged_range.xlsx"_s, 0, {3, 4}},
      {u"xls/merged_range.xls"_s, 0, {3, 4}},
  };
  for (const Case& c : cases) {
    // All three cases read with the first row as names, so the header row never appears among the
    // numbers.
    auto source = openSheet(sample(c.file), c.sheet, true);
    EXPECT_EQ(test::readAllWithSourceRows(*source).sourceRows, c.rows) << c.file.toStdString();
  }
}

}  // namespace
}  // namespace kalmora::importers
