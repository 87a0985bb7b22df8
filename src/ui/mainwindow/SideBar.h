#pragma once

#include <QGroupBox>
#include <QList>

class QButtonGroup;
class QToolButton;

namespace kalmora {

// The side bar's group "Ansicht": a list of three large buttons, white text on a vertical colour
// gradient, that switch the main window's view. A click reports the button's caption.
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
};

}  // namespace kalmora
