#include "mainwindow/MainWindow.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora {

MainWindow::MainWindow(WorkingFolders folders, QWidget* parent) : QMainWindow(parent), folders_(std::move(folders)) {
  setWindowTitle(u"Kalmora " KALMORA_VERSION ""_s);
  setMinimumSize(640, 480);
}

}  // namespace kalmora
