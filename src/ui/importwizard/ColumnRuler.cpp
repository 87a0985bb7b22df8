/*
 * Draws a ruler of character positions above the given text lines in the widget's fixed-width
 * font, with each column boundary as a thick highlight line. Pixels and positions convert through
 * the width of the '0' glyph, so each position is the gap before a character. setLines and
 * setBoundaries store their data and repaint, and setBoundaries keeps the list sorted without
 * duplicates. A left click toggles the boundary nearest the click and emits the normalized list.
 */
#include "ui/importwizard/ColumnRuler.h"

#include <QFontDatabase>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

namespace kalmora {
namespace {

constexpr int kMargin = 4;
// The text lines start this many line spacings below the top margin, under the number row and the
// tick row.
constexpr int kRulerLines = 2;  // the numbers and the ticks

}  // namespace

ColumnRuler::ColumnRuler(QWidget* parent) : QWidget(parent) {
  setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  setBackgroundRole(QPalette::Base);
  setAutoFillBackground(true);
  setCursor(Qt::PointingHandCursor);
}

void ColumnRuler::setLines(const QStringList& lines) {
  lines_ = lines;
  updateGeometry();
  update();
}

void ColumnRuler::setBoundaries(const QList<int>& boundaries) {
  boundaries_ = boundaries;
  // Sorting and removing duplicates keeps boundaries_ ascending and unique, so a click's removeAll
  // removes exactly one boundary.
  std::sort(boundaries_.begin(), boundaries_.end());
  boundaries_.erase(std::unique(boundaries_.begin(), boundaries_.end()), boundaries_.end());
  update();
}

// The floor of 1 keeps positionAt from dividing by zero if the glyph has no width.
int ColumnRuler::charWidth() const { return std::max(1, fontMetrics().horizontalAdvance(QLatin1Char('0'))); }

int ColumnRuler::longestLine() const {
  // Starting at 40 draws the ruler out to position 40 even when there are no lines or only short
  // ones.
  qsizetype longest = 40;
  for (const QString& line : lines_) longest = std::max(longest, line.size());
  return int(longest);
}

// Adding half a character width before the integer division rounds to the nearest gap: with
// charWidth 8, x = 33 gives (33 - 4 + 4) / 8 = 4 and x = 31 gives 31 / 8 = 3.
int ColumnRuler::positionAt(int x) const { return std::max(0, (x - kMargin + charWidth() / 2) / charWidth()); }

int ColumnRuler::xOf(int position) const { return kMargin + position * charWidth(); }

QSize ColumnRuler::sizeHint() const {
  const int height = fontMetrics().lineSpacing() * int(lines_.size() + kRulerLines) + 2 * kMargin;
  // The width leaves room for two positions past the longest line plus the right margin.
  return {xOf(longestLine() + 2) + kMargin, height};
}

QSize ColumnRuler::minimumSizeHint() const { return {xOf(10), fontMetrics().lineSpacing() * (kRulerLines + 2)}; }

void ColumnRuler::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QFontMetrics metrics = fontMetrics();
  const int line = metrics.lineSpacing();
  painter.setPen(palette().color(QPalette::Text));
  // Numbers every ten characters, ticks every five.
  for (int pos = 0; pos <= longestLine(); ++pos) {
    const int x = xOf(pos);
    if (pos % 10 == 0) {
      painter.drawText(x + 1, kMargin + metrics.ascent(), QString::number(pos));
      painter.drawLine(x, kMargin + line, x, kMargin + 2 * line - 1);
    } else if (pos % 5 == 0) {
      painter.drawLine(x, kMargin + line + line / 2, x, kMargin + 2 * line - 1);
    } else {
      painter.drawLine(x, kMargin + 2 * line - 3, x, kMargin + 2 * line - 1);
    }
  }
  for (int i = 0; i < lines_.size(); ++i) {
    painter.drawText(kMargin, kMargin + (i + kRulerLines) * line + metrics.ascent(), lines_[i]);
  }
  painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
  // Boundary lines run from the tick row down to the widget's bottom, across the text lines.
  for (int boundary : boundaries_) painter.drawLine(xOf(boundary), kMargin + line, xOf(boundary), height());
}

void ColumnRuler::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const int position = positionAt(int(event->position().x()));
  // Position 0 is the start of each line and never counts as a boundary.
  if (position <= 0) return;
  // A copy is changed so that setBoundaries normalizes it, and the signal then carries the sorted,
  // unique list.
  QList<int> boundaries = boundaries_;
  if (boundaries.contains(position)) {
    boundaries.removeAll(position);
  } else {
    boundaries.append(position);
  }
  setBoundaries(boundaries);
  Q_EMIT boundariesChanged(boundaries_);
}

}  // namespace kalmora
