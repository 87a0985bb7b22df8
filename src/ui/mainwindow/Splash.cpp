/*
 * Builds the start-up splash screen from the product picture at 420x220, scaled to the primary
 * screen's pixel ratio, with the product version drawn at its lower right.
 */
#include "ui/mainwindow/Splash.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

#include "core/platform/Product.h"
#include "ui/mainwindow/ProductPicture.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora {

namespace {

QPixmap splashPicture() {
  // Without a primary screen the ratio falls back to 1.0.
  const qreal ratio = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->devicePixelRatio() : 1.0;
  QPixmap picture = productPicture(QSize(420, 220), ratio);
  QPainter painter(&picture);
  painter.setPen(Qt::white);
  // The text rectangle stops 10 pixels short of the right edge and 8 short of the bottom, which
  // leaves a margin around the version.
  painter.drawText(QRectF(0, 0, 410, 212), Qt::AlignRight | Qt::AlignBottom,
                   u"Version "_s + kProductVersion.toString());
  return picture;
}

}  // namespace

Splash::Splash() : QSplashScreen(splashPicture()) { setObjectName(u"frmSplash"_s); }

}  // namespace kalmora
