#pragma once

#include <QGroupBox>
#include <QList>

class QButtonGroup;
class QToolButton;

namespace kalmora {

// The side bar's group "Ansicht": a list of three large buttons, white text on a vertical colour
// gradient, that switch the main window's view. A button that becomes checked (by a click, the
// keyboard or a screen reader) reports its caption, and so does a click on the checked one.
class SideBar : public QGroupBox {
  Q_OBJECT

 public:
  explicit SideBar(QWidget* parent = nullptr);

  // Checks the button with this caption without reporting a click.
  void select(const QString& caption);
  QToolButton* button(const QString& caption) const;

 Q_SIGNALS:
  void clicked(const QString& caption);

 private:
  QWidget* list_;
  QButtonGroup* group_;
  QList<QToolButton*> buttons_;
  bool selecting_ = false;         // select() checks a button: no report
  bool pressedWhileDown_ = false;  // a press on the button already down: its click reports
};

}  // namespace kalmora
