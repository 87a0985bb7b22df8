#pragma once

#include <QLayout>
#include <QList>
#include <QStyle>

namespace kalmora {

// Sets its items side by side from left to right, each at its size hint, and starts a new line
// below when the next item does not fit the width: a row of controls that a narrow window or a
// large font breaks into two instead of squeezing. An item stands in the middle of its line's
// height, or at its top when added with Qt::AlignTop.
class FlowLayout : public QLayout {
 public:
  explicit FlowLayout(QWidget* parent = nullptr);
  ~FlowLayout() override;

  // A nested layout wraps as one item; its widgets become children of the layout's widget.
  void addLayout(QLayout* layout, Qt::Alignment alignment = {});
  void addWidget(QWidget* widget, Qt::Alignment alignment = {});

  void addItem(QLayoutItem* item) override;
  int count() const override;
  QLayoutItem* itemAt(int index) const override;
  QLayoutItem* takeAt(int index) override;
  Qt::Orientations expandingDirections() const override;
  bool hasHeightForWidth() const override;
  int heightForWidth(int width) const override;
  QSize minimumSize() const override;
  QSize sizeHint() const override;
  void setGeometry(const QRect& rect) override;

 private:
  // Places the items in `rect`, moving them only when `apply`, and returns the height used.
  int arrange(const QRect& rect, bool apply) const;
  int gap(QStyle::PixelMetric metric) const;

  QList<QLayoutItem*> items_;
};

}  // namespace kalmora
