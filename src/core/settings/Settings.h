#pragma once

#include <QObject>
#include <QStringList>
#include <array>

#include "core/settings/SettingsKeys.h"

namespace kalmora {

// The live configuration. The settings page binds each control to its key in both directions;
// every module reads the value it needs at the moment of use. Only the Save command
// (save) and the window keys at shutdown (saveWindowKeys) write the settings file.
class Settings : public QObject {
  Q_OBJECT

 public:
  Settings();

  // Text, Digits and Password keys; passwords in clear.
  QString text(Key key) const;
  // Integer and Choice keys; a Choice without a chosen item is -1.
  int number(Key key) const;
  bool flag(Key key) const;

  // A password longer than 254 characters raises ValueError and keeps the old one.
  void setText(Key key, const QString& value);
  // A Choice position outside its list becomes -1 (no item chosen).
  void setNumber(Key key, int value);
  // Mapi and SMTP are the two dispatch radio buttons: choosing one clears the other.
  void setFlag(Key key, bool value);

  // The text of the chosen report level item ("0", "1", "2", "4", "8", "16"), empty for none.
  QString reportLevelText() const;

  // The dial-up entries the Service position chooses from (none on this platform).
  void setDialUpEntries(const QStringList& entries);
  const QStringList& dialUpEntries() const { return dialUpEntries_; }

  // Reads every key in table order, defaults for missing keys or values that are no number.
  // Values the configuration refuses keep their default; the returned list names them.
  // An existing file that cannot be read raises FileError.
  QStringList load(const QString& path);

  // The Save command: writes every key of sections User, Versand and Programm into the file,
  // leaving every other line as it is. Raises FileError "nach <path> kann nicht geschrieben werden".
  void save(const QString& path) const;
  // The window keys of section Main, written at shutdown.
  void saveWindowKeys(const QString& path) const;

  // The value as the settings file stores it (passwords scrambled, Booleans "1"/"0").
  QString storedValue(Key key) const;

 Q_SIGNALS:
  void changed(kalmora::Key key);

 private:
  void store(std::span<const Key> keys, const QString& path) const;
  int choiceCount(Key key) const;
  void assignText(Key key, const QString& value);
  void assignNumber(Key key, int value);

  static constexpr std::size_t kKeyCount = static_cast<std::size_t>(Key::GridLayout) + 1;
  std::array<QString, kKeyCount> texts_;
  std::array<int, kKeyCount> numbers_{};
  QStringList dialUpEntries_;
};

}  // namespace kalmora
