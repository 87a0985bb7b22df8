#include "core/settings/SettingsKeys.h"

#include <array>

namespace kalmora {
namespace {

constexpr QStringView kUser = u"User";
constexpr QStringView kVersand = u"Versand";
constexpr QStringView kProgramm = u"Programm";
constexpr QStringView kMain = u"Main";

using T = KeyType;

// clang-format off
constexpr std::array kKeys = {
    KeyInfo{Key::Name,           kUser,     u"Name",           T::Text,     u"",           0, 0},
    KeyInfo{Key::Mail,           kUser,     u"Mail",           T::Text,     u"",           0, 0},
    KeyInfo{Key::Reply,          kUser,     u"Reply",          T::Text,     u"",           0, 0},
    KeyInfo{Key::Server,         kVersand,  u"Server",         T::Text,     u"",           0, 0},
    KeyInfo{Key::UserID,         kVersand,  u"UserID",         T::Text,     u"",           0, 0},
    KeyInfo{Key::Port,           kVersand,  u"Port",           T::Digits,   u"25",         0, 0},
    KeyInfo{Key::Service,        kVersand,  u"Service",        T::Choice,   u"",           0, 0},  // items: the dial-up entries
    KeyInfo{Key::CharSet,        kVersand,  u"CharSet",        T::Text,     u"ISO-8859-1", 0, 0},
    KeyInfo{Key::Encoding,       kVersand,  u"Encoding",       T::Choice,   u"",           0, 2},
    KeyInfo{Key::AutoConnect,    kVersand,  u"AutoConnect",    T::Boolean,  u"",           1, 0},
    KeyInfo{Key::DisConnect,     kVersand,  u"DisConnect",     T::Boolean,  u"",           1, 0},
    KeyInfo{Key::Mapi,           kVersand,  u"Mapi",           T::Boolean,  u"",           1, 0},
    KeyInfo{Key::SMTP,           kVersand,  u"SMTP",           T::Boolean,  u"",           1, 0},
    KeyInfo{Key::MapiMethode,    kVersand,  u"MapiMethode",    T::Choice,   u"",           0, 3},
    KeyInfo{Key::UseHTML,        kVersand,  u"UseHTML",        T::Boolean,  u"",           0, 0},
    KeyInfo{Key::HTMLPreview,    kVersand,  u"HTMLPreview",    T::Boolean,  u"",           0, 0},
    KeyInfo{Key::Intervall,      kVersand,  u"Intervall",      T::Digits,   u"500",        0, 0},
    KeyInfo{Key::Pause,          kVersand,  u"Pause",          T::Digits,   u"90",         0, 0},
    KeyInfo{Key::PBR,            kVersand,  u"PBR",            T::Boolean,  u"",           0, 0},
    KeyInfo{Key::PopServer,      kVersand,  u"PopServer",      T::Text,     u"",           0, 0},
    KeyInfo{Key::PopUser,        kVersand,  u"PopUser",        T::Text,     u"",           0, 0},
    KeyInfo{Key::Typ,            kVersand,  u"Typ",            T::Password, u"",           0, 0},
    KeyInfo{Key::PopPort,        kVersand,  u"PopPort",        T::Digits,   u"",           0, 0},
    KeyInfo{Key::PopPause,       kVersand,  u"PopPause",       T::Digits,   u"30",         0, 0},
    KeyInfo{Key::ProxyUse,       kVersand,  u"ProxyUse",       T::Boolean,  u"",           0, 0},
    KeyInfo{Key::Proxy,          kVersand,  u"Proxy",          T::Text,     u"",           0, 0},
    KeyInfo{Key::ProxyPortSmtp,  kVersand,  u"ProxyPortSmtp",  T::Digits,   u"",           0, 0},
    KeyInfo{Key::ProxyPortPop,   kVersand,  u"ProxyPortPop",   T::Digits,   u"",           0, 0},
    KeyInfo{Key::Auth,           kVersand,  u"Auth",           T::Boolean,  u"",           0, 0},
    KeyInfo{Key::ProxyIP,        kVersand,  u"ProxyIP",        T::Password, u"",           0, 0},
    KeyInfo{Key::UserName,       kVersand,  u"UserName",       T::Text,     u"",           0, 0},
    KeyInfo{Key::AuthTyp,        kVersand,  u"AuthTyp",        T::Choice,   u"",           0, 3},
    KeyInfo{Key::ReportLevel,    kVersand,  u"ReportLevel",    T::Choice,   u"",           0, 6},
    KeyInfo{Key::SmtpTLS,        kVersand,  u"SmtpTLS",        T::Integer,  u"",           0, 0},
    KeyInfo{Key::PopTLS,         kVersand,  u"PopTLS",         T::Integer,  u"",           0, 0},
    KeyInfo{Key::StartNachricht, kProgramm, u"StartNachricht", T::Text,     u"",           0, 0},
    KeyInfo{Key::StartGruppe,    kProgramm, u"StartGruppe",    T::Text,     u"",           0, 0},
    KeyInfo{Key::Kalmora,        kProgramm, u"Kalmora",        T::Boolean,  u"",           1, 0},
    KeyInfo{Key::Logfile,        kProgramm, u"Logfile",        T::Boolean,  u"",           0, 0},
    KeyInfo{Key::LogfileDir,     kProgramm, u"LogfileDir",     T::Text,     u"",           0, 0},
    KeyInfo{Key::Fenster,        kMain,     u"Fenster",        T::Integer,  u"",           0, 0},
    KeyInfo{Key::ThreeD,         kMain,     u"3D",             T::Boolean,  u"",           1, 0},
    KeyInfo{Key::Layout,         kMain,     u"Layout",         T::Integer,  u"",           4, 0},
};
// clang-format on

constexpr std::array<QStringView, 6> kReportLevels = {u"0", u"1", u"2", u"4", u"8", u"16"};
constexpr std::array<QStringView, 3> kTlsModes = {u"Keine", u"STARTTLS", u"SSL/TLS"};

constexpr bool tableFollowsKeyOrder() {
  for (std::size_t i = 0; i < kKeys.size(); ++i) {
    if (static_cast<std::size_t>(kKeys[i].key) != i) return false;
  }
  return kKeys.back().key == Key::Layout;
}
static_assert(tableFollowsKeyOrder(), "the key table must list every key in enum order");

}  // namespace

std::span<const KeyInfo> allKeys() { return kKeys; }

const KeyInfo& keyInfo(Key key) { return kKeys[static_cast<std::size_t>(key)]; }

std::span<const QStringView> reportLevelItems() { return kReportLevels; }

std::span<const QStringView> tlsModeItems() { return kTlsModes; }

}  // namespace kalmora
