#pragma once

#include <QString>

namespace kalmora {

// What a merged text is, and so how a field's value is written into it, so that the value reads
// as text and cannot add markup:
// - Plain: as it is.
// - Html: "<", ">", "&" and '"' as entities.
// - Rtf (the preview merges the body's rich-text source): "\", "{" and "}" escaped, every
//   character beyond ASCII as a Unicode control word, so that the source stays well formed in
//   any code page.
enum class TextForm { Plain, Html, Rtf };

// The value as the form writes it. Escaping adds neither brackets nor line ends.
QString escapedFor(TextForm form, const QString& value);

}  // namespace kalmora
