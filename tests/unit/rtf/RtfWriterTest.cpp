/*
 * Tests RtfWriter by building documents with Body, a QTextDocument with a cursor driven as the
 * editor would drive it, and comparing the written bytes with literal RTF. The same cases then
 * read that literal RTF with RtfReader and require that writing the result gives the bytes again
 * and that test::describe matches the built document. So each case pins down the writer's output
 * and the round trip through the reader at once.
 */
#include <gtest/gtest.h>

#include "RtfTestSupport.h"
#include "core/rtf/RtfReader.h"
#include "core/rtf/RtfWriter.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora {
namespace {

// A body built the way the editor's commands build it: text with a format, new paragraphs,
// alignment and bullets on the current paragraph.
class Body {
 public:
  // Every case starts from the default body format, which is why each expected header has Times
  // New Roman as \f0 and \fs24, that is 24 half-points or 12 points.
  Body() { applyDefaultBodyFormat(document); }

  // An empty format leaves the inserted text without properties of its own, so it takes the body
  // default.
  Body& text(const QString& text, const QTextCharFormat& format = {}) {
    cursor_.insertText(text, format);
    return *this;
  }
  Body& paragraph() {
    // Empty block and character formats: the new paragraph starts unaligned, outside any list and
    // without the previous text's font, as EmptyParagraphsKeepTheirFormat shows with \f1\fs24
    // after Arial 14.
    cursor_.insertBlock(QTextBlockFormat(), QTextCharFormat());
    return *this;
  }
  Body& align(Qt::Alignment alignment) {
    QTextBlockFormat format;
    format.setAlignment(alignment);
    // Merging sets only the alignment, so a list the paragraph belongs to is kept.
    cursor_.mergeBlockFormat(format);
    return *this;
  }
  // Adds the current paragraph to the previous paragraph's list, or starts a disc list;
  // consecutive bullets therefore share one list, written as \pn once and then only \pntext.
  Body& bullet() {
    const QTextBlock previous = cursor_.block().previous();
    if (previous.isValid() && previous.textList()) {
      previous.textList()->add(cursor_.block());
    } else {
      cursor_.createList(QTextListFormat::ListDisc);
    }
    return *this;
  }

  QTextDocument document;

 private:
  // Declared after document, so document is built before the cursor takes its address.
  QTextCursor cursor_{&document};
};

QTextCharFormat bold() {
  QTextCharFormat f;
  f.setFontWeight(QFont::Bold);
  return f;
}
QTextCharFormat italic() {
  QTextCharFormat f;
  f.setFontItalic(true);
  return f;
}
QTextCharFormat underline() {
  QTextCharFormat f;
  f.setFontUnderline(true);
  return f;
}
QTextCharFormat strike() {
  QTextCharFormat f;
  f.setFontStrikeOut(true);
  return f;
}
QTextCharFormat color(QColor c) {
  QTextCharFormat f;
  f.setForeground(c);
  return f;
}
QTextCharFormat font(const QString& family, qreal points) {
  QTextCharFormat f;
  f.setFontFamilies({family});
  f.setFontPointSize(points);
  return f;
}

// Left open after the first font entry so that a case can append more fonts before closing the
// table with a brace.
const QByteArray kHeader =
    "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1031{\\fonttbl{\\f0\\fnil\\fcharset0 Times New Roman;}";

struct Case {
  const char* name;
  // Builds the body through the chained Body calls; the expected bytes follow in rtf.
  std::function<void(Body&)> build;
  QByteArray rtf;
};

const Case kCases[] = {
    {"EmptyBody", [](Body&) {}, kHeader + "}\r\n\\viewkind4\\uc1\\pard\\f0\\fs24\\par\r\n}"},
    {"Characters", [](Body& b) { b.text(u"Grüße € „x“ ‘y’ ł 😀 {a}\\ \tb"_s); },
     kHeader + "}\r\n\\viewkind4\\uc1\\pard\\f0\\fs24 Gr\\'fc\\'dfe \\'80 \\'84x\\ldblquote  \\lquote y\\rquote  "
               "\\u322? \\u-10179?\\u-8704? \\{a\\}\\\\ \\tab b\\par\r\n}"},
    {"LineBreakInAParagraph", [](Body& b) { b.text(u"eins"_s + QChar(QChar::LineSeparator) + u"zwei"_s); },
     kHeader + "}\r\n\\viewkind4\\uc1\\pard\\f0\\fs24 eins\\line zwei\\par\r\n}"},
    {"CharacterFormats",
     [](Body& b) {
       b.text(u"a "_s).text(u"fett"_s, bold()).text(u" "_s).text(u"kursiv"_s, italic()).text(u" "_s);
       b.text(u"unter"_s, underline()).text(u" "_s).text(u"durch"_s, strike()).text(u" "_s);
       b.text(u"rot"_s, color(Qt::red)).text(u" "_s).text(u"Arial"_s, font(u"Arial"_s, 10));
     },
     kHeader + "{\\f1\\fnil\\fcharset0 Arial;}}\r\n{\\colortbl ;\\red255\\green0\\blue0;}\r\n"
               "\\viewkind4\\uc1\\pard\\f0\\fs24 a \\b fett\\b0  \\i kursiv\\i0  \\ul unter\\ulnone  \\strike "
               "durch\\strike0  \\cf1 rot\\cf0  \\f1\\fs20 Arial\\par\r\n}"},
    {"ChosenBlackIsAColourOfItsOwn",
     [](Body& b) { b.text(u"auto "_s).text(u"schwarz"_s, color(Qt::black)).paragraph().text(u"x"_s, color(Qt::blue)); },
     kHeader + "}\r\n{\\colortbl ;\\red0\\green0\\blue0;\\red0\\green0\\blue255;}\r\n"
               "\\viewkind4\\uc1\\pard\\f0\\fs24 auto \\cf1 schwarz\\par\r\n\\cf2 x\\par\r\n}"},
    {"AlignmentIsWrittenWhereItChanges",
     [](Body& b) {
       // Alignment is written with \pard only where it changes: the second centred paragraph has
       // none.
       b.text(u"Links"_s).paragraph().align(Qt::AlignHCenter).text(u"Mitte 1"_s);
       b.paragraph().align(Qt::AlignHCenter).text(u"Mitte 2"_s);
       b.paragraph().align(Qt::AlignRight).text(u"Rechts"_s).paragraph().text(u"Links"_s);
     },
     kHeader + "}\r\n\\viewkind4\\uc1\\pard\\f0\\fs24 Links\\par\r\n\\pard\\qc Mitte 1\\par\r\nMitte 2\\par\r\n"
               "\\pard\\qr Rechts\\par\r\n\\pard Links\\par\r\n}"},
    {"BulletsAsTheControlWritesThem",
     [](Body& b) {
       // Eins starts a new list; Zwei joins it through bullet, so it gets only \pntext.
       b.text(u"Liste:"_s).paragraph().bullet().text(u"Eins"_s).paragraph().bullet().text(u"Zwei"_s);
       b.paragraph().text(u"Ende"_s);
     },
     kHeader + "{\\f1\\fnil\\fcharset2 Symbol;}}\r\n\\viewkind4\\uc1\\pard\\f0\\fs24 Liste:\\par\r\n"
               "\\pard{\\pntext\\f1\\'B7\\tab}{\\*\\pn\\pnlvlblt\\pnf1\\pnindent0{\\pntxtb\\'B7}}Eins\\par\r\n"
               "{\\pntext\\f1\\'B7\\tab}Zwei\\par\r\n\\pard Ende\\par\r\n}"},
    {"CentredBulletFirst", [](Body& b) { b.bullet().align(Qt::AlignHCenter).text(u"Punkt"_s, bold()); },
     kHeader + "{\\f1\\fnil\\fcharset2 Symbol;}}\r\n\\viewkind4\\uc1\\pard{\\pntext\\f1\\'B7\\tab}"
               "{\\*\\pn\\pnlvlblt\\pnf1\\pnindent0{\\pntxtb\\'B7}}\\qc\\b\\f0\\fs24 Punkt\\par\r\n}"},
    // The Symbol font's bytes mean Greek letters and signs: α is written as "a"; a Latin "a"
    // typed in that font keeps its code.
    {"TextInTheSymbolFont", [](Body& b) { b.text(u"x "_s).text(u"αβ+a•"_s, font(u"Symbol"_s, 12)); },
     kHeader + "{\\f1\\fnil\\fcharset2 Symbol;}}\r\n\\viewkind4\\uc1\\pard\\f0\\fs24 x \\f1 ab+\\u97?\\'b7\\par\r\n}"},
    {"EmptyParagraphsKeepTheirFormat",
     [](Body& b) { b.text(u"a"_s, font(u"Arial"_s, 14)).paragraph().paragraph().text(u"b"_s); },
     "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1031{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}"
     "{\\f1\\fnil\\fcharset0 Times New Roman;}}\r\n\\viewkind4\\uc1\\pard\\f0\\fs28 a\\par\r\n"
     "\\f1\\fs24\\par\r\nb\\par\r\n}"},
};

// Prints only the case name in failures, keeping the std::function and the bytes out of the
// output.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class RtfWriterCase : public ::testing::TestWithParam<Case> {};

TEST_P(RtfWriterCase, WritesTheShapeOfTheRichTextControl) {
  Body body;
  GetParam().build(body);
  // Compared byte for byte, so any change in the writer's spacing, order of control words or line
  // ends fails here.
  EXPECT_EQ(RtfWriter::write(body.document), GetParam().rtf);
}

// Our own RTF comes back byte for byte, and reading it gives the document that was written.
TEST_P(RtfWriterCase, OwnRtfReadsBackToTheSameDocumentAndBytes) {
  Body body;
  GetParam().build(body);
  // Reads the expected RTF rather than the writer's output, so the reader is checked even when the
  // writer test fails.
  const auto read = RtfReader::read(GetParam().rtf);
  EXPECT_EQ(RtfWriter::write(*read), GetParam().rtf);
  // describe of the reread document must match the built body, so reading restores what the editor
  // built.
  EXPECT_EQ(test::describe(*read), test::describe(body.document));
}

// Both TEST_P tests run over every case, named by Case::name.
INSTANTIATE_TEST_SUITE_P(Rtf, RtfWriterCase, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kalmora
