#pragma once

#include <QPixmap>

namespace kalmora {

// The product picture of the splash and the about box: the program's name on a gradient with a
// letter, drawn at the screen's pixel ratio.
QPixmap productPicture(QSize size, qreal devicePixelRatio = 1.0);

}  // namespace kalmora
