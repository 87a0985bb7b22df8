#include <QApplication>

#include "ui/mainwindow/ProgramEntry.h"

int main(int argc, char* argv[]) {
  // Sharp on high-DPI screens: Qt scales by the screen's factor, fractional factors included.
  QApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
  QApplication app(argc, argv);
  return kalmora::runProgram(kalmora::WorkingFolders::current());
}
