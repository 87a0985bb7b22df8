#pragma once

#include <QByteArray>
#include <QString>
#include <QStringDecoder>
#include <memory>

namespace kalmora::rtf {

// Code pages of the bytes that RTF writes as \'xx or as raw 8-bit text.
namespace codepage {
constexpr int kSymbol = -2;  // the Symbol font's own encoding
constexpr int kWestern = 1252;
}  // namespace codepage

// The code page a font's \fcharset stands for; 1 ("default") and unknown values give the
// document's \ansicpg.
int codePageOfCharset(int charset, int documentCodePage);

// Turns bytes of one code page into text. Callers pass whole runs of bytes, so the two bytes of
// a character of a multi-byte code page (932, 936, 949, 950) arrive together.
class ByteDecoder {
 public:
  explicit ByteDecoder(int codePage);
  ByteDecoder(ByteDecoder&&) noexcept;
  ByteDecoder& operator=(ByteDecoder&&) noexcept;
  ~ByteDecoder();

  int codePage() const { return codePage_; }
  QString decode(QByteArrayView bytes);

 private:
  int codePage_;
  std::unique_ptr<QStringDecoder> icu_;  // empty for Windows-1252, Symbol and unknown pages
};

// The character of one byte of the Symbol font (Greek letters, arrows, math signs).
char16_t symbolChar(unsigned char byte);
// The byte of the Symbol font that shows the character, or -1.
int symbolByte(char16_t ch);

}  // namespace kalmora::rtf
