#pragma once

#include <QColor>
#include <QString>
#include <vector>

namespace kalmora::rtf {

// What the reader collects before it builds the document: paragraphs of runs of equal format.
struct CharState {
  QString family;  // empty: the document's default font
  int halfPoints = 24;
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool strike = false;
  int verticalAlign = 0;  // 0 normal, 1 superscript, -1 subscript
  QColor color;           // invalid: the automatic colour

  friend bool operator==(const CharState&, const CharState&) = default;
};

enum class Alignment { Left, Center, Right, Justify };
enum class ListKind { None, Bullet, Decimal, LowerAlpha, UpperAlpha, LowerRoman, UpperRoman };

struct Run {
  QString text;
  CharState format;
};

struct Paragraph {
  std::vector<Run> runs;
  Alignment alignment = Alignment::Left;
  ListKind list = ListKind::None;
  CharState mark;  // the format of the paragraph end, which an empty paragraph shows
};

}  // namespace kalmora::rtf
