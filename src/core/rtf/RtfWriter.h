#pragma once

#include <QByteArray>
#include <QTextDocument>

namespace kalmora {

// Writes a rich-text document as RTF in the shape the Windows rich-text control gives it, which
// the RTF-to-HTML converter expects and users' existing body files have:
//
//   {\rtf1\ansi\ansicpg1252\deff0\deflang1031{\fonttbl{\f0\fnil\fcharset0 Times New Roman;}}
//   {\colortbl ;\red255\green0\blue0;}                 (only when a colour is chosen)
//   \viewkind4\uc1\pard\f0\fs24 Text \b fett\b0\par
//   }
//
// Fonts are numbered in the order of their first use; Symbol joins them for bullets. Character
// formats are written where they change; paragraph properties after \pard where they change.
// Every paragraph ends with \par and CR LF. Characters of the upper half of Windows-1252 are
// written as \'xx (typographic quotes as \lquote, \rquote, \ldblquote, \rdblquote, as the
// control writes them), all others as \uN?.
class RtfWriter {
 public:
  static QByteArray write(const QTextDocument& document);
};

}  // namespace kalmora
