#include "ui/messageview/BodyEditor.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>

#include "ui/diagnostics/CommandBoundary.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora {

BodyEditor::BodyEditor(QWidget* parent) : QTextEdit(parent), popup_(new QMenu(this)) {
  setObjectName(u"Memo1"_s);
  setAcceptRichText(true);
  setTabChangesFocus(false);  // Tab characters belong to the text
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

  popup_->setObjectName(u"popMemo"_s);
  undo_ = popup_->addAction(u"Rückgängig"_s, this, guarded([this] { undo(); }));
  popup_->addSeparator();
  cut_ = popup_->addAction(u"Ausschneiden"_s, this, guarded([this] { cut(); }));
  copy_ = popup_->addAction(u"Kopieren"_s, this, guarded([this] { copy(); }));
  paste_ = popup_->addAction(u"Einfügen"_s, this, guarded([this] { paste(); }));
  popup_->addSeparator();
  selectAll_ = popup_->addAction(u"Alles markieren"_s, this, guarded([this] { selectAll(); }));
  popup_->addSeparator();
  textBlocks_ = popup_->addAction(u"Textbausteine"_s, this, guarded([this] { Q_EMIT textBlockRequested(); }));
  undo_->setObjectName(u"mnuUndo"_s);
  cut_->setObjectName(u"mnuAusschneiden"_s);
  copy_->setObjectName(u"mnuKopieren"_s);
  paste_->setObjectName(u"mnuEinfgen"_s);
  selectAll_->setObjectName(u"mnuAllesmarkieren"_s);
  textBlocks_->setObjectName(u"mnuTextbaustein"_s);
}

QMenu* BodyEditor::preparePopupMenu() {
  const bool selected = textCursor().hasSelection();
  undo_->setEnabled(document()->isUndoAvailable());
  cut_->setEnabled(selected);
  copy_->setEnabled(selected);
  const QMimeData* clipboard = QGuiApplication::clipboard()->mimeData();
  paste_->setEnabled(clipboard && clipboard->hasText());
  textBlocks_->setEnabled(!textBlocksAvailable_ || textBlocksAvailable_());
  return popup_;
}

bool BodyEditor::event(QEvent* event) {
  if (event->type() == QEvent::ShortcutOverride) {
    // Ctrl+K deletes to the end of the line in Qt's editors on this desktop; here it is the
    // link command. An ignored override lets the shortcut fire.
    const QKeySequence pressed(static_cast<QKeyEvent*>(event)->keyCombination());
    for (const QAction* action : actions()) {
      if (action->isEnabled() && action->shortcuts().contains(pressed)) {
        event->ignore();
        return true;
      }
    }
  }
  return QTextEdit::event(event);
}

void BodyEditor::keyPressEvent(QKeyEvent* event) {
  const bool control = event->modifiers() & Qt::ControlModifier;
  // QTextEdit refuses to hand the focus on while Tab is a character; the widget's own way does.
  if (control && event->key() == Qt::Key_Tab) {
    QWidget::focusNextPrevChild(true);
  } else if (control && event->key() == Qt::Key_Backtab) {
    QWidget::focusNextPrevChild(false);
  } else {
    QTextEdit::keyPressEvent(event);
  }
}

void BodyEditor::contextMenuEvent(QContextMenuEvent* event) {
  QMenu* menu = nullptr;
  runCommand([&] { menu = preparePopupMenu(); });
  if (menu) menu->popup(event->globalPos());
  event->accept();
}

void BodyEditor::changeEvent(QEvent* event) {
  // The editor gives its document the widget's font when that changes (the desktop's font
  // settings changed); the body's default format belongs to the message and stays.
  const QFont body = document()->defaultFont();
  QTextEdit::changeEvent(event);
  if (event->type() == QEvent::FontChange || event->type() == QEvent::ApplicationFontChange) {
    document()->setDefaultFont(body);
  }
}

void BodyEditor::insertAtSelectionStart(const QString& text) {
  QTextCursor cursor = textCursor();
  cursor.setPosition(cursor.selectionStart());
  cursor.insertText(text);
  setTextCursor(cursor);
}

}  // namespace kalmora
