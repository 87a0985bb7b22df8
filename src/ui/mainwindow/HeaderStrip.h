#pragma once

#include <QLabel>

namespace kalmora {

// The strip above the pages that names the active view: bold white text on a horizontal gradient.
class HeaderStrip : public QLabel {
  Q_OBJECT

 public:
  explicit HeaderStrip(QWidget* parent = nullptr);
};

}  // namespace kalmora
