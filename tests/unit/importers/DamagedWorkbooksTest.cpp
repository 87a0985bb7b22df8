/*
 * Checks that damaged xlsx, ods, xls and dbf files fail with the program's own Error. The first
 * test builds each damaged copy from a sample, opens it and reads rows until it stops. It then
 * expects the error text to contain the file's path and a given phrase, and the number of rows
 * read first to match. The second test cuts every sample at about 23 sizes and only requires that
 * reading either ends or throws kalmora::Error, with no row longer than the column names.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QtEndian>
#include <functional>

#include "ImportTestSupport.h"
#include "ZipFiles.h"
#include "core/importers/DbfReader.h"
#include "core/importers/OdsReader.h"
#include "core/importers/XlsReader.h"
#include "core/importers/XlsxReader.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora::importers {
namespace {

using test::errorText;
using test::readAll;
using test::sample;

// A copy of a zip sample with one entry changed.
void writePatchedZip(const QString& from, const QString& to, const QString& entry,
                     const std::function<QByteArray(QByteArray)>& patch) {
  // Only the entry with the given name goes through patch, and all other entries are copied
  // unchanged. If no name matches, the copy equals the source.
  test::ZipEntries entries = test::readZip(from);
  for (auto& [name, bytes] : entries) {
    if (name == entry) bytes = patch(bytes);
  }
  test::writeZip(to, entries);
}

// When the marker is missing, indexOf returns -1, and QByteArray::left with a negative count
// returns the whole array, so the bytes stay as they were.
QByteArray cutBefore(const QByteArray& bytes, const char* marker) { return bytes.left(bytes.indexOf(marker)); }

// A damaged or missing part is the program's error naming the file, and where it applies the
// sheet row; the rows before the damage are read.
TEST(DamagedWorkbooks, AreReportedWithFileAndRow) {
  // Each case pairs a way of making a damaged file with a reader factory and the outcome it
  // expects.
  struct Case {
    const char* what;
    QString name;  // the damaged copy, made by `make` from the samples
    std::function<void(const QString&)> make;
    std::function<std::unique_ptr<RowSource>(const QString&)> open;
    qsizetype rowsBefore;  // rows read before the error; -1: opening fails
    QString message;       // a part of the error's text besides the file's name
  };
  // The sheet index is zero-based while messages count from 1, so xlsx(3) expects "hat kein
  // Tabellenblatt Nr. 4".
  const auto xlsx = [](int sheet) {
    return [sheet](const QString& p) { return std::make_unique<XlsxReader>(p, sheet); };
  };
  const auto copyOf = [](const QString& file) {
    return [file](const QString& to) { kalmora::test::writeFile(to, kalmora::test::readFile(sample(file))); };
  };
  // A negative keep counts from the end. For example, -10 keeps everything except the last 10
  // bytes.
  const auto cutFile = [](const QString& file, qsizetype keep) {
    return [file, keep](const QString& to) {
      const QByteArray bytes = kalmora::test::readFile(sample(file));
      kalmora::test::writeFile(to, bytes.first(keep < 0 ? bytes.size() + keep : keep));
    };
  };
  // Overwrites two bytes at the offset with a little-endian 16-bit value. The expected messages
  // show that offset 8 holds the header length and offset 10 the record length. The offset plus 2
  // must lie within the file.
  const auto patchDbf = [](const QString& file, int offset, quint16 value) {
    return [=](const QString& to) {
      QByteArray bytes = kalmora::test::readFile(sample(file));
      qToLittleEndian<quint16>(value, bytes.data() + offset);
      kalmora::test::writeFile(to, bytes);
    };
  };
  const auto dbf = [](const QString& p) { return std::make_unique<DbfReader>(p); };
  // In the dbf cut case, 97 + 25 + 10 keeps 132 bytes. With 25-byte records the file then ends 10
  // bytes into the second record, so exactly one row is read before the error.
  const Case cases[] = {
      {"a zip cut in half", u"halb.xlsx"_s, cutFile(u"xlsx/sheets.xlsx"_s, 6000), xlsx(1), -1,
       u"kein vollständiges Zip-Archiv"_s},
      {"a sheet's XML cut off in row 4", u"abgeschnitten.xlsx"_s,
       [](const QString& to) {
         writePatchedZip(sample(u"xlsx/sheets.xlsx"_s), to, u"xl/worksheets/sheet2.xml"_s,
                         [](const QByteArray& xml) { return cutBefore(xml, "<c r=\"C4\""); });
       },
       xlsx(1), 2, u"Zeile 4: Der Teil \"xl/worksheets/sheet2.xml\" endet vorzeitig"_s},
      {"a sheet's XML broken in row 3", u"kaputt.xlsx"_s,
       [](const QString& to) {
         writePatchedZip(sample(u"xlsx/sheets.xlsx"_s), to, u"xl/worksheets/sheet2.xml"_s,
                         [](QByteArray xml) { return xml.replace("<c r=\"B3\"", "<c r=\"B3\"<"); });
       },
       xlsx(1), 1, u"Zeile 3: Der Teil \"xl/worksheets/sheet2.xml\" ist kein wohlgeformtes XML"_s},
      {"a sheet the workbook names but the zip lacks", u"ohne-blatt.xlsx"_s,
       [](const QString& to) {
         test::ZipEntries entries = test::readZip(sample(u"xlsx/sheets.xlsx"_s));
         entries.removeIf([](const auto& entry) { return entry.first == u"xl/worksheets/sheet2.xml"; });
         test::writeZip(to, entries);
       },
       xlsx(1), -1, u"hat kein Tabellenblatt Nr. 2"_s},
      {"a workbook without its workbook part", u"ohne-mappe.xlsx"_s,
       [](const QString& to) {
         // The zip holds only a sheet entry, so opening has to report the missing workbook part.
         test::writeZip(to, {{u"xl/worksheets/sheet1.xml"_s, "<worksheet/>"}});
       },
       xlsx(0), -1, u"fehlt der Teil \"xl/workbook.xml\""_s},
      {"xlsx: a sheet beyond the last", u"blaetter.xlsx"_s, copyOf(u"xlsx/sheets.xlsx"_s), xlsx(3), -1,
       u"hat kein Tabellenblatt Nr. 4"_s},
      {"ods: a sheet beyond the last", u"blaetter.ods"_s, copyOf(u"ods/merged_cells.ods"_s),
       [](const QString& p) { return std::make_unique<OdsReader>(p, 1); }, -1, u"hat kein Tabellenblatt Nr. 2"_s},
      {"ods: content cut off in row 3", u"abgeschnitten.ods"_s,
       [](const QString& to) {
         writePatchedZip(sample(u"ods/merged_cells.ods"_s), to, u"content.xml"_s,
                         [](const QByteArray& xml) { return cutBefore(xml, "<table:covered-table-cell"); });
       },
       [](const QString& p) { return std::make_unique<OdsReader>(p, 0); }, 1, u"Zeile 3: Der Teil \"content.xml\""_s},
      {"xls: a sheet beyond the last", u"blaetter.xls"_s, copyOf(u"xls/sheets.xls"_s),
       [](const QString& p) { return std::make_unique<XlsReader>(p, 3); }, -1, u"hat kein Tabellenblatt Nr. 4"_s},
      {"xls: cut in half", u"halb.xls"_s, cutFile(u"xls/sheets.xls"_s, 10000),
       [](const QString& p) { return std::make_unique<XlsReader>(p, 1); }, -1, u"keine lesbare Excel-Arbeitsmappe"_s},
      {"xls: a workbook freexl declines", u"Formate.xls"_s, copyOf(u"xls/Formate.xls"_s),
       [](const QString& p) { return std::make_unique<XlsReader>(p, 0); }, -1, u"keine lesbare Excel-Arbeitsmappe"_s},
      {"dbf: a header length beyond the file", u"lang.dbf"_s, patchDbf(u"dbf/people.dbf"_s, 8, 4000), dbf, -1,
       u"Die Länge des Dateikopfs (4000 Bytes) passt nicht zur Datei (173 Bytes)"_s},
      {"dbf: a header length shorter than its fields", u"kurz.dbf"_s, patchDbf(u"dbf/people.dbf"_s, 8, 65), dbf, -1,
       u"passt nicht zu seinen Feldbeschreibungen"_s},
      {"dbf: a record length that is not the fields' widths", u"satz.dbf"_s, patchDbf(u"dbf/people.dbf"_s, 10, 30), dbf,
       -1, u"Die Satzlänge im Dateikopf (30) passt nicht zu den Feldern (25)"_s},
      {"dbf: cut within the second record", u"abgeschnitten.dbf"_s, cutFile(u"dbf/people.dbf"_s, 97 + 25 + 10), dbf, 1,
       u"Zeile 2: Der Datensatz ist unvollständig"_s},
      {"dbf: only half a header", u"kopf.dbf"_s, cutFile(u"dbf/people.dbf"_s, 20), dbf, -1,
       u"Der Dateikopf ist unvollständig"_s},
  };
  kalmora::test::TempFolder folder;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QString path = folder.path(c.name);
    c.make(path);
    // The count stays at -1 if the constructor throws, and it is set to 0 only once opening
    // succeeds. This tells "opening fails" apart from "failed before the first row".
    qsizetype rows = -1;
    const QString error = errorText([&] {
      auto source = c.open(path);
      rows = 0;
      QStringList row;
      while (source->next(row)) ++rows;
    });
    // The path is the damaged copy's full path inside the temporary folder, so each message must
    // name the exact file that was opened.
    EXPECT_TRUE(error.contains(path)) << error.toStdString();
    EXPECT_TRUE(error.contains(c.message)) << error.toStdString();
    EXPECT_EQ(rows, c.rowsBefore);
  }
}

// Every workbook and table among the samples cut off at many places: the program's error or
// the rows, never a crash or another exception.
TEST(DamagedWorkbooks, CutSamplesEndCleanly) {
  using Open = std::function<std::unique_ptr<RowSource>(const QString& path)>;
  const std::pair<QString, Open> readers[] = {
      {u"xlsx"_s, [](const QString& p) { return std::make_unique<XlsxReader>(p, 0); }},
      {u"ods"_s, [](const QString& p) { return std::make_unique<OdsReader>(p, 0); }},
      {u"xls"_s, [](const QString& p) { return std::make_unique<XlsReader>(p, 0); }},
      {u"dbf"_s, [](const QString& p) { return std::make_unique<DbfReader>(p); }},
  };
  kalmora::test::TempFolder folder;
  for (const auto& [format, open] : readers) {
    const QString cut = folder.path(u"cut."_s + format);
    // Only files with the format's own extension are used, so other files in a sample folder are
    // not cut.
    for (const QString& file : QDir(sample(format)).entryList({u"*."_s + format}, QDir::Files)) {
      const QByteArray bytes = kalmora::test::readFile(sample(format + u'/' + file));
      // Dividing by 23 gives about 23 cuts per file, starting with the empty file. For example,
      // 4600 bytes gives a step of 200 and cuts from 0 to 4400 bytes. A file under 23 bytes gets a
      // step of 1.
      const qsizetype step = std::max<qsizetype>(1, bytes.size() / 23);
      for (qsizetype size = 0; size < bytes.size(); size += step) {
        SCOPED_TRACE(u"%1 cut after %2 bytes"_s.arg(file).arg(size).toStdString());
        // Every cut overwrites the same file, so each attempt reads only the current prefix.
        kalmora::test::writeFile(cut, bytes.first(size));
        try {
          auto source = open(cut);
          // ASSERT_LE stops the test at the first row that has more cells than there are column
          // names.
          for (const QStringList& row : readAll(*source)) ASSERT_LE(row.size(), source->columnNames().size());
        } catch (const kalmora::Error&) {
        }
      }
    }
  }
}

}  // namespace
}  // namespace kalmora::importers
