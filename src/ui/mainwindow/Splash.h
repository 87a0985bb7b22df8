#pragma once

#include <QSplashScreen>

namespace kalmora {

// The borderless start picture, centred on the screen, with "Version 2.7" at its lower right.
class Splash : public QSplashScreen {
  Q_OBJECT

 public:
  Splash();
};

}  // namespace kalmora
