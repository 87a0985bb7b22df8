/*
 * Paints the program's product picture into a pixmap at a given logical size and pixel ratio. The
 * picture is a diagonal blue gradient with two overlapping letter shapes on the left and the name
 * with a short line of text on the right. All positions are fractions of the size, so one routine
 * serves any size. The name's font is shrunk step by step until it fits its area.
 */
#include "ui/mainwindow/ProductPicture.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

using namespace Qt::Literals::StringLiterals;

namespace kalmora {

QPixmap productPicture(QSize size, qreal devicePixelRatio) {
  // The pixmap holds size times ratio device pixels, and the ratio set on it lets the painter work
  // in logical units. For example, 420x220 at ratio 2 gives an 840x440 pixmap that is drawn as if
  // it were 420x220.
  QPixmap pixmap(size * devicePixelRatio);
  pixmap.setDevicePixelRatio(devicePixelRatio);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF area(QPointF(0, 0), QSizeF(size));

  QLinearGradient background(area.topLeft(), area.bottomRight());
  background.setColorAt(0, QColor(0x2a, 0x5a, 0x9c));
  background.setColorAt(1, QColor(0x10, 0x2c, 0x55));
  painter.fillRect(area, background);

  // A letter, slightly turned, with a second one behind it: many mails from one message.
  const qreal h = size.height() * 0.42;
  // For a 420x220 picture, h is 92.4 and w is 138.6, and the letters are centred at (100.8, 110).
  const qreal w = h * 1.5;
  const QPointF centre(size.width() * 0.24, size.height() * 0.5);
  // The loop draws i = 1 first, which is the back letter, shifted by 0.18h to the right and up. It
  // draws i = 0 last so the front letter covers it. In the 420x220 case the shift is about 16.6
  // pixels.
  for (int i = 1; i >= 0; --i) {
    painter.save();
    painter.translate(centre + QPointF(i * h * 0.18, -i * h * 0.18));
    painter.rotate(-8);
    const QRectF letter(-w / 2, -h / 2, w, h);
    painter.setPen(QPen(QColor(0x1d, 0x3f, 0x6e), 2));
    // The front letter is the lighter one, and the back letter is tinted blue.
    painter.setBrush(i == 0 ? QColor(0xfa, 0xfa, 0xf5) : QColor(0xc8, 0xd8, 0xee));
    painter.drawRoundedRect(letter, 4, 4);
    QPainterPath flap;
    flap.moveTo(letter.topLeft());
    // The flap's point lies 0.08h below the letter's centre, which gives the V shape of an
    // envelope flap.
    flap.lineTo(letter.center().x(), letter.center().y() + h * 0.08);
    flap.lineTo(letter.topRight());
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(flap);
    painter.restore();
  }

  painter.setPen(Qt::white);
  QFont name = painter.font();
  name.setBold(true);
  const QRectF textArea(size.width() * 0.45, 0, size.width() * 0.53, size.height() * 0.62);
  // The name fills the area's height unless the installed font is too wide for its width.
  int pixels = qMax(12, int(size.height() * 0.24));
  name.setPixelSize(pixels);
  while (pixels > 9 && QFontMetricsF(name).horizontalAdvance(u"Kalmora"_s) > textArea.width()) {
    name.setPixelSize(--pixels);
  }
  painter.setFont(name);
  painter.drawText(textArea, Qt::AlignLeft | Qt::AlignBottom, u"Kalmora"_s);
  QFont claim = name;
  claim.setBold(false);
  // The second line is 8% of the height but at least 9 pixels, so a height of 220 gives 17.
  claim.setPixelSize(qMax(9, int(size.height() * 0.08)));
  painter.setFont(claim);
  painter.setPen(QColor(0xd8, 0xe4, 0xf4));
  painter.drawText(QRectF(size.width() * 0.45, size.height() * 0.64, size.width() * 0.53, size.height() * 0.2),
                   Qt::AlignLeft | Qt::AlignTop, u"Serien-E-Mails"_s);
  return pixmap;
}

}  // namespace kalmora
