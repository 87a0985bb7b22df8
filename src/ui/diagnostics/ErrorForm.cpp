/*
 * Builds a modal error window with two tabs: the first takes the user's free-text notes, the
 * second shows the error's class name and a read-only message. notes() returns what was typed,
 * split into lines, once the window is closed.
 */
#include "ui/diagnostics/ErrorForm.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace kalmora {

ErrorForm::ErrorForm(const QString& className, const QString& message, QWidget* parent)
    : QDialog(parent), pages_(new QTabWidget(this)), notes_(new QPlainTextEdit(this)) {
  setObjectName(u"ErrorForm"_s);
  setWindowTitle(u"Internal Application Error"_s);
  setModal(true);

  // The page widgets have no parent until the tab widget and layouts take them over.
  auto* user = new QWidget;
  auto* userLayout = new QVBoxLayout(user);
  auto* intro = new QLabel(
      u"Ein interner Programm-Fehler ist aufgetaucht.\n"
      "Um uns beim Lokalisieren des Fehlers zu unterstützen\n"
      "bitten wir Sie, kurz zu beschreiben was Sie taten unmittelbar\n"
      "bevor der Fehler auftrat."_s);
  userLayout->addWidget(intro);
  notes_->setObjectName(u"memNotes"_s);
  notes_->setAccessibleName(u"Was Sie taten, bevor der Fehler auftrat"_s);
  userLayout->addWidget(notes_);
  pages_->addTab(user, u"User"_s);

  auto* error = new QWidget;
  auto* errorLayout = new QVBoxLayout(error);
  auto* classLabel = new QLabel(u"Exception Class: "_s + className);
  classLabel->setObjectName(u"lblClass"_s);
  classLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
  errorLayout->addWidget(classLabel);
  errorLayout->addWidget(new QLabel(u"Error Message:"_s));
  auto* messageText = new QPlainTextEdit(message);
  messageText->setObjectName(u"memMessage"_s);
  messageText->setAccessibleName(u"Error Message"_s);
  messageText->setReadOnly(true);
  errorLayout->addWidget(messageText);
  pages_->addTab(error, u"Error"_s);

  auto* ok = new QPushButton(u"&OK"_s);
  ok->setObjectName(u"btnOK"_s);
  ok->setDefault(false);
  // OK is neither default nor auto-default, so Enter does not press it.
  ok->setAutoDefault(false);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(pages_);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok);
  layout->addLayout(buttons);

  pages_->setCurrentIndex(0);
  // The window opens on the notes page with the cursor in the notes.
  notes_->setFocus();
  resize(460, 300);
}

QStringList ErrorForm::notes() const {
  const QString text = notes_->toPlainText();
  // Whitespace-only text counts as no notes; otherwise empty lines are kept, so "a\n\nb" gives
  // "a", "", "b".
  if (text.trimmed().isEmpty()) return {};
  return text.split(u'\n');
}

}  // namespace kalmora
