#include "ui/settingspage/FieldFilters.h"

#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScopeGuard>
#include <QVariant>

#include "core/platform/ports.h"
#include "core/recipients/EmailAddress.h"
#include "ui/diagnostics/CommandBoundary.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora {

void DigitsOnlyFilter::attach(QLineEdit* edit) { edit->installEventFilter(this); }

bool DigitsOnlyFilter::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::InputMethod) {
    // Text composed by an input method (dead keys, compose) is typed too: only its digits pass.
    auto* input = static_cast<QInputMethodEvent*>(event);
    QString digits = input->commitString();
    digits.removeIf([](QChar c) { return c < u'0' || c > u'9'; });
    if (digits != input->commitString()) {
      input->setCommitString(digits, input->replacementStart(), input->replacementLength());
    }
    return false;
  }
  if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
  const auto* key = static_cast<QKeyEvent*>(event);
  // Shortcuts (Ctrl+V pastes, Ctrl+A selects) are no typed characters; Ctrl+Alt is AltGr, which types.
  const Qt::KeyboardModifiers modifiers = key->modifiers();
  const bool altGr = (modifiers & Qt::ControlModifier) && (modifiers & Qt::AltModifier);
  if (!altGr && (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) return false;
  const QString text = key->text();
  if (text.isEmpty()) return false;  // arrows, Home, End, function keys
  for (const QChar c : text) {
    // Control characters (Backspace, Tab, Return, Delete) keep their meaning.
    if (c.unicode() < 0x20 || c.unicode() == 0x7f) continue;
    if (c < u'0' || c > u'9') return true;
  }
  return false;
}

AddressFieldCheck::AddressFieldCheck(Prompter& prompter, QObject* parent) : QObject(parent), prompter_(prompter) {}

void AddressFieldCheck::attach(QLineEdit* edit, bool keepEmpty) {
  edit->setProperty("keepEmpty", keepEmpty);
  edit->installEventFilter(this);
}

bool AddressFieldCheck::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusOut && !checking_) {
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
      runCommand([&] { check(static_cast<QLineEdit*>(watched)); });
    }
  }
  return QObject::eventFilter(watched, event);
}

bool AddressFieldCheck::mayLeave(QWidget* focus) {
  auto* edit = qobject_cast<QLineEdit*>(focus);
  const QVariant keepEmpty = edit ? edit->property("keepEmpty") : QVariant();
  if (!keepEmpty.isValid()) return true;  // not an address field
  int code = 0;
  int position = 0;
  // An empty reply address may be left; the leave itself reports it.
  if (validateEmailAddress(edit->text(), code, position) || (keepEmpty.toBool() && edit->text().isEmpty())) {
    return true;
  }
  runCommand([&] { check(edit); });
  return false;
}

void AddressFieldCheck::check(QLineEdit* edit) {
  int code = 0;
  int position = 0;
  if (validateEmailAddress(edit->text(), code, position)) return;
  // While the message shows and the focus goes back, no leave of either field counts: the field
  // the focus was going to never really received it.
  checking_ = true;
  const auto done = qScopeGuard([this] { checking_ = false; });
  if (!(edit->property("keepEmpty").toBool() && edit->text().isEmpty())) {
    if (beforeRefocus) beforeRefocus(edit);
    // A page that was put away keeps its field: typing must never go into a hidden field.
    if (edit->isVisible()) edit->setFocus(Qt::OtherFocusReason);
  }
  prompter_.error(u"Ungültige E-Mail-Adresse! "_s + emailErrorText(code));
}

}  // namespace kalmora
