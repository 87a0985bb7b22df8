#pragma once

#include <QLineEdit>

namespace kalmora {

class Prompter;

// The subject field txtBetreff: one line of at most 63 characters. A character key (Backspace
// included) pressed while the subject is already full shows the limit message; the key then
// takes its normal effect, so a typed character is refused and Backspace still deletes.
class SubjectField : public QLineEdit {
  Q_OBJECT

 public:
  static constexpr int kMaxLength = 63;
  static const QString& limitMessage();

  explicit SubjectField(Prompter& prompter, QWidget* parent = nullptr);

  // Sets a loaded subject whole: one longer than the limit, written by hand or by another
  // program, is kept rather than cut: the limit applies to typing, and it comes back down to 63 as
  // the subject is shortened.
  void setSubject(const QString& text);

  // Inserts at the start of the selection, keeping the selected text. Text that would not fit
  // under the limit is refused with the limit message rather than cut off half way.
  void insertAtSelectionStart(const QString& text);

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  Prompter& prompter_;
};

}  // namespace kalmora
