/*
 * Gives the header strip its object name, style sheet and size policy.
 */
#include "ui/mainwindow/HeaderStrip.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora {

HeaderStrip::HeaderStrip(QWidget* parent) : QLabel(parent) {
  setObjectName(u"lblHeader"_s);
  setStyleSheet(
      u"QLabel { color: white; font-weight: bold; font-size: 13pt; padding: 4px 10px;"
      " background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #2a5a9c, stop:1 #a9c4e8); }"_s);
  // It widens with the window but keeps its own height.
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

}  // namespace kalmora
