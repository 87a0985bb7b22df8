#include "ui/mainwindow/ProgramEntry.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QMessageBox>
#include <QStyleFactory>
#include <QTimer>
#include <QWindow>
#include <memory>

#include "core/platform/ports.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/mainwindow/Splash.h"
#include "ui/platform/DesktopShell.h"
#include "ui/platform/GermanLanguage.h"
#include "ui/platform/SingleInstance.h"
#include "ui/platform/WidgetPrompter.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora {

namespace {

// Calls back once the window is exposed on the screen.
void whenExposed(MainWindow& window, const std::function<void(MainWindow&)>& shown) {
  auto* poll = new QTimer(&window);
  poll->setInterval(1);
  QObject::connect(poll, &QTimer::timeout, &window, [poll, &window, shown] {
    if (!window.windowHandle() || !window.windowHandle()->isExposed()) return;
    poll->stop();
    poll->deleteLater();
    shown(window);
  });
  poll->start();
}

}  // namespace

int runProgram(const WorkingFolders& folders, const std::function<void(MainWindow&)>& shown) {
  useGermanLanguage();
  // 1. One running program per desktop, checked before any window exists.
  SingleInstance instance(QDir::tempPath());
  if (!instance.acquired()) {
    QMessageBox box(QMessageBox::NoIcon, u"Kalmora"_s, SingleInstance::kRefusal);
    box.addButton(u"OK"_s, QMessageBox::AcceptRole);
    box.exec();
    return 1;
  }
  QApplication::setStyle(QStyleFactory::create(u"Fusion"_s));

  // 2. The splash, painted at once.
  auto splash = std::make_unique<Splash>();
  splash->show();
  QApplication::processEvents();

  // 3.-4. The application's title and the windows that live for the whole run: the main window
  // (whose message view holds the attributes dialog, and which holds the send status window).
  QApplication::setApplicationName(u"Kalmora"_s);
  QApplication::setApplicationDisplayName(u"Kalmora"_s);
  WidgetPrompter prompter;
  DesktopShell shell;
  SystemClock clock;
  MainWindow window(folders, prompter, shell, clock);
  prompter.setParent(&window);

  // 5.-6. The splash goes, then the window comes. Showing the window runs the start-up sequence,
  // whose questions (hand-over, missing files) must not stand behind a splash kept on top.
  splash.reset();
  window.show();
  if (shown) whenExposed(window, shown);
  return QApplication::exec();
}

}  // namespace kalmora
