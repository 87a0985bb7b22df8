/*
 * Produces one token per call from a byte position over the input: braces, control words with an
 * optional signed number, control symbols, \'xx bytes and runs of plain text. CR and LF outside a
 * control are dropped, and a backslash before a line end becomes the word "par". Once the input is
 * used up, next returns End on every further call. The parser pulls tokens with next and calls
 * skipBytes to pass over \bin data.
 */
#include "core/rtf/RtfTokenizer.h"

#include <algorithm>

namespace kalmora::rtf {
namespace {

RtfToken make(RtfToken::Kind kind) {
  RtfToken token;
  token.kind = kind;
  return token;
}

bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Longer names and numbers are no RTF; they are cut, not refused.
constexpr qsizetype kMaxWordLength = 32;
// Ten digits stay below the qint64 limit, and the value is then capped so that it fits an int.
constexpr int kMaxDigits = 10;
constexpr qint64 kParameterLimit = 2'000'000'000;

}  // namespace

RtfToken RtfTokenizer::next() {
  // The loop only goes round again for a line end; every other byte ends the call with a token.
  while (pos_ < input_.size()) {
    const char c = input_[pos_];
    if (c == '{') {
      ++pos_;
      return make(RtfToken::Kind::GroupStart);
    }
    if (c == '}') {
      ++pos_;
      return make(RtfToken::Kind::GroupEnd);
    }
    if (c == '\\') {
      ++pos_;
      return afterBackslash();
    }
    if (c == '\r' || c == '\n') {
      ++pos_;
      continue;
    }
    // A text run stops at a brace, a backslash or a line end; tabs and other bytes stay part of
    // the text.
    const qsizetype start = pos_;
    while (pos_ < input_.size()) {
      const char d = input_[pos_];
      if (d == '{' || d == '}' || d == '\\' || d == '\r' || d == '\n') break;
      ++pos_;
    }
    RtfToken token = make(RtfToken::Kind::Text);
    token.text = input_.sliced(start, pos_ - start);
    return token;
  }
  return make(RtfToken::Kind::End);
}

RtfToken RtfTokenizer::afterBackslash() {
  if (pos_ >= input_.size()) return make(RtfToken::Kind::End);
  const char c = input_[pos_];
  if (isLetter(c)) return controlWord();
  ++pos_;
  if (c == '\r' || c == '\n') {
    RtfToken token = make(RtfToken::Kind::ControlWord);
    token.text = "par";
    return token;
  }
  if (c == '\'') {
    // For "\'g1", or "\'4" at the end of input, an empty Text token is returned with only the
    // quote consumed, so the bytes that follow come back as text on the next call.
    const int high = pos_ < input_.size() ? hexValue(input_[pos_]) : -1;
    const int low = pos_ + 1 < input_.size() ? hexValue(input_[pos_ + 1]) : -1;
    if (high < 0 || low < 0) return make(RtfToken::Kind::Text);  // a broken escape is dropped
    pos_ += 2;
    RtfToken token = make(RtfToken::Kind::HexByte);
    // "\'e9" gives 14 * 16 + 9 = 233.
    token.symbol = static_cast<char>(high * 16 + low);
    return token;
  }
  RtfToken token = make(RtfToken::Kind::ControlSymbol);
  token.symbol = c;
  return token;
}

// All letters are consumed but the name is cut to 32, so an overlong word is read as its first 32
// letters and the rest is not read again as text.
RtfToken RtfTokenizer::controlWord() {
  const qsizetype start = pos_;
  while (pos_ < input_.size() && isLetter(input_[pos_])) ++pos_;
  RtfToken token = make(RtfToken::Kind::ControlWord);
  token.text = input_.sliced(start, std::min(pos_ - start, kMaxWordLength));
  bool negative = false;
  // A minus counts only when a digit follows: for "\li-x" the word has no parameter and the "-" is
  // left as text.
  if (pos_ + 1 < input_.size() && input_[pos_] == '-' && isDigit(input_[pos_ + 1])) {
    negative = true;
    ++pos_;
  }
  qint64 value = 0;
  int digits = 0;
  while (pos_ < input_.size() && isDigit(input_[pos_])) {
    // Digits after the tenth are consumed but not added; "\fs9999999999" gives 9,999,999,999,
    // which the cap below turns into 2,000,000,000.
    if (digits++ < kMaxDigits) value = value * 10 + (input_[pos_] - '0');
    ++pos_;
  }
  if (digits > 0) {
    token.hasParameter = true;
    value = std::min(value, kParameterLimit);
    token.parameter = static_cast<int>(negative ? -value : value);
  }
  // One blank after a control word is its delimiter, not text.
  if (pos_ < input_.size() && input_[pos_] == ' ') ++pos_;
  return token;
}

// The count is clamped to what remains, so a \bin length past the end just reaches the end of
// input; zero or a negative count moves nothing.
void RtfTokenizer::skipBytes(qint64 count) {
  if (count <= 0) return;
  pos_ += static_cast<qsizetype>(std::min<qint64>(count, input_.size() - pos_));
}

}  // namespace kalmora::rtf
