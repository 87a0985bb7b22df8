// The message and settings pages and the commands the window hands on to them.
#include <QAction>
#include <QLabel>

#include "core/platform/ports.h"
#include "ui/diagnostics/CommandBoundary.h"
#include "ui/help/HelpTopics.h"
#include "ui/mainwindow/ContactMail.h"
#include "ui/mainwindow/InfoDialog.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/messageview/MessageView.h"
#include "ui/settingspage/SettingsView.h"
#include "ui/textblocks/TextBlockPicker.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora {

QWidget* MainWindow::createMessagePage() {
  messageView_ = new MessageView(settings_, prompter_, shell_, folders_);
  messageView_->setObjectName(u"tabNachricht"_s);
  messageView_->setGroupFieldsProvider([this] { return groupFieldNames(); });
  connect(messageView_, &MessageView::statusTextChanged, this,
          [this](const QString& text) { statusPanel(1)->setText(text); });
  connect(messageView_, &MessageView::attachmentSelectionChanged, this,
          [this](bool any) { actions_.anlagenLoeschen->setEnabled(any); });
  connect(messageView_, &MessageView::textBlockRequested, this, guarded([this] { insertTextBlock(); }));
  messageView_->setHelpHandler([this](int topic) { showHelpTopic(topic, this); });
  messageView_->setTextBlocksAvailable([this] { return textBlocks_.active() && textBlocks_.recordCount() > 0; });
  return messageView_;
}

QWidget* MainWindow::createSettingsPage() {
  settingsView_ = new SettingsView(settings_, prompter_, shell_, folders_, textBlocks_);
  settingsView_->setObjectName(u"tabSetup"_s);
  connect(settingsView_, &SettingsView::dispatchModeChanged, this,
          [this](bool smtp) { actions_.optionen->setEnabled(smtp); });
  return settingsView_;
}

// LoadSettings: the page reads the file again and shows its messages (missing start message,
// start group or log folder).
void MainWindow::loadSettingsIntoPage() { settingsView_->loadSettings(); }

// Without a Simple MAPI system the MAPI choice is switched off and SMTP dispatch is in force,
// whatever the settings file says.
void MainWindow::testMapi() {
  if (!email_.mapiAvail()) {
    settingsView_->disableMapi(kNoMapiText);
  }
  actions_.optionen->setEnabled(settings_.flag(Key::UseSmtp));
}

void MainWindow::openStartMessage(const QString& path) { messageView_->openMessageFile(path); }

bool MainWindow::confirmSaveModified() { return messageView_->confirmSaveModified(); }

// "Neu": a new message in the message view; a new group in the recipient view comes with the
// group commands.
void MainWindow::newCommand() {
  if (view_ == View::Message) messageView_->newMessage();
  if (view_ == View::Recipients) newGroup();
}

void MainWindow::openCommand() {
  if (view_ == View::Message) messageView_->openMessageDialog();
  if (view_ == View::Recipients) openGroupDialog();
}

// "Speichern": the message in the message view, the settings in the settings view.
void MainWindow::saveCommand() {
  if (view_ == View::Message) messageView_->saveMessage();
  if (view_ == View::Setup) settingsView_->saveSettings();
}

void MainWindow::saveAsCommand() { messageView_->saveMessageAs(); }

void MainWindow::addAttachment() { messageView_->addAttachment(); }

void MainWindow::removeAttachments() {
  messageView_->removeSelectedAttachments();
  actions_.anlagenLoeschen->setEnabled(messageView_->hasSelectedAttachment());
}

// "Textbaustein einfügen": the chosen block goes in at the selection start of the body.
void MainWindow::insertTextBlock() {
  if (const std::optional<QString> text = pickTextBlock(textBlocks_, prompter_, this))
    messageView_->insertTextBlock(*text);
}

void MainWindow::showAttributes() { messageView_->showAttributes(); }

void MainWindow::newMessage() { messageView_->newMessage(); }

void MainWindow::about() {
  InfoDialog dialog(shell_, this);
  dialog.exec();
}

void MainWindow::contact() { contactMaker(prompter_, shell_); }

}  // namespace kalmora
