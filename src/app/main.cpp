#include <QApplication>

#include "mainwindow/MainWindow.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Kalmora"));
  kalmora::MainWindow window(kalmora::WorkingFolders::current());
  window.show();
  return QApplication::exec();
}
