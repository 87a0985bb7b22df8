#pragma once

#include <QString>
#include <span>

namespace kalmora {

// Every key of the settings file, in the order of its sections and of their tables: the order in
// which the settings are loaded, saved and shown. The names say what a key holds; the comments
// give the names the file stores (keyInfo(key).name), which stay as they are.
// clang-format off
enum class Key {
  // [User]
  SenderName,            // Name
  SenderAddress,         // Mail
  ReplyAddress,          // Reply
  // [Versand]
  SmtpServer,            // Server
  HeloName,              // UserID: the name sent with EHLO and HELO
  SmtpPort,              // Port
  DialUpEntry,           // Service: position in the dial-up entries
  Charset,               // CharSet
  Encoding,              // Encoding: kept for the SMTP client, without effect on the mail
  DialBeforeSending,     // AutoConnect
  HangUpAfterSending,    // DisConnect
  UseMapi,               // Mapi: dispatch through the desktop mail client
  UseSmtp,               // SMTP: dispatch through the SMTP server
  MapiMethod,            // MapiMethode
  SendHtml,              // UseHTML
  HtmlPreview,           // HTMLPreview
  PauseEvery,            // Intervall: pause after every so many mails
  PauseSeconds,          // Pause: the length of that pause
  PopBeforeSmtp,         // PBR
  PopServer,             // PopServer
  PopUser,               // PopUser
  PopPassword,           // Typ, stored scrambled
  PopPort,               // PopPort
  PopPauseSeconds,       // PopPause: the wait between the POP3 login and sending
  UseProxy,              // ProxyUse
  ProxyHost,             // Proxy
  ProxyPortSmtp,         // ProxyPortSmtp
  ProxyPortPop,          // ProxyPortPop
  SmtpAuth,              // Auth
  SmtpPassword,          // ProxyIP, stored scrambled
  SmtpUser,              // UserName
  SmtpAuthType,          // AuthTyp
  ReportLevel,           // ReportLevel
  SmtpTls,               // SmtpTLS
  PopTls,                // PopTLS
  SmtpTlsTrust,          // SmtpTLSTrust: a certificate file or the server certificate's SHA-256
  PopTlsTrust,           // PopTLSTrust: the same for the POP3 server
  // [Programm]
  StartMessage,          // StartNachricht
  StartGroup,            // StartGruppe
  AppendFooter,          // Kalmora: the program's footer under every mail
  WriteSendLog,          // Logfile
  SendLogFolder,         // LogfileDir
  // [Main], the window keys
  WindowState,           // Fenster: 1 maximized
  GridThreeD,            // 3D
  GridLayout,            // Layout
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
