#pragma once

#include <QObject>
#include <functional>
#include <map>

#include "core/settings/Settings.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;

namespace kalmora {

// Ties controls of the settings page to their keys in both directions: what the user changes goes
// into Settings at once, and every change of Settings (loading the file, another module) shows in
// the control. The page's dependent enabling listens to Settings, not to the controls, so it
// follows the configuration whichever way it changed.
class SettingsBinding : public QObject {
  Q_OBJECT

 public:
  SettingsBinding(Settings& settings, QObject* parent = nullptr);

  // Text, Digits and Password keys. A password field takes at most the stored format's length.
  void bindText(QLineEdit* edit, Key key);
  void bindFlag(QCheckBox* box, Key key);
  // A dispatch radio button: choosing it sets its key (Settings clears the other one); it cannot
  // be unticked by a click, and with both keys off neither button shows a mark.
  void bindRadio(QRadioButton* button, Key key);
  // Choice and Integer keys: the position of the chosen item, none shown for a position outside
  // the list.
  void bindChoice(QComboBox* combo, Key key);
  void bindChoice(QButtonGroup* group, Key key);

  // Shows every bound key's value again (after the items of a list changed).
  void showAll();

 private:
  void show(Key key);

  Settings& settings_;
  std::multimap<Key, std::function<void()>> showers_;
};

}  // namespace kalmora
