// The window's first showing (the start-up sequence) and its closing.
#include <QAction>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QStackedWidget>

#include "core/mapi/MapiResult.h"
#include "core/platform/ports.h"
#include "core/settings/HandOverFile.h"
#include "core/textblocks/TextBlocks.h"
#include "ui/diagnostics/CommandBoundary.h"
#include "ui/diagnostics/ExceptionLogger.h"
#include "ui/help/HelpMode.h"
#include "ui/mainwindow/HeaderStrip.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/mainwindow/SideBar.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora {

void MainWindow::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (shown_) return;
  shown_ = true;
  formShow();
}

// FormShow. Any error ends the sequence at its step: it is reported, the later steps are not run
// in this start, and the window stays up.
void MainWindow::formShow() {
  runCommand([this] { startupSequence(); });
  Q_EMIT startupFinished();
}

void MainWindow::startupSequence() {
  // 1. The window keys. The grid's 3D look starts opposite to the stored value, so that the one
  //    "3D" click of step 3 brings check mark and layout items to it together.
  settings_.load(folders_.settingsFile());
  const bool threeD = settings_.flag(Key::GridThreeD);
  actions_.setThreeD(!threeD);
  applyLayout(settings_.number(Key::GridLayout));
  if (const QScreen* screen = this->screen()) {
    QRect frame = geometry();
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
  }
  setWindowState(settings_.number(Key::WindowState) == 1 ? Qt::WindowMaximized : Qt::WindowNoState);
  // 2. All other settings, with the page's messages.
  loadSettingsIntoPage();
  // 3. The "3D" click.
  actions_.threeD->setChecked(!actions_.threeD->isChecked());
  layoutClick(actions_.threeD);
  // 4. The message view is the visible page; the commands keep their start states.
  sideBar_->select(u"Nachricht"_s);
  pages_->setCurrentWidget(messagePage_);
  // 5.-7.
  setLabels();
  showHints_ = true;
  statusPanel(1)->setText(u"Nachricht: Unbenannt"_s);
  statusPanel(2)->setText(u"Gruppe: Unbenannt"_s);
  // 8. The start message.
  if (const QString start = settings_.text(Key::StartMessage); !start.isEmpty()) openStartMessage(start);
  // 9. The start group; a group that cannot be opened ends the sequence here.
  if (const QString start = settings_.text(Key::StartGroup); !start.isEmpty()) openGroup(start);
  // 10. The hand-over from Vendra.
  askHandOver();
  // 11. No mail program offers Simple MAPI on this platform: SMTP dispatch is in force.
  testMapi();
  // 12.
  logger_->log().logDir = folders_.programDir;
}

void MainWindow::askHandOver() {
  const std::optional<HandOver> handOver = HandOver::read(folders_.handOverFile());
  if (!handOver) return;
  const QString question =
      u"Soll die in Vendra geöffnete Datenbank \"%1\" als EmpfängerDatenbank in Kalmora geöffnet werden?"_s.arg(
          handOver->description);
  // The file is left as it is: the question comes again at every start while it exists.
  if (prompter_.confirm(question) == Answer::Yes) openGroup(handOver->database);
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // FormCloseQuery: not while a send command runs on the window's thread; its clean-up still
  // needs the window.
  if (refusedWhileSending()) {
    event->ignore();
    return;
  }
  if (formClose())
    event->accept();
  else
    event->ignore();
}

// FormClose: false when the user cancelled the save question, and the window stays open.
bool MainWindow::formClose() {
  // A settings file that cannot be written is reported, and the shutdown goes on: a program that
  // cannot be closed because its folder is read-only helps nobody.
  runCommand([this] { writeWindowKeys(); });
  runCommand([this] { textBlocks_.close(); });
  bool goOn = false;
  // A save that fails is reported and keeps the window open, so the message is not lost.
  runCommand([this, &goOn] { goOn = confirmSaveModified(); });
  if (!goOn) {
    // The text blocks stay usable in the window that stays open.
    runCommand([this] { textblocks::openTextBlocks(textBlocks_, folders_.programDir); });
    return false;
  }
  return true;
}

void MainWindow::writeWindowKeys() {
  settings_.setFlag(Key::GridThreeD, actions_.threeD->isChecked());
  settings_.setNumber(Key::GridLayout, actions_.currentLayout());
  settings_.setNumber(Key::WindowState,
                      windowState() & Qt::WindowMaximized && !(windowState() & Qt::WindowMinimized) ? 1 : 0);
  settings_.saveWindowKeys(folders_.settingsFile());
}

// FormDestroy: an open Simple MAPI logon is closed.
void MainWindow::formDestroy() {
  runCommand([this] {
    if (email_.loggedOn() && email_.logoff() != MapiResult::Success) prompter_.error(u"MAPI Logoff failed."_s);
  });
}

// "&Beenden": closes the window and the group table. A shutdown cancelled at the save question
// keeps the group open, so the window that stays is usable as it was.
void MainWindow::quit() {
  if (close()) group_.close();
}

}  // namespace kalmora
