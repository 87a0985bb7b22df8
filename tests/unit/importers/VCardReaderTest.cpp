/*
 * Checks VCardReader, which turns each vCard into one row with German column names. A second or
 * later e-mail address goes into "E-Mail 2", "E-Mail 3" and so on. Sample files from several
 * producers are checked cell by cell. Cards built in memory check the order of preferred
 * addresses, the decoding of values, the error for a card without END:VCARD, and nested AGENT
 * cards. The reader is opened either from a sample path or from a QIODevice with a file name,
 * which its error message quotes.
 */
#include <gtest/gtest.h>

#include <QBuffer>

#include "ImportTestSupport.h"
#include "core/importers/VCardReader.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora::importers {
namespace {

using test::cell;
using test::errorText;
using test::readAll;
using test::sample;

// card is the 0-based index of the card among the rows read.
struct Cell {
  int card;
  QString column;
  QString value;
};

// emailColumns is the highest e-mail column the file must produce; 1 means only "E-Mail".
struct SampleCase {
  QString file;
  qsizetype cards;
  int emailColumns;
  std::vector<Cell> cells;
};

// Four Ñ separated by single blanks; several expected names are built from it.
const QString kEnye4 = u"Ñ Ñ Ñ Ñ"_s;

TEST(VCardReader, ReadsTheSamples) {
  const SampleCase cases[] = {
      // 2.1 from a phone: quoted-printable UTF-8 with soft line breaks, cards with only an address.
      {u"vcf/John_Doe_ANDROID.vcf"_s,
       6,
       2,
       {{0, u"E-Mail"_s, u"john.doe@company.com"_s},
        {0, u"Name"_s, QString()},
        {2, u"Name"_s, kEnye4},
        {2, u"Anzeigename"_s, kEnye4 + u" Ñ"_s},
        {2, u"Mobil"_s, u"123456789"_s},
        {3, u"Name"_s, u"Ñ "_s.repeated(10) + u"Ñ"_s},
        {3, u"Mobil"_s, u"123456"_s},
        {3, u"Telefon"_s, u"234567"_s},
        {4, u"Vorname"_s, u"Ñ Ñ Ñ"_s},
        {4, u"E-Mail"_s, u"bob@company.com"_s},
        {4, u"E-Mail 2"_s, u"Ñ"_s.repeated(14)},
        {4, u"Firma"_s, u"Ñ"_s.repeated(12)},
        {4, u"Fax"_s, u"123456"_s},
        {5, u"E-Mail"_s, u"henry@company.com"_s},
        {5, u"E-Mail 2"_s, QString()}}},
      // 3.0 folded in the middle of words, escaped commas, quoted parameter values.
      {u"vcf/John_Doe_EVOLUTION.vcf"_s,
       1,
       1,
       {{0, u"Anrede"_s, u"Mr."_s},
        {0, u"Vorname"_s, u"John"_s},
        {0, u"Name"_s, u"Doe"_s},
        {0, u"Anzeigename"_s, u"Mr. John Richter, James Doe Sr."_s},
        {0, u"Firma"_s, u"IBM"_s},
        {0, u"Abteilung"_s, u"Accounting, Dungeon"_s},
        {0, u"Position"_s, u"Money Counter"_s},
        {0, u"E-Mail"_s, u"john.doe@ibm.com"_s},
        {0, u"Mobil"_s, u"905-666-1234"_s},
        {0, u"Telefon"_s, u"905-555-1234"_s},
        {0, u"Straße"_s, u"15 Crescent moon drive"_s},
        {0, u"PLZ"_s, u"12345"_s},
        {0, u"Ort"_s, u"Albaney"_s},
        {0, u"Land"_s, u"United States of America"_s},
        {0, u"Webseite"_s, u"http://www.ibm.com"_s},
        {0, u"Geburtstag"_s, u"1980-03-22"_s}}},
      // CR CR LF line ends, item groups, type=pref in lower case.
      {u"vcf/John_Doe_IPHONE.vcf"_s,
       1,
       1,
       {{0, u"E-Mail"_s, u"john.doe@ibm.com"_s},
        {0, u"Mobil"_s, u"905-555-1234"_s},
        {0, u"Telefon"_s, u"905-666-1234"_s},
        {0, u"Fax"_s, u"905-888-1234"_s},
        {0, u"Straße"_s, u"Silicon Alley 5,"_s},
        {0, u"Webseite"_s, u"http://www.ibm.com"_s},
        {0, u"Geburtstag"_s, u"2012-06-06"_s}}},
      {u"vcf/John_Doe_MS_OUTLOOK.vcf"_s,
       1,
       1,
       {{0, u"Name"_s, u"Doe"_s}, {0, u"Straße"_s, u"Cresent moon drive"_s}, {0, u"E-Mail"_s, u"john.doe@ibm.cm"_s}}},
      {u"vcf/export.vcf"_s,
       2,
       1,
       {{1, u"Name"_s, u"two"_s},
        {1, u"Vorname"_s, u"contact"_s},
        {1, u"Anzeigename"_s, u"contact number two"_s},
        {1, u"E-Mail"_s, u"contact2@invalid"_s},
        {1, u"Position"_s, u"\"worker\""_s},
        {1, u"Notiz"_s, u"here's some unicode text…"_s}}},
      {u"vcf/fullcontact.vcf"_s,
       1,
       5,
       {{0, u"Anrede"_s, u"Prefix"_s},
        {0, u"E-Mail"_s, u"home@example.com"_s},
        {0, u"E-Mail 2"_s, u"work@example.com"_s}}},
      {u"vcf/gmail-single2.vcf"_s,
       1,
       5,
       {{0, u"Name"_s, u"Test"_s},
        {0, u"E-Mail"_s, u"email@example.com"_s},
        {0, u"E-Mail 5"_s, u"customcategory@example.com"_s},
        {0, u"Telefon"_s, u"5555551111"_s}}},
      // 2.1 from Outlook: an unescaped comma in ORG, a base64 key followed by blank lines.
      {u"vcf/outlook-2003.vcf"_s,
       1,
       1,
       {{0, u"Firma"_s, u"Company, The"_s},
        {0, u"Abteilung"_s, u"TheDepartment"_s},
        {0, u"Straße"_s, u"123 Main St, TheOffice"_s},
        {0, u"Ort"_s, u"Austin"_s},
        {0, u"E-Mail"_s, u"jdoe@hotmail.com"_s},
        {0, u"Fax"_s, u"BusinessFaxPhone"_s}}},
      {u"vcf/thunderbird-MoreFunctionsForAddressBook-extension.vcf"_s,
       1,
       5,
       {{0, u"Name"_s, u"Doe"_s},
        {0, u"Vorname"_s, u"John"_s},
        {0, u"E-Mail"_s, u"doe.john@hotmail.com"_s},
        {0, u"E-Mail 2"_s, u"additional-email@company.com"_s},
        {0, u"Firma"_s, u"TheOrganization"_s}}},
  };
  for (const SampleCase& c : cases) {
    SCOPED_TRACE(c.file.toStdString());
    VCardReader reader(sample(c.file));
    const QStringList names = reader.columnNames();
    // A single address goes into "E-Mail" without a number, so "E-Mail 1" never exists and a count
    // of 1 passes on its own. For 5, "E-Mail 5" must be there.
    EXPECT_TRUE(names.contains(u"E-Mail %1"_s.arg(c.emailColumns)) || c.emailColumns == 1);
    // The count is exact: with 5, "E-Mail 6" must be absent.
    EXPECT_FALSE(names.contains(u"E-Mail %1"_s.arg(c.emailColumns + 1)));
    const auto rows = readAll(reader);
    // Asserted so that rows[expected.card] below stays within the rows read.
    ASSERT_EQ(qsizetype(rows.size()), c.cards);
    for (const Cell& expected : c.cells) {
      EXPECT_EQ(cell(reader, rows[expected.card], expected.column), expected.value) << expected.column.toStdString();
    }
  }
}

// Wraps the bytes in a read-only QBuffer. The reader takes ownership of it, so the test needs no
// file on disk.
std::unique_ptr<QIODevice> buffer(const QByteArray& bytes) {
  auto device = std::make_unique<QBuffer>();
  device->setData(bytes);
  device->open(QIODevice::ReadOnly);
  return device;
}

// A file of one card, read.
struct OneCard {
  // The reader is kept beside its row because operator[] finds columns through the reader's names.
  std::unique_ptr<VCardReader> reader;
  QStringList row;
  QString operator[](const QString& column) const { return cell(*reader, row, column); }
};

// Uses EXPECT rather than ASSERT because the function returns a value. The row stays empty when
// the count is not one, so the mismatch is reported here and no later lookup indexes a missing
// row.
OneCard readOneCard(const QByteArray& bytes) {
  OneCard card{std::make_unique<VCardReader>(buffer(bytes), u"karten.vcf"_s), {}};
  const auto rows = readAll(*card.reader);
  EXPECT_EQ(rows.size(), 1u);
  if (rows.size() == 1) card.row = rows.front();
  return card;
}

// Which address comes first, and the forms of preference the versions use.
TEST(VCardReader, PutsThePreferredAddressFirst) {
  struct Case {
    const char* what;
    QByteArray lines;
    QStringList addresses;
  };
  // The preferred address moves to "E-Mail"; the others follow in file order. With PREF=n the
  // lower number comes first: c has 1 and a has 2, and b without PREF goes last.
  const Case cases[] = {
      {"file order without preference", "EMAIL:a@x.de\r\nEMAIL:b@x.de\r\n", {u"a@x.de"_s, u"b@x.de"_s}},
      {"2.1 bare PREF", "EMAIL;INTERNET:a@x.de\r\nEMAIL;PREF;INTERNET:b@x.de\r\n", {u"b@x.de"_s, u"a@x.de"_s}},
      {"3.0 TYPE=pref",
       "EMAIL;TYPE=INTERNET:a@x.de\r\nEMAIL;type=INTERNET;type=pref:b@x.de\r\n",
       {u"b@x.de"_s, u"a@x.de"_s}},
      {"3.0 TYPE list", "EMAIL;TYPE=INTERNET:a@x.de\r\nEMAIL;TYPE=work,pref:b@x.de\r\n", {u"b@x.de"_s, u"a@x.de"_s}},
      {"4.0 PREF=n",
       "EMAIL;PREF=2:a@x.de\r\nEMAIL:b@x.de\r\nEMAIL;PREF=1:c@x.de\r\n",
       {u"c@x.de"_s, u"a@x.de"_s, u"b@x.de"_s}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Every case is wrapped as VERSION:3.0, even the 2.1 and 4.0 forms, so the reader must
    // recognise each form of preference whatever version the card declares.
    const OneCard card = readOneCard("BEGIN:VCARD\r\nVERSION:3.0\r\n" + c.lines + "END:VCARD\r\n");
    for (qsizetype i = 0; i < c.addresses.size(); ++i) {
      // The first address is in "E-Mail", the second in "E-Mail 2", matching the naming checked
      // above.
      EXPECT_EQ(card[i == 0 ? u"E-Mail"_s : u"E-Mail %1"_s.arg(i + 1)], c.addresses[i]);
    }
  }
}

// The encodings a value may come in.
TEST(VCardReader, DecodesValues) {
  struct Case {
    const char* what;
    QByteArray line;
    QString note;
  };
  // Without CHARSET the reader must tell UTF-8 from Windows-1252 by the bytes alone; the first two
  // cases decode to the same text. "=\r\n" is a soft break that joins the lines. "=0D=0A" keeps a
  // real CRLF in the value. A CRLF followed by a tab is folding and is removed, while a bare CR
  // stays in the value.
  const Case cases[] = {
      {"UTF-8 without CHARSET",
       "NOTE:Gr\xC3\xBC\xC3\x9F"
       "e\r\n",
       u"Grüße"_s},
      {"Windows-1252 without CHARSET",
       "NOTE:Gr\xFC\xDF"
       "e\r\n",
       u"Grüße"_s},
      {"CHARSET=ISO-8859-1",
       "NOTE;CHARSET=ISO-8859-1:Gr\xFC\xDF"
       "e\r\n",
       u"Grüße"_s},
      {"quoted-printable Windows-1252 with a soft break",
       "NOTE;ENCODING=QUOTED-PRINTABLE;CHARSET=WINDOWS-1252:Gr=FC=DF=\r\ne =80\r\n", u"Grüße €"_s},
      {"2.1 bare QUOTED-PRINTABLE, line break encoded", "NOTE;QUOTED-PRINTABLE:Zeile 1=0D=0AZeile 2\r\n",
       u"Zeile 1\r\nZeile 2"_s},
      {"escapes", "NOTE:a\\, b\\; c\\nd\\\\e\r\n", u"a, b; c\nd\\e"_s},
      {"folded with a tab",
       "NOTE:Stra\r\n\t\xC3\x9F"
       "e\r\n",
       u"Straße"_s},
      {"a bare CR inside a value", "NOTE:eins\rzwei\r\n", u"eins\rzwei"_s},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // All these cards declare 2.1, the version in which quoted-printable and bare parameters
    // occur.
    const OneCard card = readOneCard("BEGIN:VCARD\r\nVERSION:2.1\r\n" + c.line + "END:VCARD\r\n");
    EXPECT_EQ(card[u"Notiz"_s], c.note);
  }
}

TEST(VCardReader, ACardWithoutEndNamesTheLineOfItsBegin) {
  const QByteArray file =
      "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Anna\r\nEND:VCARD\r\n"
      "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Bert\r\nEMAIL:bert@x.de\r\n";
  VCardReader reader(buffer(file), u"karten.vcf"_s);
  QStringList row;
  // The complete first card must still come out before the error.
  ASSERT_TRUE(reader.next(row));  // the card before the fault is given
  EXPECT_EQ(cell(reader, row, u"Anzeigename"_s), u"Anna"_s);
  EXPECT_EQ(reader.sourceRow(), 1);
  EXPECT_EQ(errorText([&] { reader.next(row); }),
            u"Fehler in der Datei \"karten.vcf\", Zeile 5: Die Karte, die in dieser Zeile beginnt, endet nicht mit "
            u"END:VCARD."_s);
}

// The card of a 2.1 AGENT is part of the outer card, which gives one row.
TEST(VCardReader, ANestedCardBelongsToTheOuterOne) {
  // The inner card's FN must not replace the outer one. The EMAIL after the inner END:VCARD still
  // belongs to the outer card, so the file reads as one row.
  const OneCard card = readOneCard(
      "BEGIN:VCARD\r\nVERSION:2.1\r\nFN:Chefin\r\nAGENT:\r\nBEGIN:VCARD\r\nVERSION:2.1\r\nFN:Assistent\r\n"
      "END:VCARD\r\nEMAIL:chefin@x.de\r\nEND:VCARD\r\n");
  EXPECT_EQ(card[u"Anzeigename"_s], u"Chefin"_s);
  EXPECT_EQ(card[u"E-Mail"_s], u"chefin@x.de"_s);
}

}  // namespace
}  // namespace kalmora::importers
