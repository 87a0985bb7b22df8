#pragma once

#include <QColor>
#include <QString>
#include <QTextCursor>
#include <optional>

namespace kalmora {

// The character and paragraph format of a selection as the format bar shows it: a style counts
// when every character of the selection has it; font, size and colour are known only when the
// whole selection shares them. Without a selection it is the format at the typing position; a
// cursor without a document gives the plain default.
struct SelectionFormat {
  bool bold = false;
  bool italic = false;
  bool underline = false;
  std::optional<QString> family;
  std::optional<qreal> pointSize;
  std::optional<QColor> color;              // the automatic colour counts as black
  Qt::Alignment alignment = Qt::AlignLeft;  // of the paragraph where the selection begins
  bool bullets = false;                     // that paragraph is a bullet list item

  static SelectionFormat of(const QTextCursor& cursor);
};

}  // namespace kalmora
