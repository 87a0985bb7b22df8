#pragma once

#include <QStyledItemDelegate>

namespace kalmora {

// The grid's look: 3D cells or flat cells with grid lines, and with 3D one of six layouts.
// Layouts 1 to 3 draw lowered bevels, 4 to 6 raised ones; 1 and 4 around each cell, 2 and 5
// along the column edges, 3 and 6 along the row edges.
struct GridLook {
  static constexpr int kDefaultLayout = 4;
  bool threeD = true;
  int layout = kDefaultLayout;

  bool raised() const { return layout >= 4; }
  enum class Span { Cell, Column, Row };
  Span span() const { return Span((layout - 1) % 3); }
};

// Draws a cell as the styled delegate does, then the bevel of the look.
class GridCellDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void setLook(const GridLook& look) { look_ = look; }
  const GridLook& look() const { return look_; }

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  // The cell's editor, named for a screen reader by its column's field.
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 private:
  GridLook look_;
};

}  // namespace kalmora
