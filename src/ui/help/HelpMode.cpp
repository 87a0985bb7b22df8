/*
 * Implements help mode as an application-wide event filter, installed by enter() and removed by
 * leave() together with the help cursor. While active, a left click is resolved to a help number
 * by walking up the widget's parents, and frame commands on window_ are turned into their topics.
 * found() leaves help mode first and shows the topic through showTopic from a queued call.
 */
#include "ui/help/HelpMode.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>
#include <QWindowStateChangeEvent>

#include "ui/diagnostics/CommandBoundary.h"
#include "ui/help/HelpNumber.h"
#include "ui/help/HelpTopics.h"

namespace kalmora {

HelpMode::HelpMode(QWidget* window, QAction* button) : QObject(window), window_(window), button_(button) {
  // The default shows a pop-up parented to the main window; callers may replace showTopic.
  showTopic = [this](int number, QPoint at) { showHelpPopup(number, window_, at); };
}

HelpMode::~HelpMode() {
  // Restores the cursor and removes the filter if help mode is still on.
  if (active_) leave();
}

void HelpMode::enter() {
  // Every setOverrideCursor must be matched by one restoreOverrideCursor, so entering and leaving
  // twice do nothing.
  if (active_) return;
  active_ = true;
  if (button_) button_->setChecked(true);
  QApplication::setOverrideCursor(Qt::WhatsThisCursor);
  qApp->installEventFilter(this);
}

void HelpMode::leave() {
  if (!active_) return;
  active_ = false;
  qApp->removeEventFilter(this);
  QApplication::restoreOverrideCursor();
  if (button_) button_->setChecked(false);
}

void HelpMode::found(int number, QPoint globalPosition) {
  // Leaving first lets the pop-up receive its events without the filter swallowing them.
  leave();
  // Shown after the event that found it has been dealt with, as a posted request.
  QTimer::singleShot(0, this, [this, number, globalPosition] {
    runCommand([&] {
      if (showTopic) showTopic(number, globalPosition);
    });
  });
}

bool HelpMode::clicked(QWidget* widget, QPoint globalPosition) {
  // For example, a click on an unnumbered child of a numbered group box shows the group box's
  // topic.
  for (QWidget* w = widget; w; w = w->parentWidget()) {
    if (const int number = helpNumber(w); number != 0) {
      found(number, globalPosition);
      return true;
    }
  }
  return true;  // no number: the click is swallowed and help mode goes on
}

bool HelpMode::inMenu(QObject* watched) { return qobject_cast<QMenu*>(watched) || qobject_cast<QMenuBar*>(watched); }

bool HelpMode::eventFilter(QObject* watched, QEvent* event) {
  // Lets events through once help mode has ended.
  if (!active_) return false;
  auto* widget = qobject_cast<QWidget*>(watched);
  switch (event->type()) {
    case QEvent::KeyPress:
      if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        leave();
        return true;
      }
      // A menu worked with the keyboard would carry its command out.
      return inMenu(watched);
    case QEvent::KeyRelease:
      return inMenu(watched);
    case QEvent::Shortcut:
    case QEvent::ContextMenu:  // a pop-up menu's commands are not carried out either
      return true;
    case QEvent::MouseButtonPress: {
      if (!widget) return false;  // the window's own event; the widget's copy follows
      auto* mouse = static_cast<QMouseEvent*>(event);
      // Other buttons are swallowed but do not end help mode.
      if (mouse->button() != Qt::LeftButton) return true;
      return clicked(widget, mouse->globalPosition().toPoint());
    }
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
      // The rest of a swallowed click never reaches the control.
      return widget != nullptr;
    case QEvent::Close:
      if (widget && widget == window_) {
        // Ignoring the close keeps the window open.
        event->ignore();
        found(kClose, QCursor::pos());
        return true;
      }
      return false;
    case QEvent::WindowStateChange:
      if (widget && widget == window_ && !undoingState_) {
        const Qt::WindowStates old = static_cast<QWindowStateChangeEvent*>(event)->oldState();
        const Qt::WindowStates now = widget->windowState();
        // Minimized is checked before maximized; a state with neither flag counts as restored.
        const int number = now & Qt::WindowMinimized ? kMinimize : now & Qt::WindowMaximized ? kMaximize : kRestore;
        // Stops the state change made here from being taken for another frame command.
        undoingState_ = true;
        widget->setWindowState(old);
        undoingState_ = false;
        found(number, QCursor::pos());
      }
      // The event passes, but the window is already back in its old state.
      return false;
    default:
      return false;
  }
}

}  // namespace kalmora
