/*
 * Works out the format bar's state from a text cursor. It gathers the character formats of every
 * fragment the selection touches, then reduces them: a style flag counts only when all fragments
 * have it, and a family, size or colour is returned only when every fragment agrees. Alignment and
 * bullet state come from the block at the selection start alone.
 */
#include "ui/messageview/SelectionFormat.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>

namespace kalmora {
namespace {

// The character formats of every piece of text inside the selection.
QList<QTextCharFormat> selectedFormats(const QTextCursor& cursor) {
  QList<QTextCharFormat> formats;
  const int start = cursor.selectionStart();
  const int end = cursor.selectionEnd();
  if (cursor.hasSelection()) {
    for (QTextBlock block = cursor.document()->findBlock(start); block.isValid() && block.position() < end;
         block = block.next()) {
      for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        // Skips fragments lying wholly before or after the selection; one that overlaps only in
        // part still counts. Example: with the selection 5..10, a fragment at 0 of length 5 ends
        // at 5 and is skipped.
        if (fragment.position() + fragment.length() <= start || fragment.position() >= end) continue;
        formats.append(fragment.charFormat());
      }
    }
  }
  // No selection, or one holding only paragraph ends: the format the next character would get.
  if (formats.isEmpty()) formats.append(cursor.charFormat());
  return formats;
}

QColor colorOf(const QTextCharFormat& format) {
  const QBrush brush = format.foreground();
  return brush.style() == Qt::NoBrush ? QColor(Qt::black) : brush.color();
}

// Returns the getter's value for the first format when every format gives the same value,
// otherwise nullopt. The list is never empty when called from of(), because selectedFormats always
// adds one format.
template <typename T, typename Get>
std::optional<T> shared(const QList<QTextCharFormat>& formats, Get get) {
  const T first = get(formats.first());
  for (const QTextCharFormat& format : formats) {
    if (get(format) != first) return std::nullopt;
  }
  return first;
}

bool isBulletStyle(QTextListFormat::Style style) {
  return style == QTextListFormat::ListDisc || style == QTextListFormat::ListCircle ||
         style == QTextListFormat::ListSquare;
}

}  // namespace

SelectionFormat SelectionFormat::of(const QTextCursor& cursor) {
  if (cursor.isNull()) return {};
  const QFont base = cursor.document()->defaultFont();
  // Fills attributes that the fragment format leaves unset from the document's default font, so an
  // unformatted run compares equal to one set explicitly to the default.
  const auto font = [&base](const QTextCharFormat& format) { return format.font().resolve(base); };
  const QList<QTextCharFormat> formats = selectedFormats(cursor);

  SelectionFormat result;
  result.bold = std::ranges::all_of(formats, [&](const auto& f) { return font(f).bold(); });
  result.italic = std::ranges::all_of(formats, [&](const auto& f) { return font(f).italic(); });
  result.underline = std::ranges::all_of(formats, [&](const auto& f) { return font(f).underline(); });
  result.family = shared<QString>(formats, [&](const auto& f) { return font(f).family(); });
  result.pointSize = shared<qreal>(formats, [&](const auto& f) { return font(f).pointSizeF(); });
  result.color = shared<QColor>(formats, colorOf);

  QTextCursor start(cursor.document());
  start.setPosition(cursor.selectionStart());
  const Qt::Alignment alignment = start.blockFormat().alignment() & Qt::AlignHorizontal_Mask;
  // Only the horizontal bits are looked at; justified text, AlignLeft and no flag at all all end
  // up as AlignLeft.
  result.alignment = alignment & Qt::AlignHCenter ? Qt::AlignHCenter
                     : alignment & Qt::AlignRight ? Qt::AlignRight
                                                  : Qt::AlignLeft;
  result.bullets = start.currentList() && isBulletStyle(start.currentList()->format().style());
  return result;
}

}  // namespace kalmora
