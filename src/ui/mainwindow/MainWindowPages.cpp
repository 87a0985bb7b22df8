// The message and settings pages and the commands the window hands on to them.
#include <QAction>
#include <QLabel>
#include <QVBoxLayout>

#include "diagnostics/CommandBoundary.h"
#include "help/HelpTopics.h"
#include "mainwindow/ContactMail.h"
#include "mainwindow/InfoDialog.h"
#include "mainwindow/MainWindow.h"
#include "platform/ports.h"

#if __has_include("messageview/MessageView.h")
#include "messageview/MessageView.h"
#define KALMORA_MESSAGE_VIEW 1
#endif
#if __has_include("settingspage/SettingsView.h")
#include "settingspage/SettingsView.h"
#include "textblocks/TextBlockPicker.h"
#define KALMORA_SETTINGS_VIEW 1
#endif

using namespace Qt::Literals::StringLiterals;

namespace kalmora {

namespace {

[[maybe_unused]] QWidget* placeholderPage(const QString& name) {
  auto* page = new QWidget;
  page->setObjectName(name);
  new QVBoxLayout(page);
  return page;
}

}  // namespace

QWidget* MainWindow::createMessagePage() {
#ifdef KALMORA_MESSAGE_VIEW
  messageView_ = new MessageView(settings_, prompter_, shell_, folders_);
  messageView_->setObjectName(u"tabNachricht"_s);
  messageView_->setGroupFieldsProvider([] { return QStringList(); });
  connect(messageView_, &MessageView::statusTextChanged, this,
          [this](const QString& text) { statusPanel(1)->setText(text); });
  connect(messageView_, &MessageView::attachmentSelectionChanged, this,
          [this](bool any) { actions_.anlagenLschen->setEnabled(any); });
  connect(messageView_, &MessageView::textBlockRequested, this, guarded([this] { insertTextBlock(); }));
  messageView_->setHelpHandler([this](int topic) { showHelpTopic(topic, this); });
  messageView_->setTextBlocksAvailable([this] { return textBlocks_.active() && textBlocks_.recordCount() > 0; });
  return messageView_;
#else
  return placeholderPage(u"tabNachricht"_s);
#endif
}

QWidget* MainWindow::createSettingsPage() {
#ifdef KALMORA_SETTINGS_VIEW
  settingsView_ = new SettingsView(settings_, prompter_, shell_, folders_, textBlocks_);
  settingsView_->setObjectName(u"tabSetup"_s);
  connect(settingsView_, &SettingsView::dispatchModeChanged, this,
          [this](bool smtp) { actions_.optionen->setEnabled(smtp); });
  return settingsView_;
#else
  return placeholderPage(u"tabSetup"_s);
#endif
}

// LoadSettings: the page reads the file again and shows its messages (missing start message,
// start group or log folder).
void MainWindow::loadSettingsIntoPage() {
#ifdef KALMORA_SETTINGS_VIEW
  settingsView_->loadSettings();
#endif
}

// Without a Simple MAPI system the MAPI choice is switched off and SMTP dispatch is in force,
// whatever the settings file says.
void MainWindow::testMapi() {
  if (!email_.MapiAvail()) {
#ifdef KALMORA_SETTINGS_VIEW
    settingsView_->disableMapi(kNoMapiText);
#else
    settings_.setFlag(Key::SMTP, true);
#endif
  }
  actions_.optionen->setEnabled(settings_.flag(Key::SMTP));
}

void MainWindow::openStartMessage([[maybe_unused]] const QString& path) {
#ifdef KALMORA_MESSAGE_VIEW
  messageView_->openMessageFile(path);
#endif
}

bool MainWindow::confirmSaveModified() {
#ifdef KALMORA_MESSAGE_VIEW
  return messageView_->confirmSaveModified();
#else
  return true;
#endif
}

// "Neu": a new message in the message view; a new group in the recipient view comes with the
// group commands.
void MainWindow::newCommand() {
#ifdef KALMORA_MESSAGE_VIEW
  if (view_ == View::Message) messageView_->newMessage();
#endif
}

void MainWindow::openCommand() {
#ifdef KALMORA_MESSAGE_VIEW
  if (view_ == View::Message) messageView_->openMessageDialog();
#endif
}

// "Speichern": the message in the message view, the settings in the settings view.
void MainWindow::saveCommand() {
#ifdef KALMORA_MESSAGE_VIEW
  if (view_ == View::Message) messageView_->saveMessage();
#endif
#ifdef KALMORA_SETTINGS_VIEW
  if (view_ == View::Setup) settingsView_->saveSettings();
#endif
}

void MainWindow::saveAsCommand() {
#ifdef KALMORA_MESSAGE_VIEW
  messageView_->saveMessageAs();
#endif
}

void MainWindow::addAttachment() {
#ifdef KALMORA_MESSAGE_VIEW
  messageView_->addAttachment();
#endif
}

void MainWindow::removeAttachments() {
#ifdef KALMORA_MESSAGE_VIEW
  messageView_->removeSelectedAttachments();
  actions_.anlagenLschen->setEnabled(messageView_->hasSelectedAttachment());
#endif
}

// "Textbaustein einfügen": the chosen block goes in at the selection start of the body.
void MainWindow::insertTextBlock() {
#if defined(KALMORA_MESSAGE_VIEW) && defined(KALMORA_SETTINGS_VIEW)
  if (const std::optional<QString> text = pickTextBlock(textBlocks_, prompter_, this))
    messageView_->insertTextBlock(*text);
#endif
}

void MainWindow::showAttributes() {
#ifdef KALMORA_MESSAGE_VIEW
  messageView_->showAttributes();
#endif
}

void MainWindow::newMessage() {
#ifdef KALMORA_MESSAGE_VIEW
  messageView_->newMessage();
#endif
}

void MainWindow::about() {
  InfoDialog dialog(shell_, this);
  dialog.exec();
}

void MainWindow::contact() { contactMaker(prompter_, shell_); }

}  // namespace kalmora
