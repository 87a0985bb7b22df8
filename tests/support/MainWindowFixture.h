#pragma once

#include <QDir>
#include <QStringList>
#include <QTest>
#include <memory>

#include "Groups.h"
#include "RecordingShell.h"
#include "TestFiles.h"
#include "ui/mainwindow/MainWindow.h"

namespace kalmora::test {

// The main window on a fresh program folder with its message and group folders and a temporary
// folder of its own, answered by a scripted prompter.
class MainWindowFixture {
 public:
  MainWindowFixture() : clock(QDateTime(QDate(2026, 3, 14), QTime(15, 7))) {
    QDir(root.dir()).mkpath(QStringLiteral("prog/Nachrichten"));
    QDir(root.dir()).mkpath(QStringLiteral("prog/Empfänger"));
    QDir(root.dir()).mkpath(QStringLiteral("tmp"));
    folders = WorkingFolders::forProgram(root.path(QStringLiteral("prog")), root.path(QStringLiteral("tmp")));
  }

  // Creates the window and shows it, which runs the start-up sequence.
  // mapi: the desktop's Simple MAPI services, none unless the test brings a fake.
  MainWindow& start(std::unique_ptr<MapiBridge> mapi = std::make_unique<NoMapiBridge>()) {
    window = std::make_unique<MainWindow>(folders, prompter, shell, clock, nullptr, std::move(mapi));
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get())) qWarning("main window not exposed");
    return *window;
  }

  QString programFile(const QString& name) const { return folders.programDir + name; }

  TempFolder root;
  WorkingFolders folders;
  RecordingPrompter prompter;
  RecordingShell shell;
  FixedClock clock;
  std::unique_ptr<MainWindow> window;
};

}  // namespace kalmora::test
