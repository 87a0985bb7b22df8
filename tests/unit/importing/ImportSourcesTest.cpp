/*
 * Tests that guessSpec picks a format and reader settings for sample files, that openSource opens
 * a RowSource that follows an ImportSpec, and how formats are named and parsed. The guessed spec
 * is passed straight to openSource, so each guess is proven by actually reading a row. Another
 * group of the program is built with makeGroup in a temporary folder and read as a source.
 * Refusals are checked by their error text.
 */
#include <gtest/gtest.h>

#include "../importers/ImportTestSupport.h"
#include "Groups.h"
#include "TestFiles.h"
#include "core/importers/RowSource.h"
#include "core/importing/ImportSpec.h"
#include "core/platform/errors.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora::importing {
namespace {

using importers::Encoding;
using importers::ImportFormat;

using importers::test::sample;

// Returns a visible marker list instead of an empty one when the source gives no row, so a failing
// expectation shows why.
QStringList firstRow(const QString& path, const ImportSpec& spec) {
  const std::unique_ptr<importers::RowSource> source = openSource(path, spec);
  QStringList row;
  if (!source->next(row)) return {u"<keine Zeile>"_s};
  return row;
}

TEST(ImportSources, GuessesTheSpecOfSampleFiles) {
  const struct {
    QString file;
    ImportFormat format;
    QChar delimiter;
    QString firstColumn;
    QString firstCell;
  } cases[] = {
      {u"csv/csv_semicolon.csv"_s, ImportFormat::DelimitedText, u';', u"Display Name"_s, u"John Doe"_s},
      {u"csv/export.txt"_s, ImportFormat::DelimitedText, u'\t', u"First Name"_s, {}},
      {u"vcf/John_Doe_EVOLUTION.vcf"_s, ImportFormat::VCard, u',', u"Anrede"_s, {}},
      {u"xml/simple_spreadsheet.xml"_s, ImportFormat::Xml, u',', {}, {}},
      {u"html/all-field-types.html"_s, ImportFormat::Html, u',', {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file.toStdString());
    const ImportSpec spec = guessSpec(sample(c.file));
    EXPECT_EQ(spec.format, c.format);
    EXPECT_NE(spec.format, ImportFormat::Group);
    // For vCard, XML and HTML the cases expect ',' here, so a guess leaves the delimiter at that
    // value for formats that are not delimited text.
    EXPECT_EQ(spec.text.delimiter, c.delimiter);
    EXPECT_TRUE(spec.assignments.isEmpty());
    // Only an XML guess names a record element; every other format leaves it empty.
    EXPECT_EQ(spec.xmlRecordElement.isEmpty(), c.format != ImportFormat::Xml);
    // The guess opens the file as it is.
    const std::unique_ptr<importers::RowSource> source = openSource(sample(c.file), spec);
    ASSERT_FALSE(source->columnNames().isEmpty());
    // An empty firstColumn or firstCell in a case skips that check.
    if (!c.firstColumn.isEmpty()) {
      EXPECT_EQ(source->columnNames().front(), c.firstColumn);
    }
    QStringList row;
    EXPECT_TRUE(source->next(row));
    if (!c.firstCell.isEmpty()) {
      EXPECT_EQ(row.front(), c.firstCell);
    }
  }
}

// A group read as a source lists its fields in the group's order, including LfdNr. Booleans come
// as "Wahr"/"Falsch" and missing values as empty cells, and sourceRow counts records from 1 with
// no header line.
TEST(ImportSources, ReadsAnotherGroupOfTheProgram) {
  test::TempFolder folder;
  const QString path = test::makeGroup(folder.dir(), u"Alt"_s, {u"Ort"_s},
                                       {{{u"Selektiert"_s, true}, {u"Name"_s, u"Berg"_s}, {u"Ort"_s, u"Köln"_s}},
                                        {{u"Selektiert"_s, false}, {u"Name"_s, u"Adler"_s}}});
  const ImportSpec spec = guessSpec(path);
  EXPECT_EQ(spec.format, ImportFormat::Group);
  const std::unique_ptr<importers::RowSource> source = openSource(path, spec);
  EXPECT_EQ(source->columnNames(), (QStringList{u"Selektiert"_s, u"LfdNr"_s, u"Name"_s, u"EMail Adresse"_s, u"Ort"_s}));
  QStringList row;
  QList<QStringList> rows;
  QList<qint64> lines;
  while (source->next(row)) {
    rows.append(row);
    lines.append(source->sourceRow());
  }
  EXPECT_EQ(rows, (QList<QStringList>{{u"Wahr"_s, u"1"_s, u"Berg"_s, u""_s, u"Köln"_s},
                                      {u"Falsch"_s, u"2"_s, u"Adler"_s, u""_s, u""_s}}));
  EXPECT_EQ(lines, (QList<qint64>{1, 2}));
  EXPECT_FALSE(source->next(row));
}

TEST(ImportSources, OptionsOfTheSpecReachTheReader) {
  ImportSpec spec = guessSpec(sample(u"csv/csv_semicolon.csv"_s));
  // With firstRowHasNames off, the header line becomes the first data row.
  spec.firstRowHasNames = false;
  EXPECT_EQ(firstRow(sample(u"csv/csv_semicolon.csv"_s), spec).front(), u"Display Name"_s);
  // With ',' as the delimiter, the semicolon-separated header no longer splits and stays one cell.
  spec.text.delimiter = u',';
  EXPECT_EQ(firstRow(sample(u"csv/csv_semicolon.csv"_s), spec),
            QStringList{u"Display Name;First Name;Last Name;Primary Email"_s});
}

TEST(ImportSources, FormatsWithoutAReaderAreRefusedByName) {
  test::TempFolder folder;
  const QString binary = folder.path(u"bild.bin"_s);
  test::writeFile(binary, QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
  // These few binary bytes in a .bin file match no format, so the guess is Unknown.
  ImportSpec spec = guessSpec(binary);
  EXPECT_EQ(spec.format, ImportFormat::Unknown);
  const struct {
    ImportFormat format;
    QString message;
  } cases[] = {
      {ImportFormat::Unknown, u"Das Format der Datei \"bild.bin\" ist unbekannt."_s},
  };
  for (const auto& c : cases) {
    spec.format = c.format;
    EXPECT_EQ(importers::test::errorText([&] { openSource(binary, spec); }), c.message);
  }
  // The readers of the container formats refuse the bytes with an error naming the file.
  for (const ImportFormat format : {ImportFormat::Xlsx, ImportFormat::Ods, ImportFormat::Xls, ImportFormat::Dbf}) {
    spec.format = format;
    const QString message = importers::test::errorText([&] { openSource(binary, spec); });
    EXPECT_TRUE(message.contains(u"bild.bin"_s)) << message.toStdString();
  }
  // Guessing a missing file throws FileError instead of returning Unknown.
  EXPECT_THROW(guessSpec(folder.path(u"fehlt.csv"_s)), FileError);
}

// Names compare without regard to case ("VCF"), and several names lead to one format. formatName
// writes a single form per format, so "text" and "csv" both come back as "Text"; an unknown name
// makes setFormatByName return false.
TEST(ImportSources, FormatNamesAndExtensions) {
  const struct {
    QString name;
    ImportFormat format;
    QString written;
  } cases[] = {
      {u"text"_s, ImportFormat::DelimitedText, u"Text"_s}, {u"csv"_s, ImportFormat::DelimitedText, u"Text"_s},
      {u"VCF"_s, ImportFormat::VCard, u"vCard"_s},         {u"xlsx"_s, ImportFormat::Xlsx, u"Excel"_s},
      {u"Excel 97"_s, ImportFormat::Xls, u"Excel 97"_s},   {u"dat"_s, ImportFormat::Group, u"Gruppe"_s},
      {u"gruppe"_s, ImportFormat::Group, u"Gruppe"_s},
  };
  for (const auto& c : cases) {
    ImportSpec spec;
    ASSERT_TRUE(setFormatByName(spec, c.name)) << c.name.toStdString();
    EXPECT_EQ(spec.format, c.format);
    EXPECT_EQ(formatName(spec), c.written);
  }
  ImportSpec spec;
  EXPECT_FALSE(setFormatByName(spec, u"lotus"_s));
}

}  // namespace
}  // namespace kalmora::importing
