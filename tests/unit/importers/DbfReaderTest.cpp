/*
 * Reads the dbf samples and checks column counts, the source record numbers of the rows returned,
 * and chosen cells by column name. Cases cover dates, memo fields, overflowing numbers, deleted
 * records and text encodings. The encoding comes from the user's choice when one is given,
 * otherwise from the file. A second test shows that a .cpg file beside the table sets the code
 * page.
 */
#include <gtest/gtest.h>

#include "ImportTestSupport.h"
#include "core/importers/DbfReader.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora::importers {
namespace {

using test::cell;
using test::readAll;
using test::sample;

TEST(DbfReader, ReadsTheSamples) {
  struct Cell {
    int row;
    QString column;
    QString value;
  };
  struct Case {
    const char* what;
    QString file;
    // With std::nullopt the reader picks the encoding itself, while a set value is passed on as
    // the user's choice.
    std::optional<Encoding> encoding;
    qsizetype columns;
    // The record numbers reported by readAllWithSourceRows for the rows returned, in order.
    std::vector<qint64> sourceRows;
    std::vector<Cell> cells;
  };
  const Case cases[] = {
      {"Visual FoxPro: integers, a line break inside a field, dates, a memo field",
       u"dbf/contacts.dbf"_s,
       std::nullopt,
       29,
       {1, 2, 3, 4, 5},
       {{0, u"CONTACT_ID"_s, u"1"_s},
        {0, u"ADDRESS"_s, u"507 - 20th Ave. E.\r\nApt. 2A"_s},
        {0, u"BIRTHDATE"_s, u"08.04.1963"_s},
        {0, u"EMAIL_NAME"_s, u"nancyd@anywhere.com"_s},
        {0, u"NOTES"_s, QString()},
        {1, u"SPOUSES_IN"_s, u"Tennis, golf"_s},
        {4, u"STATE"_s, QString()}}},
      {"language driver 0xC9: Windows-1251",
       u"dbf/cp1251.dbf"_s,
       std::nullopt,
       2,
       {1, 2, 3, 4},
       {{0, u"RN"_s, u"1"_s}, {0, u"NAME"_s, u"амбулаторно-поликлиническое"_s}, {2, u"NAME"_s, u"НИИ"_s}}},
      {"language driver 0x57: ANSI", u"dbf/latin1-property.dbf"_s, std::nullopt, 1, {1}, {{0, u"name"_s, u"México"_s}}},
      {"the encoding the user chose wins",
       u"dbf/latin1-property.dbf"_s,
       Encoding::Iso885915,
       1,
       {1},
       {{0, u"name"_s, u"México"_s}}},
      {"numbers that overflow their field, empty texts",
       u"dbf/mixed-properties.dbf"_s,
       std::nullopt,
       2,
       {1, 2, 3},
       {{0, u"foo"_s, QString()}, {1, u"foo"_s, u"42"_s}, {1, u"bar"_s, QString()}, {2, u"bar"_s, u"blue"_s}}},
      {"a deleted record is skipped",
       u"dbf/people.dbf"_s,
       std::nullopt,
       2,
       {1, 2},
       {{0, u"NAME"_s, u"Alice"_s}, {0, u"BIRTHDATE"_s, u"01.03.1987"_s}, {1, u"NAME"_s, u"Bob"_s}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DbfReader reader(sample(c.file), c.encoding);
    EXPECT_EQ(reader.columnNames().size(), c.columns);
    const auto [rows, sourceRows] = test::readAllWithSourceRows(reader);
    EXPECT_EQ(sourceRows, c.sourceRows);
    for (const Cell& expected : c.cells) {
      // ASSERT keeps rows[expected.row] within range, because the test stops before indexing past
      // the rows that were read.
      ASSERT_LT(qsizetype(expected.row), qsizetype(rows.size()));
      EXPECT_EQ(cell(reader, rows[expected.row], expected.column), expected.value) << expected.column.toStdString();
    }
  }
}

// A .cpg file beside the table names its code page and beats the language driver byte.
TEST(DbfReader, TakesTheCodePageFromACpgFile) {
  kalmora::test::TempFolder folder;
  const QString path = folder.path(u"orte.dbf"_s);
  // The .cpg file must share the table's base name, so the sample is copied under that name.
  kalmora::test::writeFile(path, kalmora::test::readFile(sample(u"dbf/cp1251.dbf"_s)));
  kalmora::test::writeFile(folder.path(u"orte.cpg"_s), "CP866");
  DbfReader reader(path);
  const auto rows = readAll(reader);
  // The rows are still read; only the code page used to decode their text changes.
  ASSERT_EQ(rows.size(), 4u);
  // The Windows-1251 bytes of "НИИ" read in code page 866.
  EXPECT_EQ(cell(reader, rows[2], u"NAME"_s), u"═╚╚"_s);
}

}  // namespace
}  // namespace kalmora::importers
