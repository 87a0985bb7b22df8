/*
 * Checks that the input opens with "{\rtf" after leading whitespace, has RtfParser turn it into
 * paragraphs, then rebuilds the QTextDocument from them inside one edit block. Each paragraph
 * becomes a block carrying its alignment and mark format, with its runs inserted in their own
 * character formats. Consecutive list paragraphs of the same kind are joined into one QTextList.
 * The document is cleared only after parsing has returned, so input refused by the signature check
 * leaves the old content in place.
 */
#include "core/rtf/RtfReader.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextList>

#include "core/platform/errors.h"
#include "core/rtf/RtfParser.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora {
namespace {

using namespace rtf;

// Only space, tab, CR and LF are passed over, and the comparison is byte-exact: "\r\n {\rtf1"
// passes, while "{\RTF1" or any other leading byte does not.
bool startsAsRtf(QByteArrayView rtf) {
  qsizetype start = 0;
  while (start < rtf.size() && (rtf[start] == ' ' || rtf[start] == '\t' || rtf[start] == '\r' || rtf[start] == '\n')) {
    ++start;
  }
  return rtf.sliced(start).startsWith("{\\rtf");
}

// Weight, italic, underline and strike-out are always set, even when off, so a run never keeps
// them from the text before it. Family, colour and vertical alignment are set only when given and
// otherwise fall back to the document default. Size is half-points halved: 24 gives 12.0 points.
QTextCharFormat charFormat(const CharState& state) {
  QTextCharFormat format;
  if (!state.family.isEmpty()) format.setFontFamilies(QStringList{state.family});
  format.setFontPointSize(state.halfPoints / 2.0);
  format.setFontWeight(state.bold ? QFont::Bold : QFont::Normal);
  format.setFontItalic(state.italic);
  format.setFontUnderline(state.underline);
  format.setFontStrikeOut(state.strike);
  if (state.verticalAlign != 0) {
    // Zero leaves the property unset; any positive value means superscript, any negative one
    // subscript.
    format.setVerticalAlignment(state.verticalAlign > 0 ? QTextCharFormat::AlignSuperScript
                                                        : QTextCharFormat::AlignSubScript);
  }
  if (state.color.isValid()) format.setForeground(state.color);
  return format;
}

// Left and Right carry AlignAbsolute so they keep their side in right-to-left text; Left also
// serves as the result after the switch.
Qt::Alignment alignmentOf(Alignment alignment) {
  switch (alignment) {
    case Alignment::Center:
      return Qt::AlignHCenter;
    case Alignment::Right:
      return Qt::AlignRight | Qt::AlignAbsolute;
    case Alignment::Justify:
      return Qt::AlignJustify;
    case Alignment::Left:
      break;
  }
  return Qt::AlignLeft | Qt::AlignAbsolute;
}

// Bullet and None both give a disc; build only asks for a style when the paragraph's kind is not
// None.
QTextListFormat::Style listStyleOf(ListKind kind) {
  switch (kind) {
    case ListKind::Decimal:
      return QTextListFormat::ListDecimal;
    case ListKind::LowerAlpha:
      return QTextListFormat::ListLowerAlpha;
    case ListKind::UpperAlpha:
      return QTextListFormat::ListUpperAlpha;
    case ListKind::LowerRoman:
      return QTextListFormat::ListLowerRoman;
    case ListKind::UpperRoman:
      return QTextListFormat::ListUpperRoman;
    case ListKind::Bullet:
    case ListKind::None:
      break;
  }
  return QTextListFormat::ListDisc;
}

// The first paragraph fills the document's existing first block, and each later one gets a new
// block. `list` and `listKind` hold the list the previous paragraph joined, so that a run of
// paragraphs of one kind shares a single QTextList.
void build(const std::vector<Paragraph>& paragraphs, QTextDocument& document) {
  QTextCursor cursor(&document);
  cursor.beginEditBlock();
  QTextList* list = nullptr;
  ListKind listKind = ListKind::None;
  bool first = true;
  for (const Paragraph& paragraph : paragraphs) {
    if (!first) cursor.insertBlock();
    first = false;
    // A new block takes over the list of the block before it; membership is decided below.
    if (QTextList* inherited = cursor.currentList()) inherited->remove(cursor.block());
    QTextBlockFormat blockFormat;
    blockFormat.setAlignment(alignmentOf(paragraph.alignment));
    // setBlockFormat replaces the whole block format, so alignment is the only block property that
    // is kept.
    cursor.setBlockFormat(blockFormat);
    // Set before the text is inserted; it is what an empty paragraph shows and the format the
    // cursor types with at the block's start.
    cursor.setBlockCharFormat(charFormat(paragraph.mark));
    for (const Run& run : paragraph.runs) cursor.insertText(run.text, charFormat(run.format));
    if (paragraph.list == ListKind::None) {
      list = nullptr;
    } else if (list && listKind == paragraph.list) {
      list->add(cursor.block());
    } else {
      QTextListFormat listFormat;
      listFormat.setStyle(listStyleOf(paragraph.list));
      // createList makes the current block the first item of the new list.
      list = cursor.createList(listFormat);
      listKind = paragraph.list;
    }
  }
  cursor.endEditBlock();
}

}  // namespace

// Sets only document-wide defaults, not any block's format; the blocks that build writes fall back
// to these where charFormat leaves the family or colour unset.
void applyDefaultBodyFormat(QTextDocument& document) {
  QFont font(u"Times New Roman"_s);
  font.setPointSize(12);
  document.setDefaultFont(font);
  QTextOption option = document.defaultTextOption();
  option.setAlignment(Qt::AlignLeft | Qt::AlignAbsolute);
  document.setDefaultTextOption(option);
}

// The order is validate, parse, clear, build; setModified(false) makes the freshly loaded document
// count as unchanged.
void RtfReader::read(QByteArrayView rtf, QTextDocument& document) {
  if (!startsAsRtf(rtf)) {
    throw FormatError(u"Der Text ist kein RTF-Dokument: er beginnt nicht mit \"{\\rtf\"."_s);
  }
  const std::vector<Paragraph> paragraphs = RtfParser::parse(rtf);
  document.clear();
  applyDefaultBodyFormat(document);
  build(paragraphs, document);
  document.setModified(false);
}

std::unique_ptr<QTextDocument> RtfReader::read(QByteArrayView rtf) {
  auto document = std::make_unique<QTextDocument>();
  read(rtf, *document);
  return document;
}

}  // namespace kalmora
