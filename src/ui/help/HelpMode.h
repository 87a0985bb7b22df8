#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <functional>

class QAction;
class QWidget;

namespace kalmora {

// Help mode: the help tool button arms it, the next click on a control shows the control's help
// topic as a pop-up. While it is on it looks at every event of the application:
// - Escape ends it without a topic;
// - a click walks up from the clicked widget to the first one with a help number; a widget
//   without one swallows the click and help mode goes on;
// - closing the window shows the topic of the close box (-150) and the window stays open;
//   minimizing, maximizing and restoring it show their topics (-130, -140, -100) and are undone;
// - menu commands (by mouse or keyboard), pop-up menus and shortcuts are swallowed, not carried
//   out.
// Every other event passes unchanged.
class HelpMode : public QObject {
  Q_OBJECT

 public:
  // window: the main window whose frame commands help mode answers; button: the help tool
  // button's action, checked while help mode is on.
  HelpMode(QWidget* window, QAction* button);
  ~HelpMode() override;

  bool active() const { return active_; }
  void enter();  // tbHelpClick
  void leave();  // LeaveHelpMode

  // Shows a topic found in help mode; by default the topic pop-up beside the mouse.
  std::function<void(int number, QPoint globalPosition)> showTopic;

  // Help numbers of the window frame's commands.
  static constexpr int kRestore = -100, kMove = -110, kSize = -120, kMinimize = -130, kMaximize = -140, kClose = -150;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  static bool inMenu(QObject* watched);
  bool clicked(QWidget* widget, QPoint globalPosition);
  void found(int number, QPoint globalPosition);

  QPointer<QWidget> window_;
  QPointer<QAction> button_;
  bool active_ = false;
  bool undoingState_ = false;
};

}  // namespace kalmora
