// The control words the converter understands, in the header (font and colour tables) and in
// the body, and the mapping of fonts, sizes and characters.
#include <algorithm>
#include <optional>

#include "core/platform/Cp1252.h"
#include "core/rtf2html/HtmlEntities.h"
#include "core/rtf2html/RtfHtmlState.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora {
namespace {

// A control word split into its letters and its number part ("fs24" → "fs", "24").
struct Word {
  // The letters before the first digit or minus sign.
  QStringView name;
  // The rest, starting at that digit or minus: "-3912" for "u-3912", empty for "pard".
  QStringView parameter;

  explicit Word(QStringView token) {
    qsizetype split = 0;
    while (split < token.size() && !token[split].isDigit() && token[split] != u'-') ++split;
    name = token.first(split);
    parameter = token.sliced(split);
  }
  // Empty when the word has no number or the rest is not an integer. For example, "b" gives no
  // value.
  std::optional<int> number() const {
    bool ok = false;
    const int value = parameter.toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
  }
};

// Writes a colour component as uppercase hex padded to two digits: 255 gives "FF" and 5 gives
// "05". A missing number gives "00".
QString hexComponent(std::optional<int> value) {
  if (!value) return u"00"_s;
  return QString::number(*value, 16).toUpper().rightJustified(2, u'0');
}

}  // namespace

// Requires owner and its state_ to be set, as rtfToHtml does. The opened FONT is counted in the
// owner's state and is closed only by closingTags at the end. For example, at size 2, 12 points
// maps to 3, writes "<FONT SIZE=3>" and increments openFont; a second 12 writes nothing.
QString FontInfo::setFontSize(int points) {
  const int size = owner->mapFontSize(points);
  if (size == htmlSize) return {};
  htmlSize = size;
  ++owner->state_->openFont;
  return u"<FONT SIZE=%1>"_s.arg(size);
}

// Buckets points into HTML sizes 1 to 6. Negative values and anything above 27 fall through to 7.
// For example, 10 gives 2, 24 gives 6 and 30 gives 7.
int RtfHtml::mapFontSize(int points) {
  int size = 7;
  if (points >= 0 && points <= 8)
    size = 1;
  else if (points >= 9 && points <= 10)
    size = 2;
  else if (points >= 11 && points <= 12)
    size = 3;
  else if (points >= 13 && points <= 14)
    size = 4;
  else if (points >= 15 && points <= 18)
    size = 5;
  else if (points >= 19 && points <= 27)
    size = 6;
  return size;
}

QString RtfHtml::mapFontName(int fontNumber) {
  const State& s = *state_;
  // An empty entry counts as missing.
  QString name = fontNumber >= 0 && fontNumber < s.fonts.size() ? s.fonts[fontNumber] : QString();
  // This fallback is also used for numbers outside the table.
  if (name.isEmpty()) name = u"Arial,Helvetica"_s;
  return name;
}

QString RtfHtml::charToHtml(int code) {
  // Only while a list is open. Outside a list, 183 becomes "&middot;".
  if (code == 183 && state_->inList) return {};  // the bullet of a list item is the LI tag itself
  // Codes from 160 to 255 become named entities. For example, \'e4 (228) becomes "&auml;".
  if (code >= 160 && code <= 255) return latin1EntityName(code).toString();
  // Lower codes, ASCII included, are taken as a single Windows-1252 byte and decoded.
  const char byte = static_cast<char>(code);
  return cp1252::decode(QByteArrayView(&byte, 1));
}

// Runs at most once, at \colortbl or at \pard in the header, whichever comes first. Each name is
// cut at its first ";" and common families are folded. For example, "Courier New;" becomes
// "Courier New" and then "Courier".
void RtfHtml::finishFontNames() {
  State& s = *state_;
  if (s.fontNamesFinished) return;
  s.fontNamesFinished = true;
  for (QString& name : s.fonts) {
    const qsizetype semicolon = name.indexOf(u';');
    if (semicolon >= 0) name.truncate(semicolon);
    if (name == u"Arial"_s) {
      name = u"Arial,Helvetica"_s;
    } else if (name.startsWith(u"Courier"_s)) {
      name = u"Courier"_s;
    } else if (name.startsWith(u"Times"_s)) {
      name = u"Times"_s;
    }
  }
}

// In the header, \fN selects which font entry collects the name characters that follow. The red,
// green and blue words build "RRGGBB" into the last colour entry. For example,
// \red255\green0\blue0 gives "FF0000".
void RtfHtml::processHeaderToken(const QString& token) {
  State& s = *state_;
  const Word word(token);
  if (token == u"colortbl"_s) {
    s.font.inFontTable = false;
    s.font.inColorTable = true;
    finishFontNames();
  } else if (token == u"pard"_s || token == u"plain"_s) {
    if (token == u"pard"_s) finishFontNames();
    // This leaves header mode. Every later token goes through processToken instead.
    s.header = false;
  } else if (word.name == u"f") {
    // A bad number, a negative one included, counts as 0.
    s.font.fontNumber = std::max(word.number().value_or(0), 0);
  } else if (word.name == u"red") {
    // Red replaces the entry, so any leftover text is dropped before green and blue append to it.
    s.colors.back() = hexComponent(word.number());
  } else if (word.name == u"green") {
    s.colors.back() += hexComponent(word.number());
  } else if (word.name == u"blue") {
    s.colors.back() += hexComponent(word.number());
    // Blue ends an entry and opens the next, empty one.
    s.colors.append(QString());
  }
}

// Closing goes through processToken so the flags and open counters fall with each closed tag. A
// colour closes the single FONT that \cf opened. The HTML is written directly, ahead of the size
// tag that \plain returns.
void RtfHtml::closeForPlain() {
  State& s = *state_;
  // Each open format is closed exactly as its off word closes it.
  QString html;
  if (s.strike) html += processToken(u"strike0"_s);
  if (s.underline) html += processToken(u"ulnone"_s);
  if (s.italic) html += processToken(u"i0"_s);
  if (s.bold) html += processToken(u"b0"_s);
  if (s.colorNumber > 0) {
    s.colorNumber = 0;
    html += u"</FONT>"_s;
    --s.openFont;
  }
  write(html);
}

QString RtfHtml::unicodeCharacter(int code) {
  // RTF writes codes above 32767 as negative numbers.
  const char16_t unit = static_cast<char16_t>(code < 0 ? code + 65536 : code);
  State& s = *state_;
  if (QChar::isHighSurrogate(unit)) {
    s.highSurrogate = unit;
    return {};
  }
  char32_t character = unit;
  if (QChar::isLowSurrogate(unit) && s.highSurrogate) character = QChar::surrogateToUcs4(s.highSurrogate, unit);
  s.highSurrogate = 0;
  return u"&#%1;"_s.arg(character);
}

// Returns the HTML for one body control word, or an escape token beginning with an apostrophe, and
// updates the state. Unknown words give an empty string.
QString RtfHtml::processToken(const QString& token) {
  State& s = *state_;
  const Word word(token);
  if (token.startsWith(u'\'')) return charToHtml(token.mid(1).toInt(nullptr, 16));
  if (token == u"par"_s) {
    // Either form ends in CR LF. When write sees that, scan flushes the pending line into the
    // result.
    return s.inList ? u"</LI>\r\n"_s : u"<BR>\r\n"_s;
  }
  // Resets the font number to 0. It closes the list and one alignment paragraph if they are open.
  if (token == u"pard"_s) {
    QString html;
    s.font.fontNumber = 0;
    if (s.inList) {
      html += u"</UL>\r\n\r\n"_s;
      s.inList = false;
      --s.openUL;
    }
    if (s.alignOpen) {
      html += u"</P>"_s;
      s.alignOpen = false;
      --s.openP;
    }
    return html;
  }
  if (token == u"b"_s || token == u"b0"_s) {
    const bool on = token == u"b"_s;
    // Bold and underline ignore a repeated on or off. Italic and strike count every on and off
    // word, and closingTags writes nothing for a negative count.
    if (s.bold == on) return {};
    s.bold = on;
    s.openB += on ? 1 : -1;
    return on ? u"<B>"_s : u"</B>"_s;
  }
  if (token == u"i"_s || token == u"i0"_s) {
    const bool on = token == u"i"_s;
    s.italic = on;
    s.openI += on ? 1 : -1;
    return on ? u"<I>"_s : u"</I>"_s;
  }
  if (token == u"ul"_s) {
    if (s.underline) return {};
    s.underline = true;
    ++s.openU;
    return u"<U>"_s;
  }
  if (token == u"ul0"_s || token == u"ulnone"_s) {
    if (!s.underline) return {};
    s.underline = false;
    --s.openU;
    return u"</U>"_s;
  }
  if (token == u"strike"_s || token == u"strike0"_s) {
    const bool on = token == u"strike"_s;
    s.strike = on;
    s.openStrike += on ? 1 : -1;
    return on ? u"<STRIKE>"_s : u"</STRIKE>"_s;
  }
  if (token == u"qr"_s || token == u"qc"_s) {
    // Each alignment word opens another P. \pard closes one.
    s.alignOpen = true;
    ++s.openP;
    return token == u"qr"_s ? u"\r\n<P ALIGN=RIGHT>\r\n"_s : u"\r\n<P ALIGN=CENTER>\r\n"_s;
  }
  if (token == u"pnlvlblt"_s) {
    // Only one UL is opened at a time, however many list words follow.
    if (s.openUL != 0) return {};
    s.inList = true;
    ++s.openUL;
    return u"\r\n<UL>\r\n"_s;
  }
  if (token == u"pntext"_s) {
    // Opens a list if none is open. bulletPending makes the next \f naming Symbol write no FONT
    // tag, since the bullet character itself is dropped as well.
    const QString list = s.openUL == 0 ? processToken(u"pnlvlblt"_s) : QString();
    s.bulletPending = true;
    return list + u"<LI>"_s;
  }
  if (token == u"page"_s) return u"<HR>\r\n"_s;
  if (token == u"plain"_s) {
    closeForPlain();
    // After the formats are closed, the size returns to the default. This writes a FONT tag only
    // if the current size differs.
    return s.font.setFontSize(defaultFontSize);
  }
  if (word.name == u"fs") {
    // \fs counts half-points and integer division rounds down. For example, \fs24 gives 12 pt,
    // which is HTML size 3; \fs21 gives 10 pt; a bare \fs counts as 10 pt.
    return s.font.setFontSize(word.number() ? *word.number() / 2 : 10);
  }
  if (word.name == u"f") {
    const int number = word.number().value_or(0);
    // A number outside the table becomes 0. Inside the font table nothing is written.
    s.font.fontNumber = number >= 0 && number < s.fonts.size() ? number : 0;
    if (s.font.inFontTable) return {};
    const QString name = mapFontName(s.font.fontNumber);
    // For a Courier font, bodyText writes spaces as "&nbsp;".
    s.courier = name.startsWith(u"Courier"_s);
    if (name == u"Symbol"_s && s.bulletPending) {
      s.bulletPending = false;
      return {};
    }
    ++s.openFont;
    return u"<FONT FACE=\"%1\">"_s.arg(name);
  }
  if (word.name == u"cf") {
    const int number = word.number().value_or(0);
    // Every \cf opens a FONT, even one that names no colour. An out-of-range number uses entry 0,
    // which stays empty unless the table began with ";" and got "000000".
    s.colorNumber = number >= 0 && number < s.colors.size() ? number : 0;
    ++s.openFont;
    // An HTML colour is "#RRGGBB"; an entry without digits names no colour and stays empty.
    const QString& color = s.colors[s.colorNumber];
    return u"<FONT COLOR=\"%1\">"_s.arg(color.isEmpty() ? color : u'#' + color);
  }
  if (token == u"sub"_s) {
    s.subscript = true;
    return u"<sub>"_s;
  }
  if (token == u"super"_s) {
    s.superscript = true;
    return u"<sup>"_s;
  }
  if (token == u"nosupersub"_s) {
    if (s.subscript) {
      s.subscript = false;
      return u"</sub>"_s;
    }
    if (s.superscript) {
      s.superscript = false;
      return u"</sup>"_s;
    }
    return {};
  }
  // With tabWidth 3, a tab becomes three "&nbsp;". Zero keeps a real tab character.
  if (token == u"tab"_s) return tabWidth == 0 ? u"\t"_s : u"&nbsp;"_s.repeated(tabWidth);
  if (token == u"ldblquote"_s || token == u"rdblquote"_s || token == u"ldblquot"_s || token == u"rdblquot"_s) {
    return u"\""_s;
  }
  if (token == u"lquote"_s || token == u"rquote"_s) return u"'"_s;
  if (token == u"~"_s) return u"&nbsp;"_s;
  if (word.name == u"u" && word.number()) return unicodeCharacter(*word.number());
  return {};
}

}  // namespace kalmora
