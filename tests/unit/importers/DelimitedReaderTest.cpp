/*
 * Tests the delimited-text importer. guessDelimitedOptions picks a delimiter and an encoding from
 * a file's head. DelimitedReader is built from a path, or from an opened device plus a display
 * name, and yields column names, then one QStringList per next() call along with sourceRow().
 * Sample files on disk check the guesses and cell values. In-memory QBuffer inputs check the
 * German error messages and the line each one names, the rows delivered before a fault, decoding
 * across the 64 KiB block size the tests assume, the offered encodings, the options and name
 * generation. Faults arrive as exceptions, whose message errorText captures.
 */
#include <gtest/gtest.h>

#include <QBuffer>

#include "ImportTestSupport.h"
#include "core/importers/DelimitedReader.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora::importers {
namespace {

using test::cell;
using test::errorText;
using test::readAll;
using test::sample;

// One expected cell: a data row index, the column looked up by name through cell(), and its exact
// text. QString() stands for an empty cell.
struct Cell {
  int row;  // 0-based among the rows after the names
  QString column;
  QString value;
};

// One sample file with the delimiter and encoding the guess must give, the column count from
// columnNames(), the data row count and cells to spot-check. An empty cells list checks only the
// guess and the counts.
struct SampleCase {
  QString file;
  QChar delimiter;
  Encoding encoding;
  qsizetype rows;
  qsizetype columns;
  std::vector<Cell> cells;
};

// Each sample read with the guessed options: the guess, the counts and a few cells.
TEST(DelimitedReader, ReadsTheSamplesWithTheGuessedOptions) {
  // Row counts exclude the names row. For example, export.csv holds 37 names and 2 data rows, and
  // its row 1 keeps a comma, a tab, a CR and an LF inside quoted cells exactly as written.
  const SampleCase cases[] = {
      {u"csv/comma_in_quotes.csv"_s,
       u',',
       Encoding::Utf8,
       1,
       5,
       {{0, u"city"_s, u"Anytown, WW"_s}, {0, u"zip"_s, u"08123"_s}}},
      {u"csv/csv_semicolon.csv"_s, u';', Encoding::Utf8, 2, 4, {{1, u"Primary Email"_s, u"jane@doe.invalid"_s}}},
      {u"csv/export.csv"_s,
       u',',
       Encoding::Utf8,
       2,
       37,
       {{0, u"Primary Email"_s, u"contact1@invalid"_s},
        {0, u"Nickname"_s, QString()},
        {1, u"Job Title"_s, u"\"worker\""_s},
        {1, u"Custom 1"_s, u"custom, 1"_s},
        {1, u"Custom 2"_s, u"custom\t2"_s},
        {1, u"Custom 3"_s, u"custom\r3"_s},
        {1, u"Custom 4"_s, u"custom\n4"_s},
        {1, u"Notes"_s, u"here's some unicode text…"_s}}},
      {u"csv/export.txt"_s,
       u'\t',
       Encoding::Utf8,
       2,
       37,
       {{1, u"Custom 1"_s, u"custom, 1"_s}, {1, u"Custom 4"_s, u"custom\n4"_s}}},
      {u"csv/iso_8859_1.csv"_s,
       u';',
       Encoding::Utf8,
       1,
       19,
       {{0, u"title_de"_s, u"Miramar; Leder Weiss"_s}, {0, u"Spalte 9"_s, QString()}}},
      {u"csv/mac_newlines.csv"_s,
       u',',
       Encoding::Utf8,
       2,
       3,
       {{1, u"a"_s, u"Once upon\ra time"_s}, {1, u"c"_s, u"6"_s}}},
      {u"csv/quote.csv"_s,
       u',',
       Encoding::Utf8,
       1,
       37,
       {{0, u"Display Name"_s, u"Acer America"_s},
        {0, u"Work Phone"_s, u"(800) 000-0000"_s},
        {0, u"Home Phone"_s, QString()}}},
      {u"csv/quotes_and_newlines.csv"_s,
       u',',
       Encoding::Utf8,
       2,
       2,
       {{0, u"b"_s, u"ha \n\"ha\" \nha"_s}, {1, u"a"_s, u"3"_s}}},
      // Shift_JIS is none of the encodings offered; it must not pass for UTF-8.
      {u"csv/shiftjis_addressbook.csv"_s, u',', Encoding::Windows1252, 1, 38, {}},
      {u"csv/test_latin1.csv"_s, u',', Encoding::Windows1252, 2, 3, {{1, u"c"_s, u"©"_s}}},
      {u"csv/test_utf8_bom.csv"_s, u',', Encoding::Utf8, 2, 3, {{0, u"foo"_s, u"1"_s}, {1, u"baz"_s, u"ʤ"_s}}},
      {u"csv/utf16_addressbook.csv"_s,
       u',',
       Encoding::Utf16Le,
       1,
       38,
       {{0, u"First Name"_s, u"John"_s}, {0, u"Primary Email"_s, u"johndoe@host.invalid"_s}}},
  };
  // An ASSERT_EQ inside this loop ends the whole test at the first sample with a wrong row count
  // and skips the later samples. This keeps rows[expected.row] from indexing past the end.
  for (const SampleCase& c : cases) {
    SCOPED_TRACE(c.file.toStdString());
    // The guess and the reader each open the sample by path. The reader then decodes with exactly
    // the guessed options, so a wrong guess also shows up as wrong cells.
    const DelimitedOptions options = guessDelimitedOptions(sample(c.file));
    EXPECT_EQ(options.delimiter, c.delimiter);
    EXPECT_EQ(options.encoding, c.encoding);
    DelimitedReader reader(sample(c.file), options);
    EXPECT_EQ(reader.columnNames().size(), c.columns);
    const auto rows = readAll(reader);
    ASSERT_EQ(qsizetype(rows.size()), c.rows);
    for (const Cell& expected : c.cells) {
      // A misspelt column yields "<no column NAME>" from cell(), so it fails as a mismatch that
      // names the column instead of comparing some other cell.
      EXPECT_EQ(cell(reader, rows[expected.row], expected.column), expected.value) << expected.column.toStdString();
    }
  }
}

// Where a record begins, counted in lines: a quoted line break moves the next record down.
TEST(DelimitedReader, TellsTheLineWhereEachRecordBegins) {
  DelimitedReader reader(sample(u"csv/quotes_and_newlines.csv"_s),
                         guessDelimitedOptions(sample(u"csv/quotes_and_newlines.csv"_s)));
  QStringList row;
  ASSERT_TRUE(reader.next(row));
  EXPECT_EQ(reader.sourceRow(), 2);
  ASSERT_TRUE(reader.next(row));
  EXPECT_EQ(reader.sourceRow(), 5);
}

// Wraps bytes in a QBuffer opened read-only so a reader can take it as its input device. The file
// name used in messages is passed to the reader separately.
std::unique_ptr<QIODevice> buffer(const QByteArray& bytes) {
  auto device = std::make_unique<QBuffer>();
  device->setData(bytes);
  device->open(QIODevice::ReadOnly);
  return device;
}

// Bad files: the German error names the file and the line it concerns.
TEST(DelimitedReader, RefusesBadFilesNamingTheLine) {
  struct Case {
    const char* what;
    QByteArray bytes;
    QString expected;
    Encoding encoding = Encoding::Utf8;
  };
  const Case cases[] = {
      {"unclosed quote", "a,b\n1,2\n3,\"open\n4,5\n6,7\n",
       u"Fehler in der Datei \"bad.csv\", Zeile 3: Das Anführungszeichen in dieser Zeile wird bis zum Ende der "
       u"Datei nicht geschlossen."_s},
      {"Latin-1 byte in a file read as UTF-8", "a,b\r\n1,2\r\nx,M\xFCller\r\n",
       u"Fehler in der Datei \"bad.csv\", Zeile 3: Die Datei ist kein gültiger Text in der Kodierung UTF-8."_s},
      {"a UTF-8 sequence cut off at the end", "a,b\n1,\xC3",
       u"Fehler in der Datei \"bad.csv\", Zeile 2: Die Datei ist kein gültiger Text in der Kodierung UTF-8."_s},
      {"a record longer than the names", "a,b\n1,2\n1,2,3\n",
       u"Fehler in der Datei \"bad.csv\", Zeile 3: Die Zeile hat 3 Spalten, die erste Zeile nur 2."_s},
      {"UTF-16 with an odd byte at the end",
       QByteArray("\xFF\xFE"
                  "a\0\n\0b\0\n\0c",
                  11),
       u"Fehler in der Datei \"bad.csv\", Zeile 3: Die Datei ist kein gültiger Text in der Kodierung UTF-16 LE."_s,
       Encoding::Utf16Le},
      {"UTF-16 with a lone surrogate", QByteArray("\xFE\xFF\0a\0\n\xD8\x3D\0b", 10),
       u"Fehler in der Datei \"bad.csv\", Zeile 2: Die Datei ist kein gültiger Text in der Kodierung UTF-16 BE."_s,
       Encoding::Utf16Be},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The reader is built inside the lambda so that an error thrown by its constructor is captured
    // as well as one thrown by readAll.
    EXPECT_EQ(errorText([&] {
                DelimitedOptions options;
                options.encoding = c.encoding;
                DelimitedReader reader(buffer(c.bytes), u"bad.csv"_s, options);
                readAll(reader);
              }),
              c.expected);
  }
}

// Rows before the fault are given before it is reported, so an import keeps what it wrote.
TEST(DelimitedReader, GivesTheRowsBeforeAFault) {
  DelimitedReader reader(buffer("a,b\n1,2\n3,\"open\n"), u"bad.csv"_s, DelimitedOptions());
  QStringList row;
  ASSERT_TRUE(reader.next(row));
  EXPECT_EQ(row, QStringList({u"1"_s, u"2"_s}));
  EXPECT_THROW(reader.next(row), FormatError);
}

// The file is read in blocks: a character split by a block's end (after each of its bytes, as the
// file is shifted), and a fault behind the first block, which the guess never saw, with its line.
TEST(DelimitedReader, ReadsAcrossBlocks) {
  constexpr qsizetype kBlock = 64 * 1024;
  QByteArray bytes = "name\n";
  while (bytes.size() < kBlock - 100) bytes += "x\n";
  // The z run has kBlock - 2 - size - 1 bytes and its newline one more, so the text grows to
  // exactly kBlock - 2 bytes whatever the x lines left.
  bytes +=
      QByteArray(kBlock - 2 - bytes.size() - 1, 'z') + '\n';  // the next line starts 2 bytes before the block's end
  // Lines are counted before the two test lines are appended, so the "€ü" line is line lines + 1
  // and the bad line is lines + 2. Prepended y bytes lengthen the first line and add no line.
  const qsizetype lines = bytes.count('\n');
  bytes += "\xE2\x82\xAC\xC3\xBC\n";  // "€ü": the euro sign's 3 bytes straddle the block boundary
  bytes += "\xE4\n";                  // not UTF-8
  const QString expected =
      u"Fehler in der Datei \"big.csv\", Zeile %1: Die Datei ist kein gültiger Text in der Kodierung UTF-8."_s.arg(
          lines + 2);
  // Shift 0 leaves two of the euro sign's three bytes in the first block, shift 1 leaves one, and
  // shift 2 moves the block boundary to just before it.
  for (int shift = 0; shift < 3; ++shift) {
    SCOPED_TRACE(shift);
    const QByteArray shifted = QByteArray(shift, 'y') + bytes;
    // Only the first block goes to the guess. It is valid UTF-8 on its own, so the bad byte after
    // it is first met by the reader.
    EXPECT_EQ(guessDelimitedOptions(shifted.first(64 * 1024), false).encoding, Encoding::Utf8);
    DelimitedReader reader(buffer(shifted), u"big.csv"_s, DelimitedOptions());
    QStringList row;
    QString last;
    const QString error = errorText([&] {
      while (reader.next(row)) last = row.value(0);
    });
    // The last row read before the throw is the line with the split character, decoded whole at
    // every shift.
    EXPECT_EQ(last, u"€ü"_s);
    EXPECT_EQ(error, expected);
  }
}

// A UTF-16 surrogate pair split by a block's end is one character.
TEST(DelimitedReader, ReadsASurrogatePairAcrossBlocks) {
  constexpr qsizetype kBlock = 64 * 1024;
  QString text = u"name\n"_s;
  while (text.size() < kBlock / 2 - 100) text += u"x\n"_s;
  text += QString(kBlock / 2 - 3 - text.size(), u'z') + u'\n';  // with the BOM: the pair's first unit ends the block
  // With the 2-byte BOM and kBlock / 2 - 2 UTF-16 units of text before it, the emoji starts at
  // byte kBlock - 2. Its first unit fills the block's last two bytes, and its second unit begins
  // the next block.
  text += u"😀\n"_s;
  QByteArray bytes("\xFF\xFE", 2);
  bytes.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
  // Checks the layout before reading: the emoji's first unit must start exactly at kBlock - 2.
  ASSERT_EQ(bytes.indexOf(QByteArray("\x3D\xD8", 2)), kBlock - 2);

  DelimitedOptions options;
  options.encoding = Encoding::Utf16Le;
  DelimitedReader reader(buffer(bytes), u"big.csv"_s, options);
  QStringList row;
  QString last;
  while (reader.next(row)) last = row.value(0);
  EXPECT_EQ(last, u"😀"_s);
}

TEST(DelimitedReader, DecodesTheOfferedEncodings) {
  struct Case {
    QByteArray bytes;
    Encoding encoding;
    QString text;
  };
  // The two UTF-8 cases differ only by a leading BOM and give the same text, so the BOM does not
  // end up in the first cell. The UTF-16 LE case also carries a surrogate pair.
  const Case cases[] = {
      {"\xEF\xBB\xBF\xC3\xA4\xE2\x82\xAC", Encoding::Utf8, u"ä€"_s},
      {"\xC3\xA4\xE2\x82\xAC", Encoding::Utf8, u"ä€"_s},
      {QByteArray("\xFF\xFE\xE4\x00\xAC\x20\x3D\xD8\x00\xDE", 10), Encoding::Utf16Le, u"ä€😀"_s},
      {QByteArray("\xFE\xFF\x00\xE4\x20\xAC", 6), Encoding::Utf16Be, u"ä€"_s},
      {"\xE4\x80\x84\x93", Encoding::Windows1252, u"ä€„“"_s},
      {"\xE4\xA4\xA6\xBC", Encoding::Iso885915, u"ä€ŠŒ"_s},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(encodingName(c.encoding).toStdString());
    DelimitedOptions options;
    options.encoding = c.encoding;
    // Without a names row, the single line is the first data row, so next() returns it at once as
    // one cell.
    options.firstRowHasNames = false;
    DelimitedReader reader(buffer(c.bytes), u"text"_s, options);
    QStringList row;
    ASSERT_TRUE(reader.next(row));
    EXPECT_EQ(row, QStringList{c.text});
  }
}

// ASCII text as UTF-16 without a byte-order mark.
QByteArray utf16(const char* ascii, bool bigEndian) {
  QByteArray bytes;
  // Each character becomes two bytes. Big-endian puts the zero byte first and little-endian puts
  // it after, so N becomes \0 then N, or N then \0.
  for (const char* p = ascii; *p; ++p) bytes += bigEndian ? QByteArray(1, '\0') + *p : QByteArray(1, *p) + '\0';
  return bytes;
}

TEST(DelimitedReader, GuessesTheDelimiterAndTheEncoding) {
  struct Case {
    QByteArray head;
    QChar delimiter;
    Encoding encoding;
  };
  // The mixed case has two commas and two semicolons in all and expects the comma. The
  // Windows-1252 case differs from the first only by a byte that is not valid UTF-8.
  const Case cases[] = {
      {"Name;Ort\nAnna;K\xC3\xB6ln\n", u';', Encoding::Utf8},
      {"Name;Ort\nAnna;K\xF6ln\n", u';', Encoding::Windows1252},
      {"Name,Ort\n\"M\xC3\xBCller; Anna\",Bonn\n", u',', Encoding::Utf8},      // a semicolon inside quotes
      {"Name\tOrt\tLand, Staat\nAnna\tBonn\tDE, X\n", u'\t', Encoding::Utf8},  // most cells win
      {"Name|Ort\nAnna|Bonn\n", u'|', Encoding::Utf8},
      {"Name\nAnna\n", u',', Encoding::Utf8},  // one column: the fallback
      {"Name,Ort;Land\nAnna,Bonn\nBert;DE\n", u',', Encoding::Utf8},
      {utf16("Name;Ort\nAnna;Bonn\n", false), u';', Encoding::Utf16Le},  // no byte-order mark
      {utf16("Name;Ort\nAnna;Bonn\n", true), u';', Encoding::Utf16Be},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.head.toStdString());
    const DelimitedOptions options = guessDelimitedOptions(c.head, true);
    EXPECT_EQ(options.delimiter, c.delimiter);
    EXPECT_EQ(options.encoding, c.encoding);
  }
}

// Skipped rows, rows without names, another quote character and a tab-separated clipboard.
TEST(DelimitedReader, FollowsTheOptions) {
  DelimitedOptions options;
  options.delimiter = u';';
  options.quote = u'\'';
  options.firstRowHasNames = false;
  options.rowsToSkip = 1;
  DelimitedReader reader(buffer("Export vom 1.2.2026\n\n'Anna; B.';\"x\"\nBert\n"), u"Zwischenablage"_s, options);
  // Without a names row, columns are named Spalte with their 1-based position.
  EXPECT_EQ(reader.columnNames(), QStringList({u"Spalte 1"_s, u"Spalte 2"_s}));
  QStringList row;
  ASSERT_TRUE(reader.next(row));
  EXPECT_EQ(row, QStringList({u"Anna; B."_s, u"\"x\""_s}));
  EXPECT_EQ(reader.sourceRow(), 3);
  ASSERT_TRUE(reader.next(row));
  EXPECT_EQ(row, QStringList{u"Bert"_s});  // shorter rows stay shorter; the missing cells are empty
  EXPECT_EQ(reader.sourceRow(), 4);
  EXPECT_FALSE(reader.next(row));
}

TEST(DelimitedReader, MakesTheNamesUnique) {
  // Empty names become Spalte plus their 1-based position, including the fifth one after the
  // trailing comma. name repeats Name in another letter case and becomes name (2).
  DelimitedReader reader(buffer("Name,,name,Ort,\n"), u"names.csv"_s, DelimitedOptions());
  EXPECT_EQ(reader.columnNames(), QStringList({u"Name"_s, u"Spalte 2"_s, u"name (2)"_s, u"Ort"_s, u"Spalte 5"_s}));
}

TEST(DelimitedReader, AnEmptyFileHasNoColumnsAndNoRows) {
  // An empty input is no error: it has no names and no rows.
  DelimitedReader reader(buffer(""), u"empty.csv"_s, DelimitedOptions());
  QStringList row;
  EXPECT_TRUE(reader.columnNames().isEmpty());
  EXPECT_FALSE(reader.next(row));
}

}  // namespace
}  // namespace kalmora::importers
