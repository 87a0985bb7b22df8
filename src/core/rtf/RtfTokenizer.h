#pragma once

#include <QByteArray>

namespace kalmora::rtf {

// One piece of RTF syntax.
struct RtfToken {
  enum class Kind {
    GroupStart,     // {
    GroupEnd,       // }
    ControlWord,    // \word or \wordN; a backslash before a line end is \par
    ControlSymbol,  // \ followed by one character that is not a letter, e.g. \~ \{ \*
    HexByte,        // \'xx
    Text,           // a run of plain bytes (line ends are not part of the text)
    End,
  };
  Kind kind = Kind::End;
  QByteArrayView text;  // the word's name or the text bytes
  bool hasParameter = false;
  int parameter = 0;
  char symbol = 0;  // the control symbol, or the byte of \'xx
};

// Splits RTF bytes into tokens in one pass. Every call consumes input, so reading ends.
class RtfTokenizer {
 public:
  explicit RtfTokenizer(QByteArrayView input) : input_(input) {}

  RtfToken next();
  // Passes over the raw bytes of \binN.
  void skipBytes(qint64 count);
  qsizetype position() const { return pos_; }

 private:
  RtfToken controlWord();
  RtfToken afterBackslash();

  QByteArrayView input_;
  qsizetype pos_ = 0;
};

}  // namespace kalmora::rtf
