/*
 * Reads RTF bytes into paragraphs of formatted runs in one pass: parse builds a parser, run pulls
 * tokens and dispatches them, and the paragraphs are moved out. A stack of Group states holds each
 * brace level's destination and character format. Body bytes collect in pendingBytes_ and are
 * decoded by the current font's code page when a brace, a control word or a paragraph end calls
 * flushBytes. fonts_ and colors_ fill as their tables are read. Font names are decoded when the
 * font table closes, so the body text after it finds families and code pages.
 */
#include "core/rtf/RtfParser.h"

#include <algorithm>

#include "core/rtf/RtfWords.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora::rtf {
namespace {

// Deeper nesting is no real document; the groups beyond share the deepest state.
constexpr std::size_t kMaxDepth = 1000;

// A toggle word is on without a parameter or with any nonzero one: \b and \b1 turn bold on, \b0
// turns it off.
bool on(const RtfToken& token) { return !token.hasParameter || token.parameter != 0; }

}  // namespace

std::vector<Paragraph> RtfParser::parse(QByteArrayView rtf) {
  RtfParser parser(rtf);
  parser.run();
  return std::move(parser.paragraphs_);
}

void RtfParser::run() {
  // This bottom entry stands for everything outside the braces; groupEnd never pops it, so stack_
  // is never empty for currentFormat and group().
  Group outside;
  outside.destination = Destination::Skip;  // outside the outermost group nothing is text
  stack_.push_back(outside);
  while (!finished_) {
    const RtfToken token = tokens_.next();
    switch (token.kind) {
      case RtfToken::Kind::End:
        finished_ = true;
        break;
      case RtfToken::Kind::GroupStart:
        groupStart();
        break;
      case RtfToken::Kind::GroupEnd:
        groupEnd();
        break;
      case RtfToken::Kind::ControlWord:
        controlWord(token);
        break;
      case RtfToken::Kind::ControlSymbol:
        controlSymbol(token.symbol);
        break;
      case RtfToken::Kind::HexByte:
        // A \'xx byte is handled as one byte of text, so it joins raw 8-bit text in pendingBytes_
        // and is decoded together with it.
        text(QByteArrayView(&token.symbol, 1));
        break;
      case RtfToken::Kind::Text:
        text(token.text);
        break;
    }
  }
  // Pending bytes are decoded first; then an open paragraph with runs is ended, or an empty one
  // when none was ended yet, so the result always holds at least one paragraph.
  flushBytes();
  // A cut-off document keeps what was read; a last paragraph without \par is a paragraph too.
  if (!paragraph_.runs.empty() || paragraphs_.empty()) endParagraph();
}

void RtfParser::groupStart() {
  flushBytes();
  skipRemaining_ = 0;
  // Beyond kMaxDepth only a counter grows; groupEnd takes those braces off the counter before it
  // pops real groups.
  if (stack_.size() >= kMaxDepth) {
    ++overflowDepth_;
    return;
  }
  // The inner group copies the outer state, so destination and format are inherited; only the \*
  // flag starts fresh.
  Group inner = group();
  inner.starred = false;
  // At size 1 only the outside entry is on the stack, so this is the document's first brace, which
  // turns Skip into Body.
  if (stack_.size() == 1) inner.destination = Destination::Body;  // the document's own group
  stack_.push_back(inner);
}

void RtfParser::groupEnd() {
  flushBytes();
  skipRemaining_ = 0;
  if (overflowDepth_ > 0) {
    --overflowDepth_;
    return;
  }
  if (stack_.size() <= 1) return;  // a stray brace outside the document
  const Destination ended = group().destination;
  stack_.pop_back();
  // The font table is finished only when its outermost group closes; each font entry's own group
  // inherits FontTable, so closing that group changes nothing here.
  if (ended == Destination::FontTable && group().destination != Destination::FontTable) finishFontTable();
  // Back at size 1 the document's own group has closed, so run stops reading.
  if (stack_.size() == 1) finished_ = true;  // the document's closing brace: the rest is no RTF
}

void RtfParser::controlWord(const RtfToken& token) {
  const QByteArrayView word = token.text;
  // The \bin parameter is the byte count handed to skipBytes; nothing of those bytes is read as
  // text or words.
  if (word == "bin") {  // binary data is passed over in any destination
    flushBytes();
    tokens_.skipBytes(token.parameter);
    return;
  }
  Group& g = group();
  // After \*, the next word decides the group. pn, listtable and listoverridetable keep their
  // destination only if destinationWord accepts them and the group was not already skipped; any
  // other word makes the whole group Skip.
  if (g.starred) {
    g.starred = false;
    // Of the optional destinations only paragraph numbering and the list tables are read.
    const bool readable = word == "pn" || word == "listtable" || word == "listoverridetable";
    if (g.destination == Destination::Skip || !readable || !destinationWord(word)) g.destination = Destination::Skip;
    return;
  }
  // The table destinations consume every word themselves; only ListText and Body go on to the body
  // handling below.
  switch (g.destination) {
    case Destination::Skip:
      return;
    case Destination::FontTable:
      fontTableWord(word, token);
      return;
    case Destination::ColorTable:
      colorTableWord(word, token.hasParameter ? token.parameter : 0);
      return;
    case Destination::Numbering:
      numberingWord(word, token);
      return;
    case Destination::ListTable:
    case Destination::ListOverrides:
      listTableWord(word, token.hasParameter ? token.parameter : 0);
      return;
    case Destination::ListText:
    case Destination::Body:
      break;
  }
  if (destinationWord(word)) return;
  // Inside \listtext only destination words count, since its other words would reach
  // paragraph-wide state such as alignment or \par.
  if (g.destination == Destination::ListText) return;
  if (word == "u") {
    if (token.hasParameter) unicodeChar(token.parameter);
    return;
  }
  flushBytes();
  skipRemaining_ = 0;
  // Paragraph and document words are tried first, then character format, then named characters; a
  // word none of them knows is ignored.
  if (!bodyWord(word, token) && !characterWord(word, token)) specialCharacterWord(word);
}

bool RtfParser::destinationWord(QByteArrayView word) {
  Destination destination;
  if (word == "fonttbl") {
    destination = Destination::FontTable;
  } else if (word == "colortbl") {
    destination = Destination::ColorTable;
  } else if (word == "listtext") {
    destination = Destination::ListText;
    listText_.clear();
  } else if (word == "pn") {
    destination = Destination::Numbering;
  } else if (word == "listtable") {
    destination = Destination::ListTable;
  } else if (word == "listoverridetable") {
    destination = Destination::ListOverrides;
  } else if (isSkippedDestination(word)) {
    destination = Destination::Skip;
  } else {
    return false;
  }
  // Pending text is decoded while the group still has its old destination, which appendText
  // checks.
  flushBytes();
  group().destination = destination;
  return true;
}

void RtfParser::fontTableWord(QByteArrayView word, const RtfToken& token) {
  // In the font table \fN starts a fresh entry; \fcharset and \cpg apply to that entry and are
  // ignored before the first \f.
  if (word == "u" && token.hasParameter) {
    fontNameChar(token.parameter);
  } else if (word == "f" && token.hasParameter) {
    fontEntry_ = token.parameter;
    fonts_[fontEntry_] = Font{};
  } else if (fontEntry_ >= 0 && word == "fcharset" && token.hasParameter) {
    fonts_[fontEntry_].charset = token.parameter;
  } else if (fontEntry_ >= 0 && word == "cpg" && token.hasParameter) {
    fonts_[fontEntry_].codePage = token.parameter;
  } else if (isSkippedDestination(word)) {
    group().destination = Destination::Skip;
  }
}

void RtfParser::colorTableWord(QByteArrayView word, int value) {
  // Components are clamped to 0..255; e.g. \red300 stores 255.
  value = std::clamp(value, 0, 255);
  if (word == "red") red_ = value;
  if (word == "green") green_ = value;
  if (word == "blue") blue_ = value;
}

void RtfParser::numberingWord(QByteArrayView word, const RtfToken& token) {
  if (word == "pnlvlblt") {
    list_ = ListKind::Bullet;
  } else if (word == "pnlvlbody" || word == "pnlvl" || word == "pnlvlcont") {
    // Once \pnlvlblt has set Bullet, a bare \pnlvlbody keeps it; only a word with a parameter,
    // e.g. \pnlvl1, makes the list decimal.
    if (list_ != ListKind::Bullet || token.hasParameter) list_ = ListKind::Decimal;
  } else if (list_ != ListKind::Bullet) {
    if (word == "pndec" || word == "pncard" || word == "pnord" || word == "pnordt") list_ = ListKind::Decimal;
    if (word == "pnlcltr") list_ = ListKind::LowerAlpha;
    if (word == "pnucltr") list_ = ListKind::UpperAlpha;
    if (word == "pnlcrm") list_ = ListKind::LowerRoman;
    if (word == "pnucrm") list_ = ListKind::UpperRoman;
  }
  // The text before and after the number is not read.
  if (word == "pntxta" || word == "pntxtb") group().destination = Destination::Skip;
}

namespace {

// The list kind of a level's number format (\levelnfc).
ListKind listKindOfFormat(int format) {
  switch (format) {
    case 0:
      return ListKind::Decimal;
    case 1:
      return ListKind::UpperRoman;
    case 2:
      return ListKind::LowerRoman;
    case 3:
      return ListKind::UpperAlpha;
    case 4:
      return ListKind::LowerAlpha;
    case 23:
    case 255:
      return ListKind::Bullet;
    default:
      return ListKind::Decimal;
  }
}

}  // namespace

// The list table names the number format of each list; the override table maps the \ls
// numbers of the paragraphs to the lists. Only the first level counts: lists are not nested here.
void RtfParser::listTableWord(QByteArrayView word, int value) {
  const bool overrides = group().destination == Destination::ListOverrides;
  if (!overrides && word == "list") {
    // Each \list resets the level format; only the first \levelnfc after it is kept, so the first
    // level decides the kind.
    listLevelFormat_ = -1;
  } else if (!overrides && (word == "levelnfc" || word == "levelnfcn")) {
    if (listLevelFormat_ < 0) listLevelFormat_ = value;
  } else if (!overrides && word == "listid") {
    // The kind is stored under the id with the format seen so far, or format 0 (Decimal) when none
    // was seen.
    listKinds_[value] = listKindOfFormat(std::max(listLevelFormat_, 0));
  } else if (overrides && word == "listid") {
    overrideListId_ = value;
  } else if (overrides && word == "ls") {
    // An override whose \listid is unknown gives its \ls no kind; bodyWord then judges by the
    // \listtext.
    const auto found = listKinds_.find(overrideListId_);
    if (found != listKinds_.end()) overrideKinds_[value] = found->second;
  }
}

// Paragraph structure, paragraph properties and the document's settings.
bool RtfParser::bodyWord(QByteArrayView word, const RtfToken& token) {
  const int value = token.hasParameter ? token.parameter : 0;
  if (word == "par" || word == "page" || word == "row" || word == "nestrow") {
    // \page, \row and \nestrow end a paragraph as \par does; \cell below only marks a tab for the
    // next text, so a table row becomes one paragraph.
    endParagraph();
  } else if (word == "line") {
    appendText(QString(QChar::LineSeparator));
  } else if (word == "tab") {
    appendText(u"\t"_s);
  } else if (word == "cell" || word == "nestcell") {
    pendingCell_ = true;
  } else if (word == "pard") {
    // \pard resets alignment and list only; the character format stays with the group.
    alignment_ = Alignment::Left;
    list_ = ListKind::None;
  } else if (word == "ql") {
    alignment_ = Alignment::Left;
  } else if (word == "qc") {
    alignment_ = Alignment::Center;
  } else if (word == "qr") {
    alignment_ = Alignment::Right;
  } else if (word == "qj" || word == "qd") {
    alignment_ = Alignment::Justify;
  } else if (word == "ls") {
    // The \ls form of newer writers: the list table tells the kind; without one the
    // \listtext before the word shows a number or a bullet.
    const auto found = overrideKinds_.find(value);
    // Any digit in the gathered \listtext bytes means a numbered list; e.g. "1." gives Decimal, a
    // lone bullet glyph gives Bullet.
    const bool numbered = std::any_of(listText_.begin(), listText_.end(), [](char c) { return c >= '0' && c <= '9'; });
    list_ = found != overrideKinds_.end() ? found->second : numbered ? ListKind::Decimal : ListKind::Bullet;
  } else if (word == "deff") {
    defaultFont_ = value;
  } else if (word == "ansicpg" && value > 0) {
    documentCodePage_ = value;
  } else if (word == "mac") {
    documentCodePage_ = 10000;
  } else if (word == "pc") {
    documentCodePage_ = 437;
  } else if (word == "pca") {
    documentCodePage_ = 850;
  } else {
    return false;
  }
  return true;
}

bool RtfParser::characterWord(QByteArrayView word, const RtfToken& token) {
  Group& g = group();
  const int value = token.hasParameter ? token.parameter : 0;
  if (word == "plain") {
    // \plain resets the group's character state, but unicodeSkip and the destination stay.
    g.font = -1;
    g.halfPoints = 24;
    g.bold = g.italic = g.underline = g.strike = g.hidden = false;
    g.verticalAlign = 0;
    g.color = 0;
  } else if (word == "b") {
    g.bold = on(token);
  } else if (word == "i") {
    g.italic = on(token);
  } else if (word == "strike" || word == "striked") {
    g.strike = on(token);
  } else if (word == "ulnone") {
    g.underline = false;
  } else if (isUnderlineWord(word)) {
    g.underline = on(token);
  } else if (word == "v") {
    g.hidden = on(token);
  } else if (word == "super") {
    g.verticalAlign = 1;
  } else if (word == "sub") {
    g.verticalAlign = -1;
  } else if (word == "nosupersub") {
    g.verticalAlign = 0;
  } else if (word == "f" && token.hasParameter) {
    g.font = value;
  } else if (word == "fs") {
    // \fs0, a negative value or a missing parameter gives 24 half-points; larger values are capped
    // at 3276.
    g.halfPoints = value > 0 ? std::min(value, 3276) : 24;
  } else if (word == "cf") {
    g.color = value;
  } else if (word == "uc") {
    g.unicodeSkip = std::clamp(value, 0, 16);
  } else {
    return false;
  }
  return true;
}

bool RtfParser::specialCharacterWord(QByteArrayView word) {
  const char16_t ch = namedCharacter(word);
  if (ch) appendText(QString(QChar(ch)));
  return ch != 0;
}

void RtfParser::controlSymbol(char symbol) {
  Group& g = group();
  // \* marks only the next control word, which controlWord reads and then clears the flag.
  if (symbol == '*') {
    flushBytes();
    g.starred = true;
    return;
  }
  if (symbol == '\\' || symbol == '{' || symbol == '}') {
    text(QByteArrayView(&symbol, 1));
    return;
  }
  // Other control symbols count only in the body; elsewhere they are dropped without ending the
  // byte run.
  if (g.destination != Destination::Body) return;
  flushBytes();
  skipRemaining_ = 0;
  if (symbol == '~') appendText(QString(QChar(0x00A0)));
  if (symbol == '_') appendText(QString(QChar(0x2011)));
  // \- (optional hyphen), \: and \| (index and formula marks) leave no text.
}

void RtfParser::text(QByteArrayView bytes) {
  if (skipRemaining_ > 0) {  // the fallback of a \u character
    const qsizetype skipped = std::min<qsizetype>(skipRemaining_, bytes.size());
    skipRemaining_ -= static_cast<int>(skipped);
    bytes = bytes.sliced(skipped);
  }
  if (bytes.isEmpty()) return;
  switch (group().destination) {
    case Destination::Body:
      pendingBytes_.append(bytes);
      break;
    case Destination::ListText:
      listText_.append(bytes);
      break;
    case Destination::FontTable: {
      if (fontEntry_ < 0) break;
      Font& font = fonts_[fontEntry_];
      if (font.nameDone) break;
      // A font name ends at ';'; nameDone makes later bytes of the same entry count for nothing.
      const qsizetype end = bytes.indexOf(';');
      font.nameBytes.append(end < 0 ? bytes : bytes.first(end));
      font.nameDone = end >= 0;
      break;
    }
    case Destination::ColorTable:
      // Each ';' closes one colour entry from the components seen since the last one, and a
      // missing component counts as 0; e.g. "\red255;" gives (255, 0, 0).
      for (char c : bytes) {
        if (c != ';') continue;
        // An entry without components is the automatic colour.
        colors_.push_back(red_ < 0 && green_ < 0 && blue_ < 0
                              ? QColor()
                              : QColor(std::max(red_, 0), std::max(green_, 0), std::max(blue_, 0)));
        // -1 marks each component as not yet given for the next entry.
        red_ = green_ = blue_ = -1;
      }
      break;
    case Destination::Skip:
    case Destination::Numbering:
    case Destination::ListTable:
    case Destination::ListOverrides:
      break;
  }
}

void RtfParser::unicodeChar(int value) {
  flushBytes();
  if (value < 0) value += 0x10000;  // RTF writes code units above 32767 as negative numbers
  if (value >= 0 && value <= 0xFFFF) {
    appendText(QString(QChar(char16_t(value))));
  } else if (value <= 0x10FFFF) {
    const char32_t codePoint = char32_t(value);
    appendText(QString::fromUcs4(&codePoint, 1));
  }
  // The skip starts after the character is added, so its fallback bytes that follow are not shown.
  skipRemaining_ = group().unicodeSkip;
}

void RtfParser::flushBytes() {
  if (pendingBytes_.isEmpty()) return;
  // The code page is that of the group's font, or of the \deff font, else the document's; a font
  // resolved to kSymbol gets the Symbol tables.
  const Font* font = fontOf(group().font);
  const int codePage = font ? font->resolvedCodePage : documentCodePage_;
  QString decoded = decoderFor(codePage).decode(pendingBytes_);
  pendingBytes_.clear();
  appendText(std::move(decoded));
}

void RtfParser::appendText(QString text) {
  const Group& g = group();
  // Text outside the body and text under \v are dropped only here, after decoding.
  if (g.destination != Destination::Body || g.hidden) return;
  // Control characters are no text of a paragraph; line ends in the text are formatting.
  text.removeIf([](QChar c) { return (c.unicode() < 0x20 && c != u'\t') || c == QChar::ParagraphSeparator; });
  if (text.isEmpty()) return;
  // A \cell becomes a leading tab of the next text; endParagraph clears a \cell that no text
  // followed.
  if (pendingCell_) {
    pendingCell_ = false;
    text.prepend(u'\t');
  }
  const CharState format = currentFormat();
  // Consecutive text of equal CharState (all fields compared) merges into one run, so many small
  // flushes still give one run.
  if (!paragraph_.runs.empty() && paragraph_.runs.back().format == format) {
    paragraph_.runs.back().text += text;
  } else {
    paragraph_.runs.push_back(Run{std::move(text), format});
  }
}

void RtfParser::endParagraph() {
  flushBytes();
  pendingCell_ = false;
  paragraph_.alignment = alignment_;
  paragraph_.list = list_;
  paragraph_.mark = currentFormat();
  paragraphs_.push_back(std::move(paragraph_));
  // Alignment and list stay in effect for the next paragraph until \pard or another word changes
  // them.
  paragraph_ = Paragraph{};
}

// A font name written as \uN (a name outside the code page).
void RtfParser::fontNameChar(int value) {
  if (fontEntry_ < 0) return;
  Font& font = fonts_[fontEntry_];
  if (font.nameDone) return;
  decodeFontName(font);
  if (value < 0) value += 0x10000;
  if (value > 0 && value <= 0xFFFF) font.name += QChar(char16_t(value));
  skipRemaining_ = group().unicodeSkip;
}

// Names are bytes of the font's own code page (a Japanese font's name is Shift-JIS).
void RtfParser::decodeFontName(Font& font) {
  // \cpg wins over \fcharset, and a font with neither uses the document's page; e.g. \fcharset128
  // gives 932, \cpg1251 gives 1251 whatever the charset.
  font.resolvedCodePage =
      font.codePage > 0 ? font.codePage
                        : (font.charset < 0 ? documentCodePage_ : codePageOfCharset(font.charset, documentCodePage_));
  if (font.nameBytes.isEmpty()) return;
  // A Symbol font's name is ordinary text, so it is decoded with the document's page, not the
  // Symbol tables.
  const int nameCodePage = font.resolvedCodePage == codepage::kSymbol ? documentCodePage_ : font.resolvedCodePage;
  font.name += decoderFor(nameCodePage).decode(font.nameBytes);
  font.nameBytes.clear();
}

void RtfParser::finishFontTable() {
  for (auto& [number, font] : fonts_) {
    decodeFontName(font);
    font.family = font.name.trimmed();
  }
}

const RtfParser::Font* RtfParser::fontOf(int number) const {
  // A negative or unknown font number falls back to the \deff font; null when that is missing too.
  auto found = fonts_.find(number < 0 ? defaultFont_ : number);
  if (found == fonts_.end()) found = fonts_.find(defaultFont_);
  return found == fonts_.end() ? nullptr : &found->second;
}

CharState RtfParser::currentFormat() const {
  const Group& g = stack_.back();
  CharState format;
  if (const Font* font = fontOf(g.font)) format.family = font->family;
  format.halfPoints = g.halfPoints;
  format.bold = g.bold;
  format.italic = g.italic;
  format.underline = g.underline;
  format.strike = g.strike;
  format.verticalAlign = g.verticalAlign;
  // e.g. with the table ";\red255;", \cf1 gives red and \cf0 gives entry 0, the invalid automatic
  // colour; an index past the table leaves the colour automatic.
  if (g.color > 0 && std::size_t(g.color) < colors_.size()) format.color = colors_[g.color];
  // Index 0 is the automatic colour only when the table begins with ";"; a table that begins
  // with a colour makes \cf0 that colour.
  if (g.color == 0 && !colors_.empty()) format.color = colors_[0];
  return format;
}

ByteDecoder& RtfParser::decoderFor(int codePage) {
  auto found = decoders_.find(codePage);
  // One decoder per code page is made on first use and reused for every later run.
  if (found == decoders_.end()) found = decoders_.emplace(codePage, ByteDecoder(codePage)).first;
  return found->second;
}

}  // namespace kalmora::rtf
