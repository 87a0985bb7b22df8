// Bodies written by other programs: the rich-text control in its versions, Word, LibreOffice
// and TextEdit (tests/data/rtf/samples, with their origin in MANIFEST.tsv).
#include <gtest/gtest.h>

#include "RtfTestSupport.h"
#include "core/rtf/RtfReader.h"
#include "core/rtf/RtfWriter.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora {
namespace {

// Reads every sample found under the samples folder and requires some visible text from each, so a
// file that the reader takes but turns into nothing fails.
TEST(RtfSamples, EverySampleIsReadWithText) {
  const QStringList files = test::sampleFiles();
  // A lower bound on the count, so a missing or moved data folder cannot let the loop pass with no
  // files.
  ASSERT_GE(files.size(), 31);
  for (const QString& file : files) {
    SCOPED_TRACE(file.toStdString());
    const auto document = RtfReader::read(test::sample(file));
    // Trimmed first, so a document of only blanks and paragraph ends counts as empty.
    EXPECT_FALSE(document->toPlainText().trimmed().isEmpty());
  }
}

// One expectation about a sample; a file may appear several times, each with a different part, for
// checks spread over the document.
struct Expectation {
  const char* file;
  QString part;  // a part of what test::describe shows
};

// Without a name generator at the instantiation, instances are numbered; this printer makes a
// failure name its file.
void PrintTo(const Expectation& e, std::ostream* os) { *os << e.file; }

// Parts are matched by containment, so each string holds one or more whole fragments of the
// description, e.g. an alignment letter, a bracketed font, size and style, and the text, with \n
// or \t where describe puts them.
const Expectation kExpectations[] = {
    {"richedit41-msftedit/001-umlaut-ue-calibri.rtf", u"L:[Calibri 11]Übersicht\n"_s},
    {"richedit41-msftedit/002-table-umlaut.rtf", u"L:[Calibri 11]a\tb\nL:[Calibri 11]c\td\nL:[Calibri 11]ä\të\n"_s},
    // \fcharset238 decodes as Windows-1250; \u8201 is a thin space
    {"richedit41-msftedit/003-czech-fcharset238-u8201.rtf", u"L:[Calibri 11]Článek týdne\n"_s},
    {"richedit41-msftedit/003-czech-fcharset238-u8201.rtf", u"př.\u2009n.\u2009l."_s},
    {"richedit41-msftedit/005-cp1250-arial-ce.rtf", u"[Arial CE 10]zażółć gęślą jaźń\nL:[Arial CE 10]ZAŻÓŁĆ"_s},
    {"richedit41-msftedit/006-surrogates-gothic.rtf", u"L:[Arial 10]𐌲𐌿𐍄𐌹𐍃𐌺\n"_s},
    {"richedit41-msftedit/007-bold-italic-fonts-sizes.rtf",
     u"L:[Calibri 11 i]Test 2 - italic.\nL:[Calibri 11 b]Test 3 - bold.\n"_s},
    {"richedit41-msftedit/007-bold-italic-fonts-sizes.rtf", u"L:[Arial 12]Test 6 - Arial 12.\n"_s},
    // a field keeps its result text with the result's formats
    {"richedit41-msftedit/008-hyperlink-negative-u.rtf",
     u"L:[Calibri 11]From: [Calibri 11 u #0000ff]http://unicode-table.com/en/#private-use-area\n"_s},
    {"richedit41-msftedit/009-multi-charset-unicode.rtf", u"L:[Sylfaen 12]België\tRené Magritte\n"_s},
    {"richedit41-msftedit/009-multi-charset-unicode.rtf", u"L:[SimSun 12]中国\nL:[Calibri 12]Česká republika\n"_s},
    {"richedit41-msftedit/011-five-paragraphs-qc-qr.rtf",
     u"L:[Calibri 11]This [Calibri 22]is[Calibri 11] a [Calibri 11 b]simple [Calibri 11 b u]five "
     u"[Calibri 11 b i u]paragraph [Calibri 11 i]document[Calibri 11].\n"
     u"C:[Calibri 11]This is the [Calibri 11 #004dbb]second [Calibri 11]paragraph with a\u2028line break"_s},
    {"richedit41-msftedit/011-five-paragraphs-qc-qr.rtf", u"R:[Calibri 11]This is the fourth"_s},
    {"richedit41-msftedit/014-deflang1031-cp932-font.rtf", u"L:[MS Gothic 20 b u]バージョンアップ注文書（銀行振込）"_s},
    {"richedit20-v10/020-bullets-numbered-15063.rtf",
     u"L:[Calibri 11]Paragraph\nL list1/-1:[Calibri 11]Bullet\nL list1/-1:[Calibri 11]Bullet 2\n"
     u"L:[Calibri 11]Paragraph 2\nL list2/-4:[Calibri 11]List 1\nL list2/-4:[Calibri 11]List 2\n"_s},
    {"richedit20-v10/021-bullets-fbidis-19041.rtf", u"L list1/-1:[Segoe UI 11.5 #ffffff]C\n"_s},
    {"richedit20-v10/023-emoji-accents-18362.rtf", u"[Calibri 11]Iñtërnâtiônàlizætiøn[Segoe UI Symbol 11]☃💩"_s},
    {"richedit-office/024-turkish-riched20-15.rtf", u"L:[Segoe UI 10]Turkish Encoding.\n"_s},
    // a Shift-JIS font name and text
    {"richedit-office/025-japanese-riched20-5.50.rtf", u"L:[ＭＳ Ｐゴシック 9]お元気ですか？\n"_s},
    {"richedit-nogenerator/026-euro-greek.rtf", u"L:[Tahoma 10]Unicode €Ω\n"_s},
    {"richedit-nogenerator/027-qc-ldblquote-links.rtf", u"C:[Times New Roman 12]2000 Adoption report"_s},
    {"richedit-nogenerator/027-qc-ldblquote-links.rtf", u"program \u201CQuest,\u201D a series"_s},
    {"richedit-nogenerator/029-cp1251-par-first.rtf", u"J:[Calibri 12 b #000000]УХВАЛА\n"_s},
    {"word/030-word2003-french.rtf", u"L:[Times New Roman 12]Test d’indexation Word\n"_s},
    // Word's \ls lists; hidden text stays out
    {"word/031-word2003-table-list-supersub.rtf", u"L list1/-1:[Times New Roman 12]Item 4\nL:"_s},
    {"word/031-word2003-table-list-supersub.rtf", u" text. And a bit of  text. So we’re"_s},
    {"libreoffice/032-lo6-unicode.rtf", u"L:[Liberation Serif 12 #000000]柔道"_s},
    {"textedit/034-textedit-hyperlink.rtf", u"Second one is: github (real)\n"_s},
    {"textedit/035-textedit-super-sub.rtf",
     u"L:[Helvetica 12]Normal[Helvetica 12 sup]super[Helvetica 12 sub]sub[Helvetica 12] and normal once again.\n"_s},
};

class RtfSample : public ::testing::TestWithParam<Expectation> {};

TEST_P(RtfSample, KeepsTextFormatsAlignmentAndBullets) {
  // The file path is relative to the samples folder, as sampleFiles returns them.
  const auto document = RtfReader::read(test::sample(QString::fromUtf8(GetParam().file)));
  const QString described = test::describe(*document);
  // On failure the whole description is printed, so a mismatch can be found without rerunning.
  EXPECT_TRUE(described.contains(GetParam().part)) << described.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Rtf, RtfSample, ::testing::ValuesIn(kExpectations));

// What our writer makes of a foreign body reads back to the same document, and writing that
// again gives the same bytes.
TEST(RtfSamples, RewritingKeepsTheDocumentAndSettles) {
  // Two checks per sample: the writer keeps everything describe shows, and a second write of the
  // reread document gives the same bytes, so writing settles after one round.
  for (const QString& file : test::sampleFiles()) {
    SCOPED_TRACE(file.toStdString());
    const auto original = RtfReader::read(test::sample(file));
    const QByteArray rewritten = RtfWriter::write(*original);
    const auto reread = RtfReader::read(rewritten);
    // Compared by describe, not by bytes, because the foreign original is in another program's RTF
    // dialect.
    EXPECT_EQ(test::describe(*reread), test::describe(*original));
    // Equality of the two writes means the writer's output is a fixed point of read then write.
    EXPECT_EQ(RtfWriter::write(*reread), rewritten);
  }
}

}  // namespace
}  // namespace kalmora
