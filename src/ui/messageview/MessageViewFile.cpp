// The message view's file commands: New, Open, Save, Save as and the question about a
// modified message.
#include <QFileInfo>
#include <QTextBlock>

#include "core/message/MessageFile.h"
#include "core/platform/TextFile.h"
#include "core/platform/errors.h"
#include "core/platform/ports.h"
#include "core/rtf/RtfReader.h"
#include "ui/messageview/AttachmentList.h"
#include "ui/messageview/AttributesDialog.h"
#include "ui/messageview/BodyEditor.h"
#include "ui/messageview/FormatBar.h"
#include "ui/messageview/MessageView.h"
#include "ui/messageview/SubjectField.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora {

// Changes made by the program itself (clearing, loading) do not mark the message modified.
class TrackingPause {
 public:
  explicit TrackingPause(MessageView& view) : view_(view), was_(view.tracking_) { view_.tracking_ = false; }
  ~TrackingPause() { view_.tracking_ = was_; }
  TrackingPause(const TrackingPause&) = delete;
  TrackingPause& operator=(const TrackingPause&) = delete;

 private:
  MessageView& view_;
  bool was_;
};

namespace {

const QString kExtension = u"kbr"_s;

// The file dialog of Open and Save: message files, in the message folder.
Prompter::FileDialog messageFileDialog(const QString& title, const QString& folder) {
  Prompter::FileDialog dialog;
  dialog.title = title;
  dialog.filter = u"Kalmora Nachricht (*.kbr)|*.kbr"_s;
  dialog.defaultExtension = kExtension;
  dialog.folder = folder;
  return dialog;
}

}  // namespace

void MessageView::showNamedStatus(const QString& path) { setStatus(u"Nachricht: "_s + QFileInfo(path).fileName()); }

void MessageView::clearBody() {
  TrackingPause pause(*this);
  body_->clear();
  applyDefaultBodyFormat(*body_->document());
  body_->setCurrentCharFormat(QTextCharFormat());
  body_->setAlignment(Qt::AlignLeft | Qt::AlignAbsolute);
  body_->document()->clearUndoRedoStacks();
  formatBar_->sync();
}

void MessageView::loadBody(const QByteArray& rtf) {
  TrackingPause pause(*this);
  try {
    RtfReader::read(rtf, *body_->document());
  } catch (const FormatError&) {
    // A body file that is no RTF is shown as its text, as the rich-text control reads it.
    body_->setPlainText(textfile::decode(rtf));
    applyDefaultBodyFormat(*body_->document());
  }
  body_->moveCursor(QTextCursor::Start);
  body_->document()->clearUndoRedoStacks();
  formatBar_->sync();
}

bool MessageView::newMessage() {
  if (!confirmSaveModified()) return false;
  setStatus(u"Nachricht: Unbenannt"_s);
  {
    TrackingPause pause(*this);
    subject_->setSubject(QString());
    clearBody();
    message_.currentFile.clear();
    attachments_->clear();
    showAttachments(false);
  }
  message_.clearModified();
  return true;
}

void MessageView::openMessageDialog() {
  const std::optional<QString> path = prompter_.openFile(messageFileDialog(u"Nachricht öffnen"_s, folders_.messageDir));
  if (path && !path->isEmpty()) openMessageFile(*path);
}

void MessageView::openMessageFile(const QString& path) {
  // A name whose body file would overwrite the message file is refused before anything changes.
  MessageFile::checkName(path);
  TrackingPause pause(*this);
  attachments_->clear();
  showAttachments(false);
  clearBody();

  // The path is the message's file before anything is read: after a failed load a Save must
  // go there, never over the message that was open before and has just been cleared.
  message_.currentFile = path;
  Message loaded;
  loaded.subject = subject_->text();
  loaded.attributes = attributes_->attributes();
  const auto showRead = [&] {
    showNamedStatus(path);
    subject_->setSubject(loaded.subject);
    attachments_->setPaths(loaded.attachments);
    showAttachments(!loaded.attachments.isEmpty());
    attributes_->setAttributes(loaded.attributes);
  };
  MessageFile::LoadResult result;
  try {
    result = MessageFile::load(path, loaded);
  } catch (...) {
    // What was read before the failure is shown: the subject before a bad count line; subject,
    // attachments and attributes before a body file that cannot be read.
    showRead();
    throw;
  }
  if (result == MessageFile::LoadResult::NotFound) {
    prompter_.error(u"Vorgabe-Nachrichten-Datei wurde nicht gefunden!"_s);
    setStatus(u"Nachricht"_s);
    return;
  }
  showRead();
  loadBody(loaded.bodyRtf);
  message_.clearModified();
}

std::optional<QString> MessageView::askMessageFileName() {
  Prompter::FileDialog dialog = messageFileDialog(u"Nachricht speichern"_s, folders_.messageDir);
  dialog.confirmOverwrite = true;
  for (;;) {
    const std::optional<QString> chosen = prompter_.saveFile(dialog);
    if (!chosen || chosen->isEmpty()) return std::nullopt;
    QString path = *chosen;
    // The dialog adds the extension to a bare name; a name without one would give the body file
    // a name unrelated to the message.
    if (QFileInfo(path).suffix().isEmpty()) path += u"."_s + kExtension;
    // A name the message file cannot have is the user's slip: said, and asked again.
    const QString problem = MessageFile::nameProblem(path);
    if (problem.isEmpty()) return path;
    prompter_.error(problem);
  }
}

bool MessageView::saveMessage() {
  QString path = message_.currentFile;
  if (path.isEmpty()) {
    const std::optional<QString> chosen = askMessageFileName();
    if (!chosen) return false;
    path = *chosen;
  }
  writeMessage(path);
  return true;
}

void MessageView::writeMessage(const QString& path) {
  message();  // reads subject, attachments, body and attributes from the controls
  try {
    MessageFile::save(path, message_);
  } catch (...) {
    // The message already carries the new name when a write fails; the panel says so.
    if (!message_.currentFile.isEmpty()) showNamedStatus(message_.currentFile);
    throw;
  }
  showNamedStatus(path);
  prompter_.information(u"Nachricht wurde gespeichert."_s);
}

bool MessageView::saveMessageAs() {
  // A cancelled dialog leaves the message, its name and the status panel as they were.
  const std::optional<QString> chosen = askMessageFileName();
  if (!chosen) return false;
  writeMessage(*chosen);
  openMessageFile(message_.currentFile);
  return true;
}

bool MessageView::confirmSaveModified() {
  if (!message_.isModified()) return true;
  switch (prompter_.confirm(u"Die Nachricht wurde geändert, Änderungen speichern?"_s)) {
    case Answer::Yes:
      // Whoever answers Yes wants the text kept: a cancelled file dialog calls the operation off
      // like the close box instead of discarding the changes. A failed save raises.
      return saveMessage();
    case Answer::No:
      return true;
    default:
      return false;
  }
}

}  // namespace kalmora
