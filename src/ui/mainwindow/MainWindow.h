#pragma once

#include <QMainWindow>

#include "settings/WorkingFolders.h"

namespace kalmora {

// The program's main window. For now it carries the caption and the working folders; the views,
// menus and commands are wired in here as they arrive.
class MainWindow : public QMainWindow {
  Q_OBJECT

 public:
  explicit MainWindow(WorkingFolders folders, QWidget* parent = nullptr);

  const WorkingFolders& folders() const { return folders_; }

 private:
  WorkingFolders folders_;
};

}  // namespace kalmora
