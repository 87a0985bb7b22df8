#pragma once

#include "core/dispatch/SendWindow.h"

namespace kalmora {

class MainWindow;

// The main window as the send command sees it: the message read from the message view's
// controls at each call, and the controls that a send command locks, hides or switches.
class WindowSendPort final : public SendWindow {
 public:
  explicit WindowSendPort(MainWindow& window) : window_(window) {}

  QString subject() const override;
  QStringList attachments() const override;
  MessageAttributes attributes() const override;
  const QTextDocument& body() const override;
  QString emailField() const override;
  void setSendCommandsEnabled(bool enabled) override;
  void setBodyEditorReading(bool reading) override;
  void showRecipientsPage() override;
  void setLastLfdNrEnabled(bool enabled) override;
  void recipientsSortedBy(const QString& fieldList) override;

 private:
  MainWindow& window_;
};

}  // namespace kalmora
