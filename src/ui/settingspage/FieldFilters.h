#pragma once

#include <QObject>
#include <functional>

class QLineEdit;

namespace kalmora {

class Prompter;

// Port, pause and interval fields: a typed character other than a digit is discarded, also one
// that an input method composed. Backspace, the editing and moving keys and pasted text pass.
class DigitsOnlyFilter : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;
  void attach(QLineEdit* edit);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

// The sender and reply address fields: when the focus leaves one of them for another control of
// the window, the address is checked; a refused address is reported and, where the field asks
// for it, the focus stays in the field. Focus lost to another window (a message box) is no leave.
class AddressFieldCheck : public QObject {
  Q_OBJECT

 public:
  AddressFieldCheck(Prompter& prompter, QObject* parent = nullptr);
  // keepEmpty: an empty field is reported but may be left (the reply address).
  void attach(QLineEdit* edit, bool keepEmpty);
  // Whether the focus may leave `focus` for another view of the window: false, after the report,
  // when it is an address field holding an address that may not be left.
  bool mayLeave(QWidget* focus);
  // Runs before the focus goes back, so a hidden page can be brought to the front.
  std::function<void(QLineEdit*)> beforeRefocus;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void check(QLineEdit* edit);

  Prompter& prompter_;
  bool checking_ = false;
};

}  // namespace kalmora
