#pragma once

#include <QString>
#include <span>

namespace kalmora {

// Every key of the settings file, in the order of its sections and of their tables: the order in
// which the settings are loaded, saved and shown.
// clang-format off
enum class Key {
  // [User]
  Name, Mail, Reply,
  // [Versand]
  Server, UserID, Port, Service, CharSet, Encoding, AutoConnect, DisConnect, Mapi, SMTP, MapiMethode,
  UseHTML, HTMLPreview, Intervall, Pause, PBR, PopServer, PopUser, Typ, PopPort, PopPause, ProxyUse,
  Proxy, ProxyPortSmtp, ProxyPortPop, Auth, ProxyIP, UserName, AuthTyp, ReportLevel, SmtpTLS, PopTLS,
  // [Programm]
  StartNachricht, StartGruppe, Kalmora, Logfile, LogfileDir,
  // [Main], the window keys
  Fenster, ThreeD, Layout,
};
// clang-format on

enum class KeyType {
  Text,      // free text
  Digits,    // text of digits, kept as text ("25")
  Password,  // text stored scrambled
  Integer,   // whole number
  Choice,    // position in a fixed list of items, -1 for none
  Boolean,   // "1" / "0"
};

struct KeyInfo {
  Key key;
  QStringView section;
  QStringView name;
  KeyType type;
  QStringView textDefault;  // for the text types
  int numberDefault;        // for Integer, Choice and Boolean
  int choiceCount;          // number of items of a Choice
};

// The table, in key order.
std::span<const KeyInfo> allKeys();
const KeyInfo& keyInfo(Key key);

// Items of the report level list; the settings file stores the position of the chosen item.
std::span<const QStringView> reportLevelItems();

// Items of "Verbindungssicherheit" (SmtpTLS, PopTLS): 0 none, 1 STARTTLS, 2 SSL/TLS from the
// first byte; the value is the session's TlsMode.
std::span<const QStringView> tlsModeItems();

constexpr int kMaxPasswordLength = 254;

}  // namespace kalmora
