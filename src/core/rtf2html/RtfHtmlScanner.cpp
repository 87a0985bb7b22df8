// The scanner of the converter: one pass over the RTF, character by character, switching between
// control mode (collecting a control word) and text, without a stack of groups.
#include <QCoreApplication>

#include "core/platform/Cp1252.h"
#include "core/rtf2html/RtfHtmlState.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora {
namespace {

constexpr int kEventIntervalMs = 5;

bool opensControl(QChar ch) { return ch == u'\\' || ch == u'{' || ch == u'}'; }

bool isWordChar(QChar ch) { return (ch >= u'a' && ch <= u'z') || (ch >= u'0' && ch <= u'9') || ch == u'*'; }

// "u" followed by a number: a character by its UTF-16 code.
bool isUnicodeWord(const QString& word) {
  return word.size() > 1 && word[0] == u'u' && (word[1].isDigit() || word[1] == u'-');
}

int hexValue(QChar ch) {
  if (ch >= u'0' && ch <= u'9') return ch.unicode() - u'0';
  if (ch >= u'a' && ch <= u'f') return ch.unicode() - u'a' + 10;
  if (ch >= u'A' && ch <= u'F') return ch.unicode() - u'A' + 10;
  return -1;
}

}  // namespace

void RtfHtml::scan() {
  State& s = *state_;
  // The last character, the closing brace, is not handled.
  while (s.pos < s.input.size() - 1) {
    const QChar ch = s.input[s.pos];
    step(ch);
    if (!s.header) {
      if (s.lineHasBreak) flushLine();
      // Keeps the window responsive during long conversions. Reading the clock costs more than a
      // step, so it is read every so many steps.
      if ((s.pos & 1023) == 0 && s.sinceEvents.elapsed() >= kEventIntervalMs) {
        QCoreApplication::processEvents();
        s.sinceEvents.restart();
      }
    }
    advance(ch);
  }
  flushLine();
}

void RtfHtml::step(QChar ch) {
  State& s = *state_;
  if (s.control) {
    controlChar(ch);
  } else if (s.header) {
    headerText(ch);
  } else {
    bodyText(ch);
  }
}

void RtfHtml::advance(QChar handled) {
  State& s = *state_;
  if (handled == u'}') s.control = false;
  ++s.pos;
  if (s.pos >= s.input.size() || !opensControl(s.input[s.pos])) return;
  s.control = true;
  if (s.input[s.pos - 1] != u'\\') return;
  // An escaped brace or backslash is text.
  s.control = false;
  if (s.header) {
    headerText(s.input[s.pos]);
  } else {
    bodyText(s.input[s.pos]);
  }
  ++s.pos;
  if (s.pos < s.input.size() && opensControl(s.input[s.pos])) s.control = true;
}

void RtfHtml::controlChar(QChar ch) {
  State& s = *state_;
  if (isWordChar(ch)) {
    s.word += ch;
    if (ch.isDigit()) s.digitSeen = true;
    return;
  }
  if (ch == u'-') {
    if (s.header || !s.digitSeen) {
      s.word += ch;
      return;
    }
    endWord();
    s.control = false;
    bodyText(ch);
    return;
  }
  if (ch == u'~') {
    s.word += ch;
    endWord();
    s.control = false;
    return;
  }
  if (ch == u'\'' && s.pos + 2 < s.input.size() && hexValue(s.input[s.pos + 1]) >= 0 &&
      hexValue(s.input[s.pos + 2]) >= 0) {
    endWord();
    hexEscape();
    s.control = false;
    return;
  }
  const bool unicodeWord = isUnicodeWord(s.word);
  endWord();
  if (ch == u' ' || ch == u'\r') s.control = false;
  if (unicodeWord && ch != u' ' && ch != u'\\' && ch != u'{' && ch != u'}') {
    // The fallback character of \uN stands for readers that do not know it; the text goes on after it.
    s.control = false;
    return;
  }
  if (s.header && (ch == u' ' || ch == u';') && s.font.inColorTable && s.colors.front().isEmpty()) {
    // A colour table that begins with ";" starts with the automatic colour.
    s.colors.front() = u"000000"_s;
    s.colors.append(QString());
  }
}

void RtfHtml::endWord() {
  State& s = *state_;
  if (s.word.isEmpty()) return;
  const QString word = s.word;
  s.word.clear();
  s.digitSeen = false;
  if (s.header) {
    processHeaderToken(word);
  } else {
    emitToken(word);
  }
}

void RtfHtml::hexEscape() {
  State& s = *state_;
  const int code = hexValue(s.input[s.pos + 1]) * 16 + hexValue(s.input[s.pos + 2]);
  const QString token = u'\'' + s.input.mid(s.pos + 1, 2);
  s.pos += 2;
  if (!s.header) {
    emitToken(token);
  } else if (s.font.inFontTable) {
    const char byte = static_cast<char>(code);
    headerText(cp1252::decode(QByteArrayView(&byte, 1)).front());
  }
}

void RtfHtml::emitToken(const QString& token) { write(processToken(token)); }

void RtfHtml::write(const QString& html) {
  State& s = *state_;
  s.line += html;
  if (html.contains(QChar(u'\r'))) s.lineHasBreak = true;
}

void RtfHtml::writeText(QStringView text) { state_->line += text; }

void RtfHtml::flushLine() {
  State& s = *state_;
  if (s.line.isEmpty()) return;
  QString& line = s.line;
  // Typed anchors and image tags, escaped as text so far, become markup again.
  while (line.contains(u"&lt;a href="_s, Qt::CaseSensitive)) {
    const QString lower = line.toLower();
    const qsizetype gt = lower.indexOf(u"&gt;"_s);
    const qsizetype close = lower.indexOf(u"&lt;/a&gt;"_s);
    if (gt < 0 || close < 0 || gt > close) break;
    const qsizetype open = line.indexOf(u"&lt;a href="_s, 0, Qt::CaseInsensitive);
    line.replace(open, 11, u"<a href="_s);
    line.replace(line.indexOf(u"&gt;"_s, 0, Qt::CaseInsensitive), 4, u">"_s);
    line.replace(line.indexOf(u"&lt;/a&gt;"_s, 0, Qt::CaseInsensitive), 10, u"</a>"_s);
  }
  qsizetype image;
  while ((image = line.indexOf(u"&lt;img src="_s, 0, Qt::CaseInsensitive)) >= 0) {
    line.replace(image, 12, u"<img src="_s);
    const qsizetype gt = line.indexOf(u"&gt;"_s, 0, Qt::CaseInsensitive);
    if (gt >= 0) line.replace(gt, 4, u">"_s);
  }
  s.result += line;
  line.clear();
  s.lineHasBreak = false;
}

void RtfHtml::headerText(QChar ch) {
  State& s = *state_;
  if (!s.font.inFontTable) return;
  // Font numbers are expected to run 0, 1, 2, …: a number one past the last entry starts a new one.
  if (s.font.fontNumber == s.fonts.size()) s.fonts.append(QString());
  if (s.font.fontNumber >= 0 && s.font.fontNumber < s.fonts.size()) s.fonts[s.font.fontNumber] += ch;
}

void RtfHtml::bodyText(QChar ch) {
  State& s = *state_;
  if (ch == u'<') {
    const QStringView rest = QStringView(s.input).sliced(s.pos);
    if (rest.startsWith(u"<HTML>", Qt::CaseInsensitive)) {
      s.embeddedHtml = true;
      s.pos += 5;
      return;
    }
    if (s.embeddedHtml && rest.startsWith(u"</HTML>", Qt::CaseInsensitive)) {
      s.embeddedHtml = false;
      s.pos += 6;
      return;
    }
  }
  if (ch == u'\r' || ch == u'\n') return;
  if (ch == u' ') {
    writeText(s.courier ? u"&nbsp;" : u" ");
    return;
  }
  const bool escape = !s.embeddedHtml;
  if (escape && ch == u'&') return writeText(u"&amp;");
  if (escape && ch == u'<') return writeText(u"&lt;");
  if (escape && ch == u'>') return writeText(u"&gt;");
  writeText(QStringView(&ch, 1));
}

}  // namespace kalmora
