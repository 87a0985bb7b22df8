#pragma once

#include <QByteArrayView>

namespace kalmora::rtf {

// Destinations whose content is no body text (style sheet, document information, pictures,
// headers and footers, field instructions, the bullet text of \pntext, ...).
bool isSkippedDestination(QByteArrayView word);

// The character of a word such as \emdash or \ldblquote; 0 for other words.
char16_t namedCharacter(QByteArrayView word);

// \ul and its styles (\uld dotted, \uldb double, \ulw words, \ulwave, ...); \ulnone and the
// underline colour \ulc are no underline switches.
bool isUnderlineWord(QByteArrayView word);

}  // namespace kalmora::rtf
