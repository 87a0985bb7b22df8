#pragma once

#include <QList>
#include <QStringList>
#include <QWidget>

namespace kalmora {

// The first lines of a fixed width text in a monospaced font under a ruler of character
// positions, with the column boundaries as vertical lines. A click adds a boundary at the
// nearest position between two characters, or removes the boundary there.
class ColumnRuler : public QWidget {
  Q_OBJECT

 public:
  explicit ColumnRuler(QWidget* parent = nullptr);

  void setLines(const QStringList& lines);
  void setBoundaries(const QList<int>& boundaries);
  const QList<int>& boundaries() const { return boundaries_; }

  // The character position nearest to x.
  int positionAt(int x) const;
  // The x of the gap before a position.
  int xOf(int position) const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 Q_SIGNALS:
  void boundariesChanged(const QList<int>& boundaries);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  int charWidth() const;
  int longestLine() const;

  QStringList lines_;
  QList<int> boundaries_;
};

}  // namespace kalmora
