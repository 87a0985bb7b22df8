/*
 * Builds and runs the message composition view: the constructor creates the widgets, wires the
 * signals, then gives the body its starting font. Signal handlers set the message's modified flags
 * only while tracking_ is on. An application-wide focus handler records the last editor, and
 * openMergeFieldMenu records a target that insertMergeField uses later, when an entry fires.
 * Settings changes show or hide the format bar, and message() copies the controls into message_ on
 * demand.
 */
#include "ui/messageview/MessageView.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QSplitter>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "core/platform/ports.h"
#include "core/rtf/RtfWriter.h"
#include "core/settings/Settings.h"
#include "ui/diagnostics/CommandBoundary.h"
#include "ui/help/HelpNumber.h"
#include "ui/messageview/AttachmentList.h"
#include "ui/messageview/AttributesDialog.h"
#include "ui/messageview/BodyEditor.h"
#include "ui/messageview/FormatBar.h"
#include "ui/messageview/HyperlinkDialog.h"
#include "ui/messageview/SubjectField.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora {

// buildLayout must run before connectSignals, because the connections need the widgets. The format
// bar is synced after the default font is set, so it shows that font.
MessageView::MessageView(Settings& settings, Prompter& prompter, Shell& shell, const WorkingFolders& folders,
                         QWidget* parent)
    : QWidget(parent), settings_(settings), prompter_(prompter), shell_(shell), folders_(folders) {
  setObjectName(u"tabNachricht"_s);
  buildLayout();
  connectSignals();
  // Until the first New or Load the body writes in the editor's initial font.
  QFont initial(u"Times New Roman"_s);
  initial.setPointSize(11);
  body_->document()->setDefaultFont(initial);
  formatBar_->sync();
  updateFormatBarVisibility();
  showAttachments(false);
  // Assigned directly, so no statusTextChanged is emitted during construction.
  statusText_ = u"Nachricht: Unbenannt"_s;
}

MessageView::~MessageView() = default;

void MessageView::buildLayout() {
  subjectLabel_ = new QLabel(u"Betreff:"_s, this);
  subject_ = new SubjectField(prompter_, this);
  subjectLabel_->setBuddy(subject_);
  setHelpNumber(subject_, 100);
  mergeButton_ = new QPushButton(u"Serienmailfeld einfügen"_s, this);
  mergeButton_->setObjectName(u"btnEinfgen"_s);
  // A click takes no focus, so the subject or the body still has it when the menu opens; Tab
  // and the shortcut reach the button, and the menu then inserts where the focus was last.
  mergeButton_->setFocusPolicy(Qt::TabFocus);
  mergeButton_->setToolTip(u"Serienmailfeld einfügen (%1)"_s.arg(kMergeFieldKey.toString(QKeySequence::NativeText)));
  auto* mergeShortcut = new QShortcut(kMergeFieldKey, this);
  // The shortcut fires only while the focus is inside this view or one of its children.
  mergeShortcut->setContext(Qt::WidgetWithChildrenShortcut);
  connect(mergeShortcut, &QShortcut::activated, this, guarded([this] { openMergeFieldMenu(); }));
  mergeMenu_ = new QMenu(this);
  mergeMenu_->setObjectName(u"popSerienfeld"_s);
  // The separator after the fixed entries shows even when no group fields follow it.
  mergeMenu_->setSeparatorsCollapsible(false);
  auto* subjectRow = new QHBoxLayout;
  subjectRow->addWidget(subjectLabel_);
  subjectRow->addWidget(subject_, 1);
  subjectRow->addWidget(mergeButton_);

  body_ = new BodyEditor(this);
  body_->setAccessibleName(u"Nachrichtentext"_s);
  formatBar_ = new FormatBar(*body_, this);
  waitPanel_ = new QLabel(u"Einen kleinen Augenblick..."_s, this);
  waitPanel_->setObjectName(u"pnlWarten"_s);
  waitPanel_->setAlignment(Qt::AlignCenter);
  waitPanel_->setFrameShape(QFrame::StyledPanel);
  QFont waitFont = waitPanel_->font();
  // Half as large again, e.g. 10 pt becomes 15 pt.
  waitFont.setPointSizeF(waitFont.pointSizeF() * 1.5);
  waitFont.setBold(true);
  waitPanel_->setFont(waitFont);
  bodyStack_ = new QStackedWidget(this);
  bodyStack_->addWidget(body_);
  // The stack's order matters: setWaiting shows index 0 for the body and index 1 for the wait
  // panel.
  bodyStack_->addWidget(waitPanel_);

  attachments_ = new AttachmentList(this);
  attachments_->setAccessibleName(u"Anlagen"_s);
  setHelpNumber(attachments_, 103);
  splitter_ = new QSplitter(Qt::Vertical, this);
  splitter_->setObjectName(u"splAttachments"_s);
  splitter_->setHandleWidth(3);
  splitter_->setChildrenCollapsible(false);
  splitter_->addWidget(bodyStack_);
  splitter_->addWidget(attachments_);
  splitter_->setStretchFactor(0, 1);
  // Extra height goes to the body; the list keeps its height when the view is resized, and neither
  // pane can be dragged to nothing.
  splitter_->setStretchFactor(1, 0);

  // Subject, merge field button, format bar, body, attachments: the order on the screen.
  QList<QWidget*> chain{subject_, mergeButton_};
  chain << formatBar_->focusChain() << body_ << attachments_;
  // The tab order is linked pairwise along the chain, so each widget's Tab leads to the next one
  // in the list.
  for (qsizetype i = 1; i < chain.size(); ++i) setTabOrder(chain[i - 1], chain[i]);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addLayout(subjectRow);
  layout->addWidget(formatBar_);
  layout->addWidget(splitter_, 1);

  // Created once and kept, so its values stay between showAttributes calls and are what message()
  // reads.
  attributes_ = new AttributesDialog(this);
}

void MessageView::connectSignals() {
  connect(subject_, &QLineEdit::textChanged, this, [this] {
    if (tracking_) message_.subjectModified = true;
  });
  connect(body_->document(), &QTextDocument::contentsChanged, this, [this] {
    if (tracking_) message_.bodyModified = true;
  });
  // Focus moving to the merge button or anywhere else leaves lastEditor_ unchanged. That lets a
  // keyboard-opened menu still know where the user was typing.
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
    if (now == subject_ || now == body_) lastEditor_ = now;
  });
  connect(mergeButton_, &QPushButton::clicked, this, guarded([this] { openMergeFieldMenu(); }));
  connect(formatBar_, &FormatBar::hyperlinkRequested, this, guarded([this] { createHyperlink(); }));
  connect(body_, &BodyEditor::textBlockRequested, this, &MessageView::textBlockRequested);
  connect(attachments_, &AttachmentList::removableChanged, this, &MessageView::attachmentSelectionChanged);
  connect(&settings_, &Settings::changed, this, [this](Key key) {
    // The visibility is recomputed for these three keys only; any other key is ignored.
    if (key == Key::UseSmtp || key == Key::UseMapi || key == Key::SendHtml) updateFormatBarVisibility();
  });
}

void MessageView::setStatus(const QString& text) {
  // The text is stored before the signal, so listeners calling statusText() already see it.
  statusText_ = text;
  Q_EMIT statusTextChanged(text);
}

void MessageView::updateFormatBarVisibility() {
  // Formatting reaches the recipients only in HTML mails, which only SMTP dispatch sends.
  const bool html = settings_.flag(Key::UseSmtp) && settings_.flag(Key::SendHtml);
  formatBar_->setVisible(html);
  formatBar_->setShortcutsEnabled(html);
}

void MessageView::showAttachments(bool visible) {
  // isHidden reads the widget's own flag, so this works even before the view itself is shown, as
  // in the constructor.
  const bool wasVisible = !attachments_->isHidden();
  attachments_->setVisible(visible);
  splitter_->refresh();  // shows or hides the handle with the list now, not at the next layout pass
  if (visible && !wasVisible) {
    const int total = splitter_->height();
    // The sizes are reset only when the list appears, so sizes the user dragged stay while it
    // remains visible. The max keeps the body at least 1 pixel tall when the splitter is shorter
    // than the list, e.g. height 0 gives {1, kHeight}.
    splitter_->setSizes({std::max(total - AttachmentList::kHeight, 1), AttachmentList::kHeight});
  }
}

void MessageView::openMergeFieldMenu() {
  // Rebuilt on every opening, so the group fields reflect the provider's current list.
  mergeMenu_->clear();
  QWidget* focus = window()->focusWidget();
  const bool inSubject = focus == subject_;
  const bool inBody = focus && (focus == body_ || body_->isAncestorOf(focus));
  // With the focus elsewhere the target is null, and the entries then insert nothing.
  mergeTarget_ = inSubject ? static_cast<QWidget*>(subject_) : inBody ? static_cast<QWidget*>(body_) : nullptr;
  // Reached by keyboard, the button has the focus itself: the field goes where the user was.
  if (focus == mergeButton_) mergeTarget_ = lastEditor_;

  const auto addEntry = [this](const QString& caption) {
    // The caption as it is: an "&" in a field name is shown, not taken as an accelerator.
    QString label = caption;
    label.replace(u"&"_s, u"&&"_s);
    QAction* action = mergeMenu_->addAction(label);
    // The lambda captures the undoubled caption by value, so the inserted field carries the real
    // name.
    connect(action, &QAction::triggered, this, [this, caption] { runCommand([&] { insertMergeField(caption); }); });
  };
  for (const QString& caption : {u"Aktuelles Datum"_s, u"Aktuelle Zeit"_s, u"Zeitstempel"_s}) addEntry(caption);
  mergeMenu_->addSeparator();
  // Without a provider only the fixed entries and the separator appear.
  const QStringList fields = groupFields_ ? groupFields_() : QStringList();
  for (const QString& field : fields) {
    // The comparison ignores case, so "SELEKTIERT" is left out too.
    if (field.compare(u"Selektiert", Qt::CaseInsensitive) != 0) addEntry(field);
  }
  // popup does not block: the insertion happens later, when an entry's triggered signal fires.
  mergeMenu_->popup(mergeButton_->mapToGlobal(QPoint(0, 24)));
}

void MessageView::insertMergeField(const QString& caption) {
  // E.g. "Aktuelles Datum" becomes "[Aktuelles Datum]".
  const QString field = u"["_s + caption + u"]"_s;
  if (mergeTarget_ == subject_) {
    subject_->insertAtSelectionStart(field);
  } else if (mergeTarget_ == body_) {
    body_->insertAtSelectionStart(field);
  } else {
    // mergeTarget_ is a QPointer, so a destroyed or null target ends up here and nothing is
    // inserted.
    return;
  }
  // Focus returns to the field that received the text, so typing continues there.
  mergeTarget_->setFocus();
}

void MessageView::createHyperlink() {
  // Without a selection no dialog opens.
  if (!body_->textCursor().hasSelection()) return;
  HyperlinkDialog dialog(window());
  if (dialog.exec() != QDialog::Accepted) return;
  QTextCursor cursor = body_->textCursor();
  // The cursor is fetched and checked again after the dialog, so the anchor replaces the selection
  // as it stands then.
  if (!cursor.hasSelection()) return;
  // The visible text stays; paragraph ends inside the selection stay paragraph ends.
  cursor.insertText(dialog.anchorFor(cursor.selectedText()));
  // insertText leaves the cursor after the inserted anchor with no selection; setting it makes the
  // editor show that position.
  body_->setTextCursor(cursor);
}

void MessageView::addAttachment() {
  Prompter::FileDialog dialog;
  dialog.title = u"Anlage einfügen"_s;
  dialog.filter = u"Alle Dateien (*.*)|*.*"_s;
  const std::optional<QString> path = prompter_.openFile(dialog);
  // A cancelled or empty choice leaves the list and the flags untouched.
  if (!path || path->isEmpty()) return;
  showAttachments(true);
  attachments_->append(*path);
  // An attachment change is recorded in subjectModified.
  message_.subjectModified = true;
}

void MessageView::removeSelectedAttachments() {
  // When nothing was removed, nothing else changes either.
  if (!attachments_->removeSelected()) return;
  // Removing the last attachment hides the list.
  showAttachments(attachments_->count() > 0);
  message_.subjectModified = true;
}

bool MessageView::hasSelectedAttachment() const { return attachments_->hasSelection(); }

// The dialog's result is ignored; its values are read later through attributes().
void MessageView::showAttributes() { attributes_->exec(); }

void MessageView::insertTextBlock(const QString& text) {
  body_->insertAtSelectionStart(text);
  body_->setFocus();
}

void MessageView::setGroupFieldsProvider(std::function<QStringList()> provider) { groupFields_ = std::move(provider); }

void MessageView::setWaiting(bool waiting) { bodyStack_->setCurrentIndex(waiting ? 1 : 0); }

QLineEdit* MessageView::subjectField() const { return subject_; }

QTextEdit* MessageView::bodyEditor() const { return body_; }

const Message& MessageView::message() const {
  message_.subject = subject_->text();
  message_.attachments = attachments_->paths();
  // Each call serialises the whole body to RTF again.
  message_.bodyRtf = RtfWriter::write(*body_->document());
  message_.attributes = attributes_->attributes();
  // A const method filling the mutable member and returning a reference to it, so the caller's
  // view is refreshed again by the next call.
  return message_;
}

QStringList MessageView::attachmentPaths() const { return attachments_->paths(); }

void MessageView::setHelpHandler(std::function<void(int)> handler) { attributes_->setHelpHandler(std::move(handler)); }

void MessageView::setTextBlocksAvailable(std::function<bool()> available) {
  body_->setTextBlocksAvailable(std::move(available));
}

}  // namespace kalmora
