#pragma once

#include <QByteArray>
#include <QString>

namespace kalmora {

// Windows-1252, the single-byte text of the program's files. Every one of the 256 bytes
// decodes: the five bytes the code page leaves unassigned (0x81, 0x8D, 0x8F, 0x90, 0x9D)
// map to the C1 controls of the same value, so any byte sequence survives a round trip.
namespace cp1252 {

QString decode(QByteArrayView bytes);

// True when every character of the text has a Windows-1252 byte.
bool canEncode(QStringView text);

// Characters without a byte become '?'; callers that must not lose text check canEncode first.
QByteArray encode(QStringView text);

// The byte of one character, or -1 when the code page has none.
int byteOf(char16_t ch);

}  // namespace cp1252
}  // namespace kalmora
