/*
 * Maps RTF \fcharset values to code pages and turns bytes of a code page into text. Windows-1252
 * goes through the project's cp1252 decoder, the Symbol font through its own two tables, and every
 * other listed page through a Qt decoder created by its ICU name. ByteDecoder picks its path once
 * in the constructor. decode then tries Symbol first, then an ICU decoder if one was made, and
 * cp1252 otherwise, so an unknown page or a Qt without ICU falls back to Windows-1252.
 */
#include "core/rtf/RtfCodePage.h"

#include <array>

#include "core/platform/Cp1252.h"

namespace kalmora::rtf {
namespace {

// One row of the charset table; lookups run linearly and the first matching charset wins.
struct CharsetPage {
  int charset;
  int codePage;
};

// Windows character sets (the values of \fcharset) and their code pages.
constexpr std::array<CharsetPage, 19> kCharsets = {{
    {0, 1252},   {2, codepage::kSymbol},
    {77, 10000}, {128, 932},
    {129, 949},  {130, 1361},
    {134, 936},  {136, 950},
    {161, 1253}, {162, 1254},
    {163, 1258}, {177, 1255},
    {178, 1256}, {186, 1257},
    {204, 1251}, {222, 874},
    {238, 1250}, {254, 437},
    {255, 850},
}};

// ICU's names for the code pages other than Windows-1252; Qt reaches ICU through QStringDecoder.
const char* icuName(int codePage) {
  // 1252 has no case here: like any unlisted page it gives nullptr, so ByteDecoder leaves icu_
  // empty and decodes with cp1252.
  switch (codePage) {
    case 874:
      return "windows-874";
    case 932:
      return "Shift_JIS";
    case 936:
      return "GBK";
    case 949:
      return "windows-949";
    case 950:
      return "Big5";
    case 1250:
      return "windows-1250";
    case 1251:
      return "windows-1251";
    case 1253:
      return "windows-1253";
    case 1254:
      return "windows-1254";
    case 1255:
      return "windows-1255";
    case 1256:
      return "windows-1256";
    case 1257:
      return "windows-1257";
    case 1258:
      return "windows-1258";
    case 1361:
      return "johab";
    case 10000:
      return "macintosh";
    case 437:
      return "ibm437";
    case 850:
      return "ibm850";
    default:
      return nullptr;
  }
}

// The Symbol font from 0x20 to 0x7E; the byte is the ASCII character where this holds 0.
constexpr std::array<char16_t, 95> kSymbolLow = {
    0,      0,      0x2200, 0,      0x2203, 0,      0,      0x220B, 0,      0,      0x2217, 0,      0,      0x2212,
    0,      0,      0,      0,      0,      0,      0,      0,      0,      0,      0,      0,      0,      0,
    0,      0,      0,      0,      0x2245, 0x0391, 0x0392, 0x03A7, 0x0394, 0x0395, 0x03A6, 0x0393, 0x0397, 0x0399,
    0x03D1, 0x039A, 0x039B, 0x039C, 0x039D, 0x039F, 0x03A0, 0x0398, 0x03A1, 0x03A3, 0x03A4, 0x03A5, 0x03C2, 0x03A9,
    0x039E, 0x03A8, 0x0396, 0,      0x2234, 0,      0x22A5, 0,      0x203E, 0x03B1, 0x03B2, 0x03C7, 0x03B4, 0x03B5,
    0x03C6, 0x03B3, 0x03B7, 0x03B9, 0x03D5, 0x03BA, 0x03BB, 0x03BC, 0x03BD, 0x03BF, 0x03C0, 0x03B8, 0x03C1, 0x03C3,
    0x03C4, 0x03C5, 0x03D6, 0x03C9, 0x03BE, 0x03C8, 0x03B6, 0,      0,      0,      0x223C,
};

// The Symbol font from 0xA0 to 0xFF.
constexpr std::array<char16_t, 96> kSymbolHigh = {
    0x20AC, 0x03D2, 0x2032, 0x2264, 0x2044, 0x221E, 0x0192, 0x2663, 0x2666, 0x2665, 0x2660, 0x2194, 0x2190, 0x2191,
    0x2192, 0x2193, 0x00B0, 0x00B1, 0x2033, 0x2265, 0x00D7, 0x221D, 0x2202, 0x2022, 0x00F7, 0x2260, 0x2261, 0x2248,
    0x2026, 0x23D0, 0x23AF, 0x21B5, 0x2135, 0x2111, 0x211C, 0x2118, 0x2297, 0x2295, 0x2205, 0x2229, 0x222A, 0x2283,
    0x2287, 0x2284, 0x2282, 0x2286, 0x2208, 0x2209, 0x2220, 0x2207, 0x00AE, 0x00A9, 0x2122, 0x220F, 0x221A, 0x22C5,
    0x00AC, 0x2227, 0x2228, 0x21D4, 0x21D0, 0x21D1, 0x21D2, 0x21D3, 0x25CA, 0x2329, 0x00AE, 0x00A9, 0x2122, 0x2211,
    0x239B, 0x239C, 0x239D, 0x23A1, 0x23A2, 0x23A3, 0x23A7, 0x23A8, 0x23A9, 0x23AA, 0xF8F0, 0x232A, 0x222B, 0x2320,
    0x23AE, 0x2321, 0x239E, 0x239F, 0x23A0, 0x23A4, 0x23A5, 0x23A6, 0x23AB, 0x23AC, 0x23AD, 0xF8FF,
};

}  // namespace

// Charset 1 is not in the table, so it falls through to documentCodePage like any unknown value;
// e.g. charset 204 gives 1251, and charset 1 under \ansicpg1250 gives 1250.
int codePageOfCharset(int charset, int documentCodePage) {
  for (const CharsetPage& entry : kCharsets) {
    if (entry.charset == charset) return entry.codePage;
  }
  return documentCodePage;
}

// Bytes below 0x20 and 0x7F-0x9F fall through to 0xF000 + byte; e.g. 0x85 becomes U+F085.
char16_t symbolChar(unsigned char byte) {
  if (byte >= 0x20 && byte <= 0x7E) {
    const char16_t mapped = kSymbolLow[byte - 0x20];
    return mapped ? mapped : char16_t(byte);
  }
  // A byte from 0xA0 to 0xFF indexes kSymbolHigh from 0 to 95, its full size.
  if (byte >= 0xA0) return kSymbolHigh[byte - 0xA0];
  // Control bytes and 0x80-0x9F have no glyph in the font: the private use area keeps them apart.
  return char16_t(0xF000 + byte);
}

// Searches every byte from 0x20 to 0xFF through symbolChar, so the lowest byte that maps to ch
// wins. Characters reached only from bytes below 0x20 are never found; e.g. U+F005 gives -1.
int symbolByte(char16_t ch) {
  for (int byte = 0x20; byte <= 0xFF; ++byte) {
    if (symbolChar(static_cast<unsigned char>(byte)) == ch) return byte;
  }
  return -1;
}

ByteDecoder::ByteDecoder(int codePage) : codePage_(codePage) {
  // With the Stateless flag no bytes are kept between decode calls, so a lead byte cut off at the
  // end of one call is not joined with the next; hence callers pass whole runs.
  if (const char* name = icuName(codePage)) {
    auto decoder = std::make_unique<QStringDecoder>(name, QStringConverter::Flag::Stateless);
    // A Qt built without ICU knows none of these names; Windows-1252 then stands in.
    if (decoder->isValid()) icu_ = std::move(decoder);
  }
}

ByteDecoder::ByteDecoder(ByteDecoder&&) noexcept = default;
ByteDecoder& ByteDecoder::operator=(ByteDecoder&&) noexcept = default;
ByteDecoder::~ByteDecoder() = default;

QString ByteDecoder::decode(QByteArrayView bytes) {
  if (codePage_ == codepage::kSymbol) {
    // Symbol text has exactly one character per byte, so the string is sized to the byte count and
    // filled in place.
    QString text(bytes.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i) text[i] = QChar(symbolChar(static_cast<unsigned char>(bytes[i])));
    return text;
  }
  if (icu_) return icu_->decode(bytes);
  return cp1252::decode(bytes);
}

}  // namespace kalmora::rtf
