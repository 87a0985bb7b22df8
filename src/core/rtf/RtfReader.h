#pragma once

#include <QByteArray>
#include <QTextDocument>
#include <memory>

namespace kalmora {

// Reads RTF into a rich-text document: what the Windows rich-text control, WordPad, Word,
// LibreOffice and TextEdit write. Kept are the text, bold, italic, underline, strike-out,
// super- and subscript, colour, font, size, paragraph alignment, bullets and numbered lists,
// tabs and line breaks; fields keep their result text; pictures, objects, style sheets and
// other destinations are passed over. Tables come through as one paragraph per row with the
// cells separated by tabs.
//
// Input that does not begin with "{\rtf" raises FormatError. Input that is cut off keeps
// everything read up to the cut, as the rich-text control does: a body file damaged at its end
// loses only its end.
class RtfReader {
 public:
  // Replaces the content of the document; its default font becomes the body's default format.
  static void read(QByteArrayView rtf, QTextDocument& document);
  static std::unique_ptr<QTextDocument> read(QByteArrayView rtf);
};

// The default format of a new or freshly loaded body: Times New Roman, 12 points, black
// (the automatic colour), left-aligned.
void applyDefaultBodyFormat(QTextDocument& document);

}  // namespace kalmora
