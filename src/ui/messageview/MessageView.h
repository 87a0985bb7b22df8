#pragma once

#include <QKeySequence>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

#include "core/message/Message.h"
#include "core/settings/WorkingFolders.h"

class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QSplitter;
class QStackedWidget;
class QTextEdit;

namespace kalmora {

class AttachmentList;
class AttributesDialog;
class BodyEditor;
class FormatBar;
class Prompter;
class Settings;
class Shell;
class SubjectField;

// The message view tabNachricht: the one message being composed. Subject row with the
// merge-field button, format bar, body editor with its pop-up menu, attachment list, the waiting
// panel behind the editor, and the attributes dialog. Its commands are the message commands of
// the menus and tool bar; each raises on failure (the window runs them through runCommand), and
// those that can be cancelled return false when the user cancelled.
class MessageView : public QWidget {
  Q_OBJECT

 public:
  MessageView(Settings& settings, Prompter& prompter, Shell& shell, const WorkingFolders& folders,
              QWidget* parent = nullptr);
  ~MessageView() override;

  // Opens the merge field menu from the subject or the body.
  static inline const QKeySequence kMergeFieldKey{Qt::CTRL | Qt::Key_M};

  bool newMessage();                          // asks about a modified message first
  void openMessageDialog();                   // the current message is replaced without asking
  void openMessageFile(const QString& path);  // LoadMessage
  bool saveMessage();                         // an untitled message asks for a name
  bool saveMessageAs();
  bool confirmSaveModified();  // true: go on; false: the calling operation is called off
  void addAttachment();
  void removeSelectedAttachments();
  bool hasSelectedAttachment() const;
  void showAttributes();
  void insertTextBlock(const QString& text);  // at the start of the body's selection
  void setGroupFieldsProvider(std::function<QStringList()> provider);
  void setWaiting(bool waiting);
  QLineEdit* subjectField() const;
  QTextEdit* bodyEditor() const;
  const Message& message() const;       // read from the controls at the moment of the call
  QStringList attachmentPaths() const;  // full paths, in list order
  QString currentMessageFile() const { return message_.currentFile; }

  // The text of the status bar's message panel, as last announced by statusTextChanged.
  QString statusText() const { return statusText_; }
  // "&Hilfe" of the attributes dialog calls this with its help topic.
  void setHelpHandler(std::function<void(int)> handler);
  // Whether the text block table holds a block, for the body pop-up's "Textbausteine".
  void setTextBlocksAvailable(std::function<bool()> available);

  // The button "Serienmailfeld einfügen": rebuilds the merge-field pop-up and shows it below
  // the button; its entries insert into the subject or the body, whichever had the focus.
  void openMergeFieldMenu();
  QMenu* mergeFieldMenu() const { return mergeMenu_; }
  // The hyperlink button: asks for the link and replaces the body's selection by the anchor.
  void createHyperlink();
  AttributesDialog& attributesDialog() const { return *attributes_; }

 Q_SIGNALS:
  void statusTextChanged(const QString& text);
  void attachmentSelectionChanged(bool anySelected);
  void textBlockRequested();

 private:
  // The save dialog, again after a name the message file cannot have; nothing when cancelled.
  std::optional<QString> askMessageFileName();
  void writeMessage(const QString& path);
  friend class TrackingPause;

  void buildLayout();
  void connectSignals();
  void setStatus(const QString& text);
  void showNamedStatus(const QString& path);
  void clearBody();
  void loadBody(const QByteArray& rtf);
  void showAttachments(bool visible);
  void insertMergeField(const QString& caption);
  void updateFormatBarVisibility();

  Settings& settings_;
  Prompter& prompter_;
  Shell& shell_;
  WorkingFolders folders_;

  SubjectField* subject_;
  QLabel* subjectLabel_;
  QPushButton* mergeButton_;
  QMenu* mergeMenu_;
  QPointer<QWidget> mergeTarget_;
  QPointer<QWidget> lastEditor_;  // the subject or the body, whichever had the focus last
  BodyEditor* body_;
  FormatBar* formatBar_;
  QLabel* waitPanel_;
  QStackedWidget* bodyStack_;
  AttachmentList* attachments_;
  QSplitter* splitter_;
  AttributesDialog* attributes_;

  mutable Message message_;  // file, modified flags; the rest is read from the controls
  QString statusText_;
  bool tracking_ = true;  // changes mark the message modified (not while loading or clearing)
  std::function<QStringList()> groupFields_;
};

}  // namespace kalmora
