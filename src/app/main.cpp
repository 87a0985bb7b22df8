#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QStyleFactory>
#include <memory>

#include "mainwindow/MainWindow.h"
#include "mainwindow/Splash.h"
#include "platform/DesktopShell.h"
#include "platform/SingleInstance.h"
#include "platform/WidgetPrompter.h"
#include "platform/ports.h"

using namespace Qt::Literals::StringLiterals;

int main(int argc, char* argv[]) {
  // Sharp on high-DPI screens: Qt 6 scales by the screen's factor; fractional factors are kept.
  QApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
  QApplication app(argc, argv);

  // 1. One running program per desktop, checked before any window exists.
  kalmora::SingleInstance instance(QDir::tempPath());
  if (!instance.acquired()) {
    QMessageBox box(QMessageBox::NoIcon, u"Kalmora"_s, kalmora::SingleInstance::kRefusal);
    box.addButton(u"OK"_s, QMessageBox::AcceptRole);
    box.exec();
    return 1;
  }
  QApplication::setStyle(QStyleFactory::create(u"Fusion"_s));

  // 2. The splash, painted at once.
  auto splash = std::make_unique<kalmora::Splash>();
  splash->show();
  QApplication::processEvents();

  // 3.-4. The application and the windows that live for the whole run: the main window (with the
  // message view's attributes dialog) and the status window.
  QApplication::setApplicationName(u"Kalmora"_s);
  QApplication::setApplicationDisplayName(u"Kalmora"_s);
  kalmora::WidgetPrompter prompter;
  kalmora::DesktopShell shell;
  kalmora::SystemClock clock;
  kalmora::MainWindow window(kalmora::WorkingFolders::current(), prompter, shell, clock);
  prompter.setParent(&window);

  // 5.-6. The splash goes, the window comes.
  splash->finish(&window);
  splash.reset();
  window.show();
  return QApplication::exec();
}
