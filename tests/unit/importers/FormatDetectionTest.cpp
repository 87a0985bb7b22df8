/*
 * Tests how an import file's format is recognised. detectFormat reads the file at a path and
 * returns an ImportFormat; formatByExtension decides from the name alone. Every file in each
 * sample folder must be recognised as that folder's format. Files written to a temporary folder
 * show the content overruling a misleading name, including header checks that reject a .dbf. The
 * extension table is checked on bare names.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QRegularExpression>

#include "ImportTestSupport.h"
#include "core/importers/FormatDetection.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora::importers {
namespace {

using test::sample;

TEST(FormatDetection, RecognisesTheSamples) {
  struct Case {
    QString folder;
    ImportFormat format;
  };
  const Case cases[] = {
      {u"csv"_s, ImportFormat::DelimitedText}, {u"vcf"_s, ImportFormat::VCard}, {u"xml"_s, ImportFormat::Xml},
      {u"html"_s, ImportFormat::Html},         {u"xlsx"_s, ImportFormat::Xlsx}, {u"ods"_s, ImportFormat::Ods},
      {u"xls"_s, ImportFormat::Xls},           {u"dbf"_s, ImportFormat::Dbf},
  };
  // The negative lookbehind keeps every name that does not end in .FPT, matched case-sensitively,
  // so a.DBF stays and a.FPT is dropped.
  for (const Case& c : cases) {
    // A FoxPro memo file lies beside its table; it is no table of its own.
    const QStringList files =
        QDir(sample(c.folder)).entryList(QDir::Files).filter(QRegularExpression(u"(?<!\\.FPT)$"_s));
    // An empty folder would let the inner loop pass without checking anything.
    ASSERT_FALSE(files.isEmpty()) << c.folder.toStdString();
    for (const QString& file : files) {
      EXPECT_EQ(detectFormat(sample(c.folder + u'/' + file)), c.format) << file.toStdString();
    }
  }
}

// The content decides where it is clear, whatever the name says.
TEST(FormatDetection, TheContentBeatsTheExtension) {
  struct Case {
    const char* what;
    QString name;
    QByteArray bytes;
    ImportFormat format;
  };
  // A UTF-16 little-endian card: the BOM, then BEGIN:VCARD and CRLF with a zero byte after each
  // character, 28 bytes in all.
  const QByteArray utf16Card(
      "\xFF\xFE"
      "B\0E\0G\0I\0N\0:\0V\0C\0A\0R\0D\0\r\0\n\0",
      28);
  // dBase III: one record of 11 bytes, one character field NAME of 10 bytes.
  const QByteArray dbfHeader = QByteArray("\x03\x7A\x07\x1A\x01\0\0\0\x41\0\x0B\0", 12) + QByteArray(20, '\0') +
                               QByteArray("NAME\0\0\0\0\0\0\0C\0\0\0\0\x0A\0", 18) + QByteArray(14, '\0') + "\x0D" +
                               QByteArray(" Anna      \x1A");
  // The two refused .dbf variants each change one byte of the same header, one at offset 10 and
  // one at offset 0. An SQLite header maps to Group under any name, while kunden.dat holding plain
  // text is delimited text.
  const Case cases[] = {
      {"a vCard named .txt", u"kontakte.txt"_s, "\r\n  begin:vcard\r\nVERSION:3.0\r\n", ImportFormat::VCard},
      {"a vCard in UTF-16", u"kontakte.vcf"_s, utf16Card, ImportFormat::VCard},
      {"HTML named .xls, as some programs export", u"bericht.xls"_s, "\xEF\xBB\xBF<!DOCTYPE html><html><table></table>",
       ImportFormat::Html},
      {"XHTML", u"seite.xml"_s, "<?xml version=\"1.0\"?>\n<html xmlns=\"http://www.w3.org/1999/xhtml\">",
       ImportFormat::Html},
      {"XML named .csv", u"daten.csv"_s, "<?xml version=\"1.0\"?><RECORDS/>", ImportFormat::Xml},
      {"a table fragment", u"auszug"_s, "<TABLE><TR><TD>1</TD></TR></TABLE>", ImportFormat::Html},
      {"xlsx: the workbook's entry in the zip", u"liste.zip"_s,
       QByteArray("PK\x03\x04\x14\0\0\0", 8) + "[Content_Types].xml....xl/workbook.xml", ImportFormat::Xlsx},
      {"ods whose mimetype is not the first entry", u"liste"_s,
       QByteArray("PK\x03\x04\x14\0\0\0", 8) + "Configurations2/....content.xml", ImportFormat::Ods},
      {"xls: a compound document", u"liste.dat"_s, QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1\0\0", 10),
       ImportFormat::Xls},
      {"another zip named .xlsx", u"liste.xlsx"_s, QByteArray("PK\x03\x04\x14\0\0\0", 8) + "word/document.xml",
       ImportFormat::Xlsx},
      {"a dBase table goes by its name and a plausible header", u"kunden.DBF"_s, dbfHeader, ImportFormat::Dbf},
      {"a .dbf whose header lengths do not fit is no table", u"kunden.dbf"_s,
       QByteArray(dbfHeader).replace(10, 1, "\x30"), ImportFormat::Unknown},
      {"a .dbf with an unknown version byte is no table", u"kunden.dbf"_s, QByteArray(dbfHeader).replace(0, 1, "\x09"),
       ImportFormat::Unknown},
      {"a group: an SQLite database", u"Kunden.dat"_s, QByteArray("SQLite format 3\0\x10\0", 18), ImportFormat::Group},
      {"an SQLite database under another name", u"kunden.db"_s, QByteArray("SQLite format 3\0\x10\0", 18),
       ImportFormat::Group},
      {"text under another name is delimited text", u"kunden.dat"_s, "Name;Ort\nAnna;Bonn\n",
       ImportFormat::DelimitedText},
      {"binary under another name is unknown", u"bild.bin"_s, QByteArray("\x89PNG\r\n\x1A\n\0\0\0\x0D", 12),
       ImportFormat::Unknown},
  };
  // Each case writes its bytes under its own name right before detection, so a name used twice,
  // such as kunden.dbf, is simply written again before it is checked.
  kalmora::test::TempFolder folder;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QString path = folder.path(c.name);
    kalmora::test::writeFile(path, c.bytes);
    EXPECT_EQ(detectFormat(path), c.format);
  }
}

TEST(FormatDetection, ByExtension) {
  struct Case {
    QString name;
    ImportFormat format;
  };
  // Upper-case extensions match too. Kunden.dat is a Group by its name alone, and a name without
  // an extension is Unknown.
  const Case cases[] = {
      {u"a.CSV"_s, ImportFormat::DelimitedText}, {u"a.tsv"_s, ImportFormat::DelimitedText},
      {u"a.txt"_s, ImportFormat::DelimitedText}, {u"a.vcf"_s, ImportFormat::VCard},
      {u"a.htm"_s, ImportFormat::Html},          {u"a.xml"_s, ImportFormat::Xml},
      {u"a.xlsx"_s, ImportFormat::Xlsx},         {u"a.ods"_s, ImportFormat::Ods},
      {u"a.xls"_s, ImportFormat::Xls},           {u"a.dbf"_s, ImportFormat::Dbf},
      {u"Kunden.dat"_s, ImportFormat::Group},    {u"a.doc"_s, ImportFormat::Unknown},
      {u"ohne"_s, ImportFormat::Unknown},
  };
  for (const Case& c : cases) EXPECT_EQ(formatByExtension(c.name), c.format) << c.name.toStdString();
}

}  // namespace
}  // namespace kalmora::importers
