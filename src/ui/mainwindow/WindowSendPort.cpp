/*
 * Answers the send command's questions through the main window. Message data is read from the
 * message view's controls on each call, so the values are never cached. The setters switch the
 * window's send-related actions, the body editor and the view.
 */
#include "ui/mainwindow/WindowSendPort.h"

#include <QAction>
#include <QLineEdit>
#include <QTextEdit>

#include "ui/mainwindow/MainWindow.h"
#include "ui/messageview/AttributesDialog.h"
#include "ui/messageview/MessageView.h"

namespace kalmora {
namespace {
// Wide enough that no paragraph wraps: the body is read one line per paragraph.
constexpr int kReadingWidth = 32000;
}  // namespace

QString WindowSendPort::subject() const { return window_.messageView()->subjectField()->text(); }

QStringList WindowSendPort::attachments() const { return window_.messageView()->attachmentPaths(); }

MessageAttributes WindowSendPort::attributes() const { return window_.messageView()->attributesDialog().attributes(); }

const QTextDocument& WindowSendPort::body() const { return *window_.messageView()->bodyEditor()->document(); }

QString WindowSendPort::emailField() const { return window_.recipientHooks().emailField(); }

void WindowSendPort::setSendCommandsEnabled(bool enabled) {
  const MainActions& a = window_.actions();
  for (QAction* command : {a.senden, a.preview, a.testMail, a.dryRun}) command->setEnabled(enabled);
}

// While reading, the editor is hidden and made 32000 pixels wide so the body is laid out without
// wrapping. Because it is hidden, this width does not disturb the window.
void WindowSendPort::setBodyEditorReading(bool reading) {
  QTextEdit* editor = window_.messageView()->bodyEditor();
  if (reading) {
    editor->hide();
    editor->resize(kReadingWidth, editor->height());
  } else {
    editor->show();  // the layout gives it its normal size again
  }
}

// This goes through switchView, so the recipient commands and the side bar follow the view as they
// would for a click.
void WindowSendPort::showRecipientsPage() { window_.switchView(MainWindow::View::Recipients); }

void WindowSendPort::setLastLfdNrEnabled(bool enabled) { window_.actions().lastLfdNr->setEnabled(enabled); }

void WindowSendPort::recipientsSortedBy(const QString& fieldList) { window_.markSortedBy(fieldList); }

}  // namespace kalmora
