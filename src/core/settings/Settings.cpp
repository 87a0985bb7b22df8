/*
 * Keeps every key's value in two arrays indexed by the key's enum position: texts for the text
 * types, numbers for Integer, Choice and Boolean. Both arrays start from the key table's defaults.
 * The setters check by key type and go through assignText or assignNumber, which emit changed only
 * when the value really differs. load reads each key through those setters and unscrambles
 * passwords, while store writes only the listed keys into the loaded file.
 */
#include "core/settings/Settings.h"

#include <QFileInfo>

#include "core/platform/IniFile.h"
#include "core/platform/errors.h"
#include "core/settings/ScrambleText.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora {
namespace {

// The direct index relies on the key table listing the keys in enum order, which SettingsKeys
// checks at compile time.
std::size_t index(Key key) { return static_cast<std::size_t>(key); }

bool isText(KeyType type) { return type == KeyType::Text || type == KeyType::Digits || type == KeyType::Password; }

}  // namespace

// Every key gets both defaults; text keys carry a number default of 0 and the other keys an empty
// text.
Settings::Settings() {
  for (const KeyInfo& info : allKeys()) {
    texts_[index(info.key)] = info.textDefault.toString();
    numbers_[index(info.key)] = info.numberDefault;
  }
  // The defaults select both dispatch buttons; as radio buttons the later one, SMTP, wins.
  numbers_[index(Key::UseMapi)] = 0;
  // No dial-up entries yet, so no Service entry is chosen.
  numbers_[index(Key::DialUpEntry)] = -1;
}

QString Settings::text(Key key) const { return texts_[index(key)]; }

int Settings::number(Key key) const { return numbers_[index(key)]; }

bool Settings::flag(Key key) const { return numbers_[index(key)] != 0; }

// DialUpEntry counts the list set at run time; every other Choice counts the table's fixed number
// of items.
int Settings::choiceCount(Key key) const {
  return key == Key::DialUpEntry ? int(dialUpEntries_.size()) : keyInfo(key).choiceCount;
}

void Settings::assignText(Key key, const QString& value) {
  // Returning early on an equal value means listeners hear only of real changes.
  if (texts_[index(key)] == value) return;
  texts_[index(key)] = value;
  Q_EMIT changed(key);
}

void Settings::assignNumber(Key key, int value) {
  if (numbers_[index(key)] == value) return;
  numbers_[index(key)] = value;
  Q_EMIT changed(key);
}

void Settings::setText(Key key, const QString& value) {
  const KeyInfo& info = keyInfo(key);
  Q_ASSERT(isText(info.type));
  // The length is checked before assigning, so a refused password leaves the stored one as it was.
  if (info.type == KeyType::Password && value.size() > kMaxPasswordLength) {
    throw ValueError(u"Das Passwort \"%1\" ist %2 Zeichen lang; erlaubt sind höchstens %3 Zeichen."_s.arg(
        info.name, QString::number(value.size()), QString::number(kMaxPasswordLength)));
  }
  assignText(key, value);
}

void Settings::setNumber(Key key, int value) {
  const KeyInfo& info = keyInfo(key);
  Q_ASSERT(info.type == KeyType::Integer || info.type == KeyType::Choice);
  // Example: ReportLevel has 6 items, so 6 or -3 are stored as -1; with no dial-up entries every
  // DialUpEntry value becomes -1.
  if (info.type == KeyType::Choice && (value < 0 || value >= choiceCount(key))) value = -1;
  assignNumber(key, value);
}

void Settings::setFlag(Key key, bool value) {
  Q_ASSERT(keyInfo(key).type == KeyType::Boolean);
  assignNumber(key, value ? 1 : 0);
  // Clearing the other button goes through assignNumber and emits changed for it too; setting
  // false clears nothing, so both may be 0.
  if (value && key == Key::UseMapi) assignNumber(Key::UseSmtp, 0);
  if (value && key == Key::UseSmtp) assignNumber(Key::UseMapi, 0);
}

QString Settings::reportLevelText() const {
  const int position = number(Key::ReportLevel);
  const auto items = reportLevelItems();
  // Example: position 3 yields "4"; -1 or any position past the list yields an empty text.
  return position >= 0 && position < int(items.size()) ? items[position].toString() : QString();
}

void Settings::setDialUpEntries(const QStringList& entries) {
  dialUpEntries_ = entries;
  // A filled list starts with its first entry chosen.
  setNumber(Key::DialUpEntry, entries.isEmpty() ? -1 : 0);
}

QStringList Settings::load(const QString& path) {
  const IniFile ini = IniFile::load(path);
  QStringList refused;
  for (const KeyInfo& info : allKeys()) {
    switch (info.type) {
      case KeyType::Text:
      case KeyType::Digits:
        setText(info.key, ini.readString(info.section, info.name, info.textDefault.toString()));
        break;
      case KeyType::Password:
        try {
          // The file holds the scrambled form; scrambling again gives the clear text, which
          // setText then checks for length.
          setText(info.key, scrambleText(ini.readString(info.section, info.name, QString())));
        } catch (const ValueError& e) {
          // An empty text cannot exceed the limit, so this call cannot throw again.
          setText(info.key, QString());
          refused.append(e.message());
        }
        break;
      case KeyType::Integer:
      case KeyType::Choice:
        // An out-of-range Choice value from the file becomes -1 through setNumber.
        setNumber(info.key, ini.readInteger(info.section, info.name, info.numberDefault));
        break;
      case KeyType::Boolean:
        // UseMapi is read before UseSmtp, so a file with both set to 1 ends with SMTP chosen and
        // Mapi cleared.
        setFlag(info.key, ini.readBool(info.section, info.name, info.numberDefault != 0));
        break;
    }
  }
  return refused;
}

QString Settings::storedValue(Key key) const {
  const KeyInfo& info = keyInfo(key);
  switch (info.type) {
    case KeyType::Password:
      // The transformation is its own inverse, so the same call that reads the password also
      // stores it.
      return scrambleText(text(key));
    case KeyType::Boolean:
      return flag(key) ? u"1"_s : u"0"_s;
    case KeyType::Integer:
    case KeyType::Choice:
      return QString::number(number(key));
    case KeyType::Text:
    case KeyType::Digits:
      break;
  }
  return text(key);
}

void Settings::store(std::span<const Key> keys, const QString& path) const {
  try {
    IniFile ini = IniFile::load(path);
    // Keys not listed keep whatever the loaded file held.
    for (Key key : keys) ini.writeString(keyInfo(key).section, keyInfo(key).name, storedValue(key));
    ini.save(path);
  } catch (const FileError&) {
    throw FileError(u"nach %1 kann nicht geschrieben werden"_s.arg(path));
  }
}

void Settings::save(const QString& path) const {
  std::vector<Key> keys;
  for (const KeyInfo& info : allKeys()) {
    // Every section but Main, that is User, Versand and Programm.
    if (info.section != u"Main") keys.push_back(info.key);
  }
  store(keys, path);
}

void Settings::saveWindowKeys(const QString& path) const {
  static constexpr std::array kWindowKeys = {Key::GridThreeD, Key::GridLayout, Key::WindowState};
  store(kWindowKeys, path);
}

}  // namespace kalmora
