#pragma once

#include <QString>

namespace kalmora {

// The reversible transformation under which the two passwords are stored: the first character
// stays, every following one is combined with 5 by exclusive-or on its Windows-1252 byte.
// Applying it twice gives the text back. A character without a Windows-1252 byte stays as it
// is, which keeps the transformation reversible for any text.
QString scrambleText(const QString& text);

}  // namespace kalmora
