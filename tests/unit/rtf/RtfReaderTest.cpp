/*
 * Tests RtfReader on small RTF strings written by hand. Each Case pairs an input with the text
 * test::describe gives for the document read from it, and runs as one instance of a parameterized
 * suite named after the case. Further tests check that input which is not RTF is refused with a
 * FormatError, that reading into an existing QTextDocument replaces its content, sets the default
 * font and leaves it unmodified, and that very deep group nesting is read without running out of
 * stack.
 */
#include <gtest/gtest.h>

#include "RtfTestSupport.h"
#include "core/platform/errors.h"
#include "core/rtf/RtfReader.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora {
namespace {

// One reader case; name also becomes the gtest instance name, so it must be unique and contain
// only letters, digits or underscores.
struct Case {
  const char* name;
  QByteArray rtf;
  QString expected;  // as test::describe shows it
};

// gtest prints a parameter through PrintTo; printing only the name keeps failure output short
// instead of dumping the RTF bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

const Case kCases[] = {
    {"EscapesAndSpecialCharacters",
     R"({\rtf1\ansi\deff0{\fonttbl{\f0 Arial;}}\f0\fs20 a\{b\}c\\d\~e\tab f\line g\emdash\_h\-i\par})",
     u"L:[Arial 10]a{b}c\\d\u00A0e\tf\u2028g\u2014\u2011hi\n"_s},
    {"UnicodeWithFallbackSkipping", R"({\rtf1 x\uc2\u8364\'80\'80y{\uc0\u8364 z}\u8364?wv\u-10179?\u-8704?\par})",
     u"L:[Times New Roman 12]x€y€z€v😀\n"_s},
    {"CodePagesOfDocumentAndFonts",
     R"({\rtf1\ansi\ansicpg1250\deff0{\fonttbl{\f0\fnil Arial;}{\f1\fnil\fcharset204 Arial;}{\f2\fnil\fcharset161 Arial;})"
     R"({\f3\fnil\fcharset2 Symbol;}{\f4\fnil\fcharset128 \'82\'6c\'82\'72 Gothic;}}\f0\'9a\f1\'e4\f2\'d9\f3 a\'b7)"
     R"(\f4\'82\'a8\'8c\'b3\par})",
     u"L:[Arial 12]šдΩ[Symbol 12]α•[ＭＳ Gothic 12]お元\n"_s},
    {"DestinationsThatAreNoText",
     R"({\rtf1{\info{\title Titel}}{\stylesheet{\s0 Normal;}}{\*\generator Hand;}{\*\unbekannt x}A)"
     R"({\pict\pngblip\bin4 }}}}}B{\field{\*\fldinst HYPERLINK "http://x"}{\fldrslt Link}}C)"
     R"({\header Kopf}{\footnote Fuss}{\object{\*\objdata 01}{\result Erg}}D{\v versteckt}E\par})",
     u"L:[Times New Roman 12]ABLinkCDE\n"_s},
    {"GroupsRestoreFormatsAndPardPlainReset", R"({\rtf1\qc{\b fett}normal\par \b\i x\plain y\par\pard z\par})",
     u"C:[Times New Roman 12 b]fett[Times New Roman 12]normal\n"
     u"C:[Times New Roman 12 b i]x[Times New Roman 12]y\nL:[Times New Roman 12]z\n"_s},
    {"AlignmentOfTheParagraphIsWhatHoldsAtItsEnd",
     R"({\rtf1\pard links\par\pard\qr rechts\par mitte\qc\par\qj block\par\ql\par})",
     u"L:[Times New Roman 12]links\nR:[Times New Roman 12]rechts\nC:[Times New Roman 12]mitte\n"
     u"J:[Times New Roman 12]block\nL:[Times New Roman 12]\n"_s},
    {"SizesUnderlinesAndScripts",
     R"({\rtf1\fs21 a\fs0 b\uldb c\ulnone d\ul0 e\ulw f\ul0\strike g\strike0\super h\sub i\nosupersub j\par})",
     u"L:[Times New Roman 10.5]a[Times New Roman 12]b[Times New Roman 12 u]c[Times New Roman 12]de"
     u"[Times New Roman 12 u]f[Times New Roman 12 s]g[Times New Roman 12 sup]h[Times New Roman 12 sub]i"
     u"[Times New Roman 12]j\n"_s},
    {"ColourTableBeginningWithTheAutomaticColour",
     R"({\rtf1{\colortbl;\red255\green0\blue0;}\cf1 rot\cf0 auto\cf9 auto\par})",
     u"L:[Times New Roman 12 #ff0000]rot[Times New Roman 12]autoauto\n"_s},
    {"ColourTableBeginningWithAColour",
     R"({\rtf1{\colortbl\red0\green128\blue0;\red0\green0\blue255;}gruen\cf1 blau\par})",
     u"L:[Times New Roman 12 #008000]gruen[Times New Roman 12 #0000ff]blau\n"_s},
    {"BulletsAndNumbersInBothForms",
     R"({\rtf1{\fonttbl{\f0 Arial;}{\f1\fcharset2 Symbol;}}\pard{\pntext\f1\'B7\tab})"
     R"({\*\pn\pnlvlblt\pnf1\pnindent0{\pntxtb\'B7}}\f0 A\par{\pntext\f1\'B7\tab}B\par\pard C\par)"
     R"({\pntext 1.\tab}{\*\pn\pnlvlbody\pndec{\pntxta.}}D\par\pard{\listtext\pard\plain\f1\'b7\tab}\ls1 E\par)"
     R"(\pard{\listtext 2.\tab}\ls2\f0 F\par})",
     u"L list1/-1:[Arial 12]A\nL list1/-1:[Arial 12]B\nL:[Arial 12]C\nL list2/-4:[Arial 12]D\n"
     u"L list3/-1:[Arial 12]E\nL list4/-4:[Arial 12]F\n"_s},
    // Word's list table decides over the \listtext: "a)" is a lettered list, not a bullet.
    {"ListKindsFromTheListTable",
     R"({\rtf1{\*\listtable{\list\listtemplateid5{\listlevel\levelnfc4\levelnfcn4{\leveltext\'02\'00);}})"
     R"({\listlevel\levelnfc0}\listid7}{\list{\listlevel\levelnfc23{\leveltext\'01\u-3913 ?;}\f3}\listid8}})"
     R"({\*\listoverridetable{\listoverride\listid8\listoverridecount0\ls1}{\listoverride\listid7\ls2}})"
     R"(\pard{\listtext a)\tab}\ls2 A\par\pard{\listtext\'b7\tab}\ls1 B\par\pard{\listtext 1.\tab}\ls9 C\par})",
     u"L list1/-5:[Times New Roman 12]A\nL list2/-1:[Times New Roman 12]B\nL list3/-4:[Times New Roman 12]C\n"_s},
    {"TableRowsBecomeParagraphsWithTabs",
     R"({\rtf1\trowd\cellx100\cellx200\pard\intbl a\cell b\cell\row\trowd\pard\intbl\cell d\cell\row})",
     u"L:[Times New Roman 12]a\tb\nL:[Times New Roman 12]\td\n"_s},
    {"BackslashBeforeALineEndIsAParagraph", "{\\rtf1 a\\\nb\\\r\nc}",
     u"L:[Times New Roman 12]a\nL:[Times New Roman 12]b\nL:[Times New Roman 12]c\n"_s},
    {"NothingAfterTheClosingBrace", QByteArray("{\\rtf1 a\\par}\r\n\0junk{\\b x}", 26), u"L:[Times New Roman 12]a\n"_s},
    {"CutOffInputKeepsWhatWasRead", R"({\rtf1{\fonttbl{\f0 Arial;}}\f0 Hallo \b Wel)",
     u"L:[Arial 12]Hallo [Arial 12 b]Wel\n"_s},
    {"CutOffInAFontTable", R"({\rtf1{\fonttbl{\f0 Ari)", u"L:[Times New Roman 12]\n"_s},
    {"CutOffInAnEscape", R"({\rtf1 ab\')", u"L:[Times New Roman 12]ab\n"_s},
};

// Empty fixture; it only binds Case as the parameter type for TEST_P.
class RtfReaderCase : public ::testing::TestWithParam<Case> {};

TEST_P(RtfReaderCase, ReadsTextAndFormats) {
  // Uses the overload that returns a new document.
  const auto document = RtfReader::read(GetParam().rtf);
  EXPECT_EQ(test::describe(*document), GetParam().expected);
}

// The name generator turns Case::name into the instance name, which is why the names carry no
// spaces.
INSTANTIATE_TEST_SUITE_P(Rtf, RtfReaderCase, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Refused inputs: empty, plain text, a cut-off header, a header after other text and a header
// after a UTF-8 byte order mark; leading whitespace alone is accepted, as the next test shows.
TEST(RtfReader, RefusesInputThatIsNoRtf) {
  for (const QByteArray& input : {QByteArray(), QByteArray("Hallo"), QByteArray("{\\rt"), QByteArray("<html>{\\rtf1}"),
                                  QByteArray("\xef\xbb\xbf{\\rtf1 a}")}) {
    try {
      RtfReader::read(input);
      // ADD_FAILURE records the failure but lets the loop go on with the remaining inputs.
      ADD_FAILURE() << "accepted: " << input.toStdString();
    } catch (const FormatError& e) {
      // Only the start of the message is fixed, so the reader may add detail after it.
      EXPECT_TRUE(e.message().startsWith(u"Der Text ist kein RTF-Dokument"_s)) << e.message().toStdString();
    }
  }
}

TEST(RtfReader, ReplacesTheDocumentAndSetsTheDefaultFormat) {
  QTextDocument document;
  document.setPlainText(u"alt\nalt"_s);
  // The overload that fills a given document must clear the old two lines, not append to them.
  RtfReader::read("  \r\n{\\rtf1 neu}", document);
  EXPECT_EQ(document.toPlainText(), u"neu"_s);
  EXPECT_EQ(document.defaultFont().family(), u"Times New Roman"_s);
  EXPECT_EQ(document.defaultFont().pointSize(), 12);
  // A freshly read body must not count as an edit of the user's.
  EXPECT_FALSE(document.isModified());
}

TEST(RtfReader, DeepNestingIsReadWithoutExhaustingTheStack) {
  QByteArray rtf = "{\\rtf1 a";
  // 200000 opening braces, \b x in the innermost group, then 200000 closing ones; the group ends
  // restore plain format before the final b.
  rtf += QByteArray(200000, '{') + "\\b x" + QByteArray(200000, '}') + "b}";
  const auto document = RtfReader::read(rtf);
  // Only the plain text is compared, so the expectation is that every character survives the
  // nesting, whatever its formats.
  EXPECT_EQ(document->toPlainText(), u"axb"_s);
}

}  // namespace
}  // namespace kalmora
