// bench_startup_probe PROGRAMMORDNER: starts the program on a prepared program folder, prints
// "shown" once the main window is on the screen with settings, start message and text blocks
// loaded, and ends. bench/startup_vs_empty.py measures it against bench_empty_window.
#include <QApplication>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

#include "ui/mainwindow/MainWindow.h"
#include "ui/mainwindow/ProgramEntry.h"

int main(int argc, char* argv[]) {
  QApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
  QApplication app(argc, argv);
  if (argc != 2) return 2;
  QTemporaryDir temp;
  return kalmora::runProgram(kalmora::WorkingFolders::forProgram(QString::fromLocal8Bit(argv[1]), temp.path()),
                             [](kalmora::MainWindow&) {
                               std::printf("shown\n");
                               std::fflush(stdout);
                               QTimer::singleShot(0, qApp, &QApplication::quit);
                             });
}
