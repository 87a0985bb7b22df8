// bench_empty_window: the peer of the start-up benchmark, a minimal Qt Widgets program that shows
// an empty window, prints "shown" once it is on the screen, and ends.
#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <cstdio>

int main(int argc, char* argv[]) {
  QApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
  QApplication app(argc, argv);
  QWidget window;
  window.resize(785, 585);
  window.show();
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (!window.windowHandle() || !window.windowHandle()->isExposed()) return;
    poll.stop();
    std::printf("shown\n");
    std::fflush(stdout);
    QTimer::singleShot(0, &app, &QApplication::quit);
  });
  poll.start(1);
  return QApplication::exec();
}
