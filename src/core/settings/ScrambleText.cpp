/*
 * Walks the text from its second character, flips each Windows-1252 byte by exclusive-or with 0x05
 * and decodes it back.
 */
#include "core/settings/ScrambleText.h"

#include "core/platform/Cp1252.h"

namespace kalmora {

QString scrambleText(const QString& text) {
  QString result = text;
  for (qsizetype i = 1; i < result.size(); ++i) {
    const int byte = cp1252::byteOf(result[i].unicode());
    if (byte < 0) continue;
    // Example: 'A' is 0x41, 0x41 ^ 0x05 = 0x44, which decodes to 'D'; the same step on 'D' gives
    // 'A' again.
    const char scrambled = static_cast<char>(byte ^ 0x05);
    result[i] = cp1252::decode(QByteArrayView(&scrambled, 1)).front();
  }
  return result;
}

}  // namespace kalmora
