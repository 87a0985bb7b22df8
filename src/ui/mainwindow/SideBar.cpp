/*
 * Builds the side bar that switches the main window between its three views. Its checkable tool
 * buttons share an exclusive button group and report their caption through clicked(). The report
 * comes when a button becomes checked, or when the button that is already checked is clicked
 * again. select() lets the window check a button without a report.
 */
#include "ui/mainwindow/SideBar.h"

#include <QButtonGroup>
#include <QToolButton>
#include <QVBoxLayout>
#include <utility>

#include "ui/help/HelpNumber.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora {

namespace {

// Qt style sheet for the side bar buttons: gradients for the normal, hover and checked states, and
// a paler text colour when disabled.
const QString kButtonStyle =
    uR"(
QToolButton {
  color: white; font-weight: bold; border: 1px solid #1d3f6e; border-radius: 5px; padding: 6px 2px;
  background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #6f9fd8, stop:1 #2a5a9c);
}
QToolButton:hover { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #86b2e6, stop:1 #3a6cb0); }
QToolButton:checked {
  border: 1px solid #0f2747;
  background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #2a5a9c, stop:1 #163a6b);
}
QToolButton:disabled { color: #d0d8e4; }
)"_s;

}  // namespace

SideBar::SideBar(QWidget* parent)
    : QGroupBox(u"Ansicht"_s, parent), list_(new QWidget(this)), group_(new QButtonGroup(this)) {
  setObjectName(u"grpAnsicht"_s);
  list_->setObjectName(u"lstAnsicht"_s);
  setHelpNumber(list_, 10);
  list_->setStyleSheet(kButtonStyle);

  auto* listLayout = new QVBoxLayout(list_);
  listLayout->setContentsMargins(2, 2, 2, 2);
  listLayout->setSpacing(8);
  // Each entry gives a button's caption, its object name and its 32x32 icon resource. The caption
  // is what clicked() reports and what select() and button() look up.
  const struct {
    const char16_t* caption;
    const char16_t* name;
    const char16_t* icon;
  } entries[] = {
      {u"Nachricht", u"sbNachricht", u":/icons/32x32/apps/internet-mail.png"},
      {u"Empfänger", u"sbEmpfaenger", u":/icons/32x32/apps/system-users.png"},
      {u"Setup", u"sbSetup", u":/icons/32x32/categories/preferences-system.png"},
  };
  for (const auto& entry : entries) {
    auto* button = new QToolButton(list_);
    button->setObjectName(QString::fromUtf16(entry.name));
    button->setText(QString::fromUtf16(entry.caption));
    button->setIcon(QIcon(QString::fromUtf16(entry.icon)));
    button->setIconSize(QSize(32, 32));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setCheckable(true);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    button->setMinimumHeight(68);
    // The button group is exclusive by default, so checking one button unchecks the others. A
    // click on the checked button does not uncheck it and sends no toggled signal.
    group_->addButton(button);
    buttons_.append(button);
    listLayout->addWidget(button);
    // A button that becomes checked switches the view however it was pressed (a screen reader
    // checks it without a click); a click on the button already down switches again.
    connect(button, &QToolButton::toggled, this, [this, button](bool checked) {
      // selecting_ is set only inside select(), so a check made by the program is not reported.
      if (checked && !selecting_) Q_EMIT clicked(button->text());
    });
    // pressed comes before the click toggles anything. It records whether the button was already
    // down, which is the one case where toggled will not fire.
    connect(button, &QToolButton::pressed, this, [this, button] { pressedWhileDown_ = button->isChecked(); });
    connect(button, &QToolButton::clicked, this, [this, button] {
      // std::exchange reads the flag and clears it. A click on a button that was not down has
      // already been reported by toggled, so it is not reported twice.
      if (std::exchange(pressedWhileDown_, false)) Q_EMIT clicked(button->text());
    });
  }
  listLayout->addStretch();

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addWidget(list_);
  // 79 pixels, or as wide as the buttons need for the longest caption when that is more.
  setMinimumWidth(qMax(79, minimumSizeHint().width()));
}

// A caption that matches no button leaves the check where it is.
void SideBar::select(const QString& caption) {
  selecting_ = true;
  if (QToolButton* b = button(caption)) b->setChecked(true);
  selecting_ = false;
}

QToolButton* SideBar::button(const QString& caption) const {
  for (QToolButton* b : buttons_) {
    if (b->text() == caption) return b;
  }
  return nullptr;
}

}  // namespace kalmora
