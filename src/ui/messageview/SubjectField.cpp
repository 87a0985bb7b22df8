#include "ui/messageview/SubjectField.h"

#include <QKeyEvent>

#include "core/platform/ports.h"
#include "ui/messageview/OneLine.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora {

const QString& SubjectField::limitMessage() {
  static const QString text = u"Die max. Länge des Betreffs ist erreicht!"_s;
  return text;
}

SubjectField::SubjectField(Prompter& prompter, QWidget* parent) : QLineEdit(parent), prompter_(prompter) {
  setObjectName(u"txtBetreff"_s);
  setMaxLength(kMaxLength);
  keepOnOneLine(*this);
  // The limit follows a longer loaded subject down as it is shortened, never below 63. The text
  // is read here rather than taken from the signal: a pasted line break has been replaced by then.
  connect(this, &QLineEdit::textChanged, this, [this] { setMaxLength(std::max<int>(kMaxLength, int(text().size()))); });
}

void SubjectField::setSubject(const QString& text) {
  setMaxLength(std::max<int>(kMaxLength, int(text.size())));
  setText(text);
}

void SubjectField::insertAtSelectionStart(const QString& text) {
  const int start = hasSelectedText() ? selectionStart() : cursorPosition();
  if (this->text().size() + text.size() > maxLength()) {
    prompter_.error(limitMessage());
    return;
  }
  setCursorPosition(start);  // collapses the selection: the selected text stays
  insert(text);
}

void SubjectField::keyPressEvent(QKeyEvent* event) {
  // A key that produces a character; Backspace comes as "\b". Navigation keys and modifiers
  // alone carry no text and pass without the message.
  if (!event->text().isEmpty() && text().size() >= kMaxLength) prompter_.error(limitMessage());
  QLineEdit::keyPressEvent(event);
}

}  // namespace kalmora
