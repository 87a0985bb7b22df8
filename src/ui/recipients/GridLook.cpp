/*
 * Paints grid cells with an optional bevel on top of the styled delegate's drawing, and names cell
 * editors after their column header.
 */
#include "ui/recipients/GridLook.h"

#include <QPainter>
#include <utility>

namespace kalmora {

QWidget* GridCellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                        const QModelIndex& index) const {
  QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
  // When the base delegate creates no editor, the null pointer is passed through untouched.
  if (editor) editor->setAccessibleName(index.model()->headerData(index.column(), Qt::Horizontal).toString());
  return editor;
}

void GridCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  QStyledItemDelegate::paint(painter, option, index);
  if (!look_.threeD) return;
  // Shrinking the rect by one pixel keeps the right and bottom lines inside the cell. Light on top
  // and left with dark opposite looks raised, and the swap gives lowered. E.g. layout 5: span
  // (5-1)%3 = 1, Column, and raised, so only the vertical edges are drawn, light left and dark
  // right.
  const QRect r = option.rect.adjusted(0, 0, -1, -1);
  QColor light = option.palette.color(QPalette::Light);
  QColor dark = option.palette.color(QPalette::Dark);
  if (!look_.raised()) std::swap(light, dark);
  painter->save();
  const GridLook::Span span = look_.span();
  if (span != GridLook::Span::Row) {
    painter->setPen(light);
    painter->drawLine(r.topLeft(), r.bottomLeft());
    painter->setPen(dark);
    painter->drawLine(r.topRight(), r.bottomRight());
  }
  if (span != GridLook::Span::Column) {
    painter->setPen(light);
    painter->drawLine(r.topLeft(), r.topRight());
    painter->setPen(dark);
    painter->drawLine(r.bottomLeft(), r.bottomRight());
  }
  painter->restore();
}

}  // namespace kalmora
