/*
 * Maps between Windows-1252 bytes and UTF-16 text. Only the 32 bytes 0x80 to 0x9F need the table;
 * every other byte keeps its value in both directions, and the reverse direction searches the same
 * table.
 */
#include "core/platform/Cp1252.h"

#include <array>

namespace kalmora::cp1252 {
namespace {

// Characters of the bytes 0x80 to 0x9F; the rest of the code page equals Latin-1.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98-9F
};

char16_t charOf(unsigned char byte) {
  // Subtracting 0x80 keeps the index within the table's 32 entries.
  return byte >= 0x80 && byte <= 0x9F ? kHighControls[byte - 0x80] : char16_t(byte);
}

}  // namespace

int byteOf(char16_t ch) {
  // Characters from 0x80 to 0x9F fall through to the search: U+0080 is not in the table and gives
  // -1, while the control characters listed there map back to their own byte.
  if (ch < 0x80 || (ch >= 0xA0 && ch <= 0xFF)) return ch;
  for (std::size_t i = 0; i < kHighControls.size(); ++i) {
    if (kHighControls[i] == ch) return int(0x80 + i);
  }
  return -1;
}

QString decode(QByteArrayView bytes) {
  QString text(bytes.size(), Qt::Uninitialized);
  QChar* out = text.data();
  for (char byte : bytes) *out++ = QChar(charOf(static_cast<unsigned char>(byte)));
  return text;
}

bool canEncode(QStringView text) {
  for (QChar ch : text) {
    if (byteOf(ch.unicode()) < 0) return false;
  }
  return true;
}

QByteArray encode(QStringView text) {
  QByteArray bytes(text.size(), Qt::Uninitialized);
  char* out = bytes.data();
  for (QChar ch : text) {
    if (ch.unicode() < 0x80) {  // most text: no table look-up
      *out++ = static_cast<char>(ch.unicode());
      continue;
    }
    const int byte = byteOf(ch.unicode());
    *out++ = byte < 0 ? '?' : static_cast<char>(byte);
  }
  return bytes;
}

}  // namespace kalmora::cp1252
