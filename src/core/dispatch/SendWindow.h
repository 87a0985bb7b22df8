#pragma once

#include <QString>
#include <QStringList>
#include <QTextDocument>

#include "core/message/Message.h"

namespace kalmora {

// What the send command and the runs need of the main window: the message as the editor holds
// it at this moment, and the few controls a send command locks, hides or switches. The window
// implements it; the command line and the tests use MessageSendWindow.
class SendWindow {
 public:
  virtual ~SendWindow() = default;

  // The message, read afresh at every call: the runs read it again for every recipient.
  virtual QString subject() const = 0;
  virtual QStringList attachments() const = 0;  // full paths, in list order
  virtual MessageAttributes attributes() const = 0;
  virtual const QTextDocument& body() const = 0;
  // The group's e-mail field chosen in the field selector; empty when none is chosen.
  virtual QString emailField() const = 0;

  // "Nachricht senden" and "Vorschau" with their tool buttons; enabling them again also
  // releases the send tool button's pressed state.
  virtual void setSendCommandsEnabled(bool enabled) = 0;
  // While a send command reads the body, the editor is hidden and made 32000 pixels wide, so a
  // soft wrap never becomes a line break; false shows it again in its normal size.
  virtual void setBodyEditorReading(bool reading) = 0;
  // The "Empfänger" page of the navigation bar.
  virtual void showRecipientsPage() = 0;
  virtual void setLastLfdNrEnabled(bool enabled) = 0;
  // The table was sorted by this field list as the sort menu sorts it: the window marks the
  // menu item and puts the grid's sort arrow on the column.
  virtual void recipientsSortedBy(const QString& fieldList) = 0;
};

// A SendWindow without a window: the message and the control states as plain values.
class MessageSendWindow final : public SendWindow {
 public:
  MessageSendWindow() = default;

  Message message;
  QTextDocument document;  // the body editor's text
  QString field;           // the chosen e-mail field
  bool sendCommandsEnabled = true;
  bool bodyEditorReading = false;
  bool recipientsPageShown = false;
  bool lastLfdNrEnabled = false;
  QString sortedBy;

  QString subject() const override { return message.subject; }
  QStringList attachments() const override { return message.attachments; }
  MessageAttributes attributes() const override { return message.attributes; }
  const QTextDocument& body() const override { return document; }
  QString emailField() const override { return field; }
  void setSendCommandsEnabled(bool enabled) override { sendCommandsEnabled = enabled; }
  void setBodyEditorReading(bool reading) override { bodyEditorReading = reading; }
  void showRecipientsPage() override { recipientsPageShown = true; }
  void setLastLfdNrEnabled(bool enabled) override { lastLfdNrEnabled = enabled; }
  void recipientsSortedBy(const QString& fieldList) override { sortedBy = fieldList; }
};

}  // namespace kalmora
