#pragma once

#include <QString>

namespace kalmora {

// Result codes of the Simple MAPI services (0 success).
namespace MapiResult {
inline constexpr int Success = 0;
inline constexpr int UserAbort = 1;
inline constexpr int Failure = 2;
inline constexpr int LogonFailure = 3;
inline constexpr int DiskFull = 4;
inline constexpr int InsufficientMemory = 5;
inline constexpr int AccessDenied = 6;
inline constexpr int TooManySessions = 8;
inline constexpr int TooManyFiles = 9;
inline constexpr int TooManyRecipients = 10;
inline constexpr int AttachmentNotFound = 11;
inline constexpr int AttachmentOpenFailure = 12;
inline constexpr int AttachmentWriteFailure = 13;
inline constexpr int UnknownRecipient = 14;
inline constexpr int BadRecipientType = 15;
inline constexpr int NoMessages = 16;
inline constexpr int InvalidMessage = 17;
inline constexpr int TextTooLarge = 18;
inline constexpr int InvalidSession = 19;
inline constexpr int TypeNotSupported = 20;
inline constexpr int AmbiguousRecipient = 21;
inline constexpr int MessageInUse = 22;
inline constexpr int NetworkFailure = 23;
inline constexpr int InvalidEditFields = 24;
inline constexpr int InvalidRecipients = 25;
inline constexpr int NotSupported = 26;
}  // namespace MapiResult

// The English name of a result code ("Logon failure"), "Unknown Error Code: " and the number for
// codes without one.
QString mapiResultText(int code);

// The German message box text for a failed hand-over; empty for codes that get no message.
QString mapiFailureMessage(int code);

}  // namespace kalmora
