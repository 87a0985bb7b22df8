#pragma once

#include <QDialog>

class QPlainTextEdit;
class QTabWidget;

namespace kalmora {

// TErrorForm: shows an unhandled error and lets the user describe what they were doing. The
// page "User" asks for notes, the page "Error" names the error's class and message.
class ErrorForm : public QDialog {
  Q_OBJECT

 public:
  ErrorForm(const QString& className, const QString& message, QWidget* parent = nullptr);

  // The notes as typed, one entry per line; empty when the user wrote nothing.
  QStringList notes() const;
  QPlainTextEdit* notesEdit() const { return notes_; }

 private:
  QTabWidget* pages_;
  QPlainTextEdit* notes_;
};

}  // namespace kalmora
