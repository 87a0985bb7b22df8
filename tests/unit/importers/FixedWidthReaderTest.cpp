/*
 * Tests fixed-width text import. guessFixedWidthBoundaries finds, from a set of lines, the
 * character positions where columns start. FixedWidthReader takes an opened device, a file name
 * and FixedWidthOptions, and cuts each line at those positions into trimmed cells. The cases check
 * names, cell text, source rows, line ends, encodings and the error for invalid bytes.
 */
#include <gtest/gtest.h>

#include <QBuffer>

#include "ImportTestSupport.h"
#include "core/importers/FixedWidthReader.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora::importers {
namespace {

using test::readAll;

TEST(FixedWidthReader, GuessesTheBoundaries) {
  struct Case {
    const char* what;
    QStringList lines;
    QList<int> boundaries;
  };
  // A boundary is the position after a run of blanks shared by every line. In the first case,
  // positions 4–9 are blank in both lines, so 10 starts Ort and Bonn; 14–16 are blank in both,
  // giving 17. In the second case only position 10 is blank in both lines, giving 11. Blanks at
  // the very start of the lines give no boundary.
  const Case cases[] = {
      {"a run of blanks is one boundary", {u"Name      Ort    PLZ"_s, u"Anna      Bonn   53111"_s}, {10, 17}},
      {"a blank in one line only is none", {u"Anna Maria Köln"_s, u"Bernd      Ulm"_s}, {11}},
      {"a shorter line is blank beyond its end", {u"Name  Ort"_s, u"Li"_s, u""_s}, {6}},
      {"leading blanks make no column", {u"   12  ab"_s, u"  345  cd"_s}, {7}},
      {"no blank column, no boundary", {u"abc"_s, u"a c"_s, u" bc"_s}, {}},
      {"no lines", {}, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(guessFixedWidthBoundaries(c.lines), c.boundaries) << c.what;
}

TEST(FixedWidthReader, CutsTheLinesAtTheBoundaries) {
  struct Case {
    const char* what;
    QByteArray text;
    FixedWidthOptions options;
    QStringList names;
    std::vector<QStringList> rows;
    std::vector<qint64> sourceRows;
  };
  const QList<int> nameTownZip = {10, 17};
  const Case cases[] = {
      {"names, trimmed cells, a short line, an empty line, CR LF",
       "Name      Ort    PLZ\r\nAnna      Bonn   53111\r\n\r\nBernd     Ulm\r\n",
       {Encoding::Utf8, nameTownZip, true, 0},
       {u"Name"_s, u"Ort"_s, u"PLZ"_s},
       {{u"Anna"_s, u"Bonn"_s, u"53111"_s}, {u"Bernd"_s, u"Ulm"_s, QString()}},
       {2, 4}},
      {"text beyond the last boundary stays in the last column, lines skipped first",
       "Export vom 1.1.\nAnna      Bonn   53111 Zusatz",
       {Encoding::Utf8, nameTownZip, false, 1},
       {u"Spalte 1"_s, u"Spalte 2"_s, u"Spalte 3"_s},
       {{u"Anna"_s, u"Bonn"_s, u"53111 Zusatz"_s}},
       {2}},
      {"Windows-1252, boundaries out of order are ignored",
       "M\xFCller  K\xF6ln\rSch\xE4"
       "fer  D\xFCren",
       {Encoding::Windows1252, {8, 3, 8}, false, 0},
       {u"Spalte 1"_s, u"Spalte 2"_s},
       {{u"Müller"_s, u"Köln"_s}, {u"Schäfer"_s, u"Düren"_s}},
       {1, 2}},
      {"no boundaries: one column", "eins\nzwei\n", {Encoding::Utf8, {}, true, 0}, {u"eins"_s}, {{u"zwei"_s}}, {2}},
      {"an empty file", "", {Encoding::Utf8, nameTownZip, true, 0}, {}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto buffer = std::make_unique<QBuffer>();
    buffer->setData(c.text);
    buffer->open(QIODevice::ReadOnly);
    // The reader takes ownership of the opened buffer; liste.txt is the name its messages use.
    FixedWidthReader reader(std::move(buffer), u"liste.txt"_s, c.options);
    EXPECT_EQ(reader.columnNames(), c.names);
    // Collects each row together with the sourceRow() reported right after it.
    const auto [rows, sourceRows] = test::readAllWithSourceRows(reader);
    EXPECT_EQ(rows, c.rows);
    EXPECT_EQ(sourceRows, c.sourceRows);
  }
}

TEST(FixedWidthReader, ReportsBytesInvalidInTheEncoding) {
  auto buffer = std::make_unique<QBuffer>();
  buffer->setData("Name  Ort\nAnna  B\xF6nn\n");
  buffer->open(QIODevice::ReadOnly);
  FixedWidthReader reader(std::move(buffer), u"liste.txt"_s, {Encoding::Utf8, {6}, true, 0});
  const QString error = test::errorText([&] { readAll(reader); });
  EXPECT_TRUE(error.contains(u"liste.txt"_s)) << error.toStdString();
  EXPECT_TRUE(error.contains(u"Zeile 2"_s)) << error.toStdString();
}

}  // namespace
}  // namespace kalmora::importers
