/*
 * Holds one constant table describing each settings key: its section and stored name in the file,
 * its type, its defaults and, for a Choice, its item count. A key's position in the table equals
 * its enum value; keyInfo and the arrays in Settings depend on this, and a compile-time check
 * enforces it. The item lists for the report level and for the connection security modes are kept
 * here as constant views.
 */
#include "core/settings/SettingsKeys.h"

#include <array>

namespace kalmora {
namespace {

constexpr QStringView kUser = u"User";
// In this section both UseMapi and UseSmtp have a default of 1; the Settings constructor resolves
// this by setting UseMapi to 0.
constexpr QStringView kVersand = u"Versand";
constexpr QStringView kProgramm = u"Programm";
// Main holds the window keys; save skips this section, and saveWindowKeys writes its three keys at
// shutdown.
constexpr QStringView kMain = u"Main";

using T = KeyType;

// clang-format off
constexpr std::array kKeys = {
    KeyInfo{Key::SenderName,          kUser,     u"Name",          T::Text,     u"",           0, 0},
    KeyInfo{Key::SenderAddress,       kUser,     u"Mail",          T::Text,     u"",           0, 0},
    KeyInfo{Key::ReplyAddress,        kUser,     u"Reply",         T::Text,     u"",           0, 0},
    KeyInfo{Key::SmtpServer,          kVersand,  u"Server",        T::Text,     u"",           0, 0},
    KeyInfo{Key::HeloName,            kVersand,  u"UserID",        T::Text,     u"",           0, 0},
    KeyInfo{Key::SmtpPort,            kVersand,  u"Port",          T::Digits,   u"25",         0, 0},
    KeyInfo{Key::DialUpEntry,         kVersand,  u"Service",       T::Choice,   u"",           0, 0},  // items: the dial-up entries
    KeyInfo{Key::Charset,             kVersand,  u"CharSet",       T::Text,     u"ISO-8859-1", 0, 0},
    KeyInfo{Key::Encoding,            kVersand,  u"Encoding",      T::Choice,   u"",           0, 2},
    KeyInfo{Key::DialBeforeSending,   kVersand,  u"AutoConnect",   T::Boolean,  u"",           1, 0},
    KeyInfo{Key::HangUpAfterSending,  kVersand,  u"DisConnect",    T::Boolean,  u"",           1, 0},
    KeyInfo{Key::UseMapi,             kVersand,  u"Mapi",          T::Boolean,  u"",           1, 0},
    KeyInfo{Key::UseSmtp,             kVersand,  u"SMTP",          T::Boolean,  u"",           1, 0},
    KeyInfo{Key::MapiMethod,          kVersand,  u"MapiMethode",   T::Choice,   u"",           0, 3},
    KeyInfo{Key::SendHtml,            kVersand,  u"UseHTML",       T::Boolean,  u"",           0, 0},
    KeyInfo{Key::HtmlPreview,         kVersand,  u"HTMLPreview",   T::Boolean,  u"",           0, 0},
    KeyInfo{Key::PauseEvery,          kVersand,  u"Intervall",     T::Digits,   u"500",        0, 0},
    KeyInfo{Key::PauseSeconds,        kVersand,  u"Pause",         T::Digits,   u"90",         0, 0},
    KeyInfo{Key::PopBeforeSmtp,       kVersand,  u"PBR",           T::Boolean,  u"",           0, 0},
    KeyInfo{Key::PopServer,           kVersand,  u"PopServer",     T::Text,     u"",           0, 0},
    KeyInfo{Key::PopUser,             kVersand,  u"PopUser",       T::Text,     u"",           0, 0},
    KeyInfo{Key::PopPassword,         kVersand,  u"Typ",           T::Password, u"",           0, 0},
    KeyInfo{Key::PopPort,             kVersand,  u"PopPort",       T::Digits,   u"",           0, 0},
    KeyInfo{Key::PopPauseSeconds,     kVersand,  u"PopPause",      T::Digits,   u"30",         0, 0},
    KeyInfo{Key::UseProxy,            kVersand,  u"ProxyUse",      T::Boolean,  u"",           0, 0},
    KeyInfo{Key::ProxyHost,           kVersand,  u"Proxy",         T::Text,     u"",           0, 0},
    KeyInfo{Key::ProxyPortSmtp,       kVersand,  u"ProxyPortSmtp", T::Digits,   u"",           0, 0},
    KeyInfo{Key::ProxyPortPop,        kVersand,  u"ProxyPortPop",  T::Digits,   u"",           0, 0},
    KeyInfo{Key::SmtpAuth,            kVersand,  u"Auth",          T::Boolean,  u"",           0, 0},
    KeyInfo{Key::SmtpPassword,        kVersand,  u"ProxyIP",       T::Password, u"",           0, 0},
    KeyInfo{Key::SmtpUser,            kVersand,  u"UserName",      T::Text,     u"",           0, 0},
    KeyInfo{Key::SmtpAuthType,        kVersand,  u"AuthTyp",       T::Choice,   u"",           0, 3},
    KeyInfo{Key::ReportLevel,         kVersand,  u"ReportLevel",   T::Choice,   u"",           0, 6},
    KeyInfo{Key::SmtpTls,             kVersand,  u"SmtpTLS",       T::Integer,  u"",           0, 0},
    KeyInfo{Key::PopTls,              kVersand,  u"PopTLS",        T::Integer,  u"",           0, 0},
    KeyInfo{Key::SmtpTlsTrust,        kVersand,  u"SmtpTLSTrust",  T::Text,     u"",           0, 0},
    KeyInfo{Key::PopTlsTrust,         kVersand,  u"PopTLSTrust",   T::Text,     u"",           0, 0},
    KeyInfo{Key::StartMessage,        kProgramm, u"StartNachricht", T::Text,     u"",           0, 0},
    KeyInfo{Key::StartGroup,          kProgramm, u"StartGruppe",   T::Text,     u"",           0, 0},
    KeyInfo{Key::AppendFooter,        kProgramm, u"Kalmora",       T::Boolean,  u"",           1, 0},
    KeyInfo{Key::WriteSendLog,        kProgramm, u"Logfile",       T::Boolean,  u"",           0, 0},
    KeyInfo{Key::SendLogFolder,       kProgramm, u"LogfileDir",    T::Text,     u"",           0, 0},
    KeyInfo{Key::WindowState,         kMain,     u"Fenster",       T::Integer,  u"",           0, 0},
    KeyInfo{Key::GridThreeD,          kMain,     u"3D",            T::Boolean,  u"",           1, 0},
    KeyInfo{Key::GridLayout,          kMain,     u"Layout",        T::Integer,  u"",           4, 0},
};
// clang-format on

constexpr std::array<QStringView, 6> kReportLevels = {u"0", u"1", u"2", u"4", u"8", u"16"};
// The position is the stored value, 0 to 2; SmtpTls and PopTls are Integer keys, so setNumber does
// not limit them to these three positions.
constexpr std::array<QStringView, 3> kTlsModes = {u"Keine", u"STARTTLS", u"SSL/TLS"};

// Compares each row's key with its position, so a missing row or a row out of order fails the
// build.
constexpr bool tableFollowsKeyOrder() {
  for (std::size_t i = 0; i < kKeys.size(); ++i) {
    if (static_cast<std::size_t>(kKeys[i].key) != i) return false;
  }
  // The table must also end at GridLayout, the last key and the one Settings counts its array size
  // from.
  return kKeys.back().key == Key::GridLayout;
}
static_assert(tableFollowsKeyOrder(), "the key table must list every key in enum order");

}  // namespace

// A view over the constant table, valid for the whole run, in the order keys are loaded and saved.
std::span<const KeyInfo> allKeys() { return kKeys; }

// Indexes without a bounds check; the static_assert above guarantees that each key's row is at its
// enum position.
const KeyInfo& keyInfo(Key key) { return kKeys[static_cast<std::size_t>(key)]; }

// ReportLevel stores a position in this list; for example position 4 stands for "8". Its six items
// match that key's choice count.
std::span<const QStringView> reportLevelItems() { return kReportLevels; }

// Only the item texts; the table does not tie them to a key.
std::span<const QStringView> tlsModeItems() { return kTlsModes; }

}  // namespace kalmora
