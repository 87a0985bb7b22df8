#pragma once

#include <QFrame>

namespace kalmora {

// One help topic as a pop-up beside the mouse, as help mode shows it. It deletes itself when it
// closes.
class HelpPopup : public QFrame {
  Q_OBJECT

 public:
  HelpPopup(int number, QWidget* parent);

  int topic() const { return topic_; }
  void showAt(QPoint globalPosition);

 private:
  int topic_;
};

}  // namespace kalmora
