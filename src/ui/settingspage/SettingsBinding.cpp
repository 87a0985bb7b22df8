#include "ui/settingspage/SettingsBinding.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalBlocker>

#include "ui/diagnostics/CommandBoundary.h"

namespace kalmora {

SettingsBinding::SettingsBinding(Settings& settings, QObject* parent) : QObject(parent), settings_(settings) {
  connect(&settings_, &Settings::changed, this, [this](Key key) { show(key); });
}

void SettingsBinding::show(Key key) {
  const auto [begin, end] = showers_.equal_range(key);
  for (auto it = begin; it != end; ++it) it->second();
}

void SettingsBinding::showAll() {
  for (const auto& [key, shower] : showers_) shower();
}

void SettingsBinding::bindText(QLineEdit* edit, Key key) {
  if (keyInfo(key).type == KeyType::Password) {
    edit->setMaxLength(kMaxPasswordLength);
    edit->setEchoMode(QLineEdit::Password);
  }
  connect(edit, &QLineEdit::textEdited, this,
          [this, key](const QString& text) { runCommand([&] { settings_.setText(key, text); }); });
  showers_.emplace(key, [this, edit, key] {
    const QString value = settings_.text(key);
    // Only a real difference is shown, so typing keeps the cursor where it is.
    if (edit->text() != value) {
      const QSignalBlocker blocker(edit);
      edit->setText(value);
    }
  });
  show(key);
}

void SettingsBinding::bindFlag(QCheckBox* box, Key key) {
  connect(box, &QCheckBox::toggled, this, [this, key](bool on) { runCommand([&] { settings_.setFlag(key, on); }); });
  showers_.emplace(key, [this, box, key] {
    const QSignalBlocker blocker(box);
    box->setChecked(settings_.flag(key));
  });
  show(key);
}

void SettingsBinding::bindRadio(QRadioButton* button, Key key) {
  // The buttons stay auto-exclusive, so that a screen reader announces them as a choice and the
  // arrow keys move between them; an auto-exclusive button that is down can only be released
  // with the exclusivity off for a moment, and a settings file may well have both off.
  auto showRadio = [this, button, key] {
    const QSignalBlocker blocker(button);
    button->setAutoExclusive(false);
    button->setChecked(settings_.flag(key));
    button->setAutoExclusive(true);
  };
  connect(button, &QRadioButton::clicked, this, [this, key, showRadio] {
    runCommand([&] { settings_.setFlag(key, true); });
    showRadio();  // a click on the chosen button leaves it chosen
  });
  showers_.emplace(key, showRadio);
  show(key);
}

void SettingsBinding::bindChoice(QComboBox* combo, Key key) {
  connect(combo, &QComboBox::currentIndexChanged, this,
          [this, key](int index) { runCommand([&] { settings_.setNumber(key, index); }); });
  showers_.emplace(key, [this, combo, key] {
    const int value = settings_.number(key);
    const QSignalBlocker blocker(combo);
    combo->setCurrentIndex(value >= 0 && value < combo->count() ? value : -1);
  });
  show(key);
}

void SettingsBinding::bindChoice(QButtonGroup* group, Key key) {
  connect(group, &QButtonGroup::idClicked, this,
          [this, key](int id) { runCommand([&] { settings_.setNumber(key, id); }); });
  showers_.emplace(key, [this, group, key] {
    const int value = settings_.number(key);
    // An exclusive group cannot clear its last mark; a position outside the list shows none.
    group->setExclusive(false);
    for (QAbstractButton* button : group->buttons()) {
      const QSignalBlocker blocker(button);
      button->setChecked(group->id(button) == value);
    }
    group->setExclusive(true);
  });
  show(key);
}

}  // namespace kalmora
