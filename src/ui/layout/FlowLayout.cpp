/*
 * Implements a wrapping QLayout over its own item list. arrange computes the lines both for
 * heightForWidth, where it only measures, and for setGeometry, where it places the items. Item
 * widths come from their size hints, clamped to the line width, and gaps come from spacing() or
 * the parent's style.
 */
#include "ui/layout/FlowLayout.h"

#include <QStyle>
#include <QWidget>

namespace kalmora {

FlowLayout::FlowLayout(QWidget* parent) : QLayout(parent) {}

FlowLayout::~FlowLayout() {
  while (QLayoutItem* item = takeAt(0)) delete item;
}

void FlowLayout::addLayout(QLayout* layout, Qt::Alignment alignment) {
  addChildLayout(layout);
  layout->setAlignment(alignment);
  addItem(layout);
}

void FlowLayout::addWidget(QWidget* widget, Qt::Alignment alignment) {
  QLayout::addWidget(widget);
  // QLayout::addWidget passes the new item to addItem, which appends it, so the item is last in
  // items_.
  items_.last()->setAlignment(alignment);
}

void FlowLayout::addItem(QLayoutItem* item) {
  items_.append(item);
  invalidate();
}

int FlowLayout::count() const { return int(items_.size()); }

QLayoutItem* FlowLayout::itemAt(int index) const { return items_.value(index); }

QLayoutItem* FlowLayout::takeAt(int index) {
  if (index < 0 || index >= items_.size()) return nullptr;
  QLayoutItem* item = items_.takeAt(index);
  invalidate();
  return item;
}

// Expands in no direction, so extra space stays empty.
Qt::Orientations FlowLayout::expandingDirections() const { return {}; }

bool FlowLayout::hasHeightForWidth() const { return true; }

int FlowLayout::heightForWidth(int width) const { return arrange(QRect(0, 0, width, 0), false); }

QSize FlowLayout::minimumSize() const {
  // One item a line: as wide as the widest item.
  QSize size;
  for (const QLayoutItem* item : items_) {
    if (!item->isEmpty()) size = size.expandedTo(item->minimumSize());
  }
  const QMargins margins = contentsMargins();
  return size.grownBy(margins);
}

QSize FlowLayout::sizeHint() const {
  // All items on one line.
  int width = 0;
  int height = 0;
  for (const QLayoutItem* item : items_) {
    if (item->isEmpty()) continue;
    if (width > 0) width += gap(QStyle::PM_LayoutHorizontalSpacing);
    width += item->sizeHint().width();
    height = qMax(height, item->sizeHint().height());
  }
  return QSize(width, height).grownBy(contentsMargins());
}

void FlowLayout::setGeometry(const QRect& rect) {
  QLayout::setGeometry(rect);
  arrange(rect, true);
}

int FlowLayout::gap(QStyle::PixelMetric metric) const {
  // A spacing set on the layout wins. Otherwise the parent style's layout spacing is used, with
  // negative values clamped to 0, and 6 pixels when there is no parent widget.
  if (spacing() >= 0) return spacing();
  const QWidget* widget = parentWidget();
  return widget ? qMax(0, widget->style()->pixelMetric(metric, nullptr, widget)) : 6;
}

int FlowLayout::arrange(const QRect& rect, bool apply) const {
  const QRect area = rect.marginsRemoved(contentsMargins());
  const int horizontalGap = gap(QStyle::PM_LayoutHorizontalSpacing);
  const int verticalGap = gap(QStyle::PM_LayoutVerticalSpacing);
  QList<std::pair<QLayoutItem*, QRect>> line;
  int y = area.y();
  int lineHeight = 0;
  const auto placeLine = [&] {
    for (auto& [item, place] : line) {
      // Items not aligned to the top are centred: a 20-high item in a 30-high line moves down by
      // 5.
      if (!(item->alignment() & Qt::AlignTop)) place.moveTop(y + (lineHeight - place.height()) / 2);
      if (apply) item->setGeometry(place);
    }
  };
  int x = area.x();
  for (QLayoutItem* item : items_) {
    if (item->isEmpty()) continue;
    // Never wider than the line, nor narrower than the item's minimum.
    const QSize hint = item->sizeHint();
    // For example, a hint of 300 in a 200-wide line with a minimum of 120 gives 200; a hint of 100
    // in a 50-wide line with a minimum of 80 gives 80, wider than the line.
    const QSize size(qMax(item->minimumSize().width(), qMin(hint.width(), area.width())), hint.height());
    // A new line starts only when the current one holds an item, so an over-wide item sits alone
    // on its line. area.right() + 1 is the first x past the area.
    if (!line.isEmpty() && x + size.width() > area.right() + 1) {
      placeLine();
      line.clear();
      y += lineHeight + verticalGap;
      lineHeight = 0;
      x = area.x();
    }
    line.append({item, QRect(QPoint(x, y), size)});
    x += size.width() + horizontalGap;
    lineHeight = qMax(lineHeight, size.height());
  }
  placeLine();
  // Height from rect's top to the bottom margin: with margins of 10, rect.y() 0 and one 20-high
  // line, this is 10 + 20 - 0 + 10 = 40.
  return y + lineHeight - rect.y() + contentsMargins().bottom();
}

}  // namespace kalmora
