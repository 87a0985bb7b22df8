#include "messageview/SubjectField.h"

#include <QKeyEvent>

#include "platform/ports.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora {

const QString& SubjectField::limitMessage() {
  static const QString text = u"Die max. Länge des Betreffs ist erreicht!"_s;
  return text;
}

SubjectField::SubjectField(Prompter& prompter, QWidget* parent) : QLineEdit(parent), prompter_(prompter) {
  setObjectName(u"txtBetreff"_s);
  setMaxLength(kMaxLength);
  // The limit follows a longer loaded subject down as it is shortened, never below 63.
  connect(this, &QLineEdit::textChanged, this, [this](const QString& text) {
    // The subject is one line: pasted line breaks become blanks, since the message file holds
    // the subject in one line and could not store them.
    if (text.contains(u'\r') || text.contains(u'\n')) {
      const int position = cursorPosition();
      QString line = text;
      line.replace(u"\r\n"_s, u" "_s).replace(u'\r', u' ').replace(u'\n', u' ');
      setText(line);
      setCursorPosition(std::min<int>(position, int(line.size())));
      return;
    }
    setMaxLength(std::max<int>(kMaxLength, int(text.size())));
  });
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
