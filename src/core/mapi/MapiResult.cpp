/*
 * Maps Simple MAPI result codes to text. mapiResultText gives the English name used in the "MAPI
 * Error" exception of MapiMail, and mapiFailureMessage gives the German message box text that
 * MapiControl::send shows. The two tables differ: only some codes have a German text, and for the
 * others the caller shows nothing.
 */
#include "core/mapi/MapiResult.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora {

// Any code not listed, such as 99, falls to the default and reads "Unknown Error Code: 99". Every
// case returns text, so the result is never empty.
QString mapiResultText(int code) {
  switch (code) {
    case 1:
      return u"User cancelled request"_s;
    case 2:
      return u"General MAPI failure"_s;
    case 3:
      return u"Logon failure"_s;
    case 4:
      return u"Disk full"_s;
    case 5:
      return u"Insufficient memory"_s;
    case 6:
      return u"Access denied"_s;
    case 8:
      return u"Too many sessions"_s;
    case 9:
      return u"Too many files open"_s;
    case 10:
      return u"Too many recipients"_s;
    case 11:
      return u"Attachment not found"_s;
    case 12:
      return u"Failed to open attachment"_s;
    case 13:
      return u"Failed to write attachment"_s;
    case 14:
      return u"Unknown recipient"_s;
    case 15:
      return u"Invalid recipient type"_s;
    case 16:
      return u"No messages"_s;
    case 17:
      return u"Invalid message"_s;
    case 18:
      return u"Text too large."_s;
    case 19:
      return u"Invalid session"_s;
    case 20:
      return u"Type not supported"_s;
    case 21:
      return u"Ambiguous recipient"_s;
    case 22:
      return u"Message in use"_s;
    case 23:
      return u"Network failure"_s;
    case 24:
      return u"Invalid edit fields"_s;
    case 25:
      return u"Invalid recipients"_s;
    case 26:
      return u"Not supported"_s;
    default:
      return u"Unknown Error Code: "_s + QString::number(code);
  }
}

// An empty return means no message: MapiControl::send checks isEmpty before calling the prompter,
// so codes such as 1 (user cancelled) raise no box.
QString mapiFailureMessage(int code) {
  switch (code) {
    case 2:
      return u"Unbekannter Fehler!"_s;
    case 3:
      return u"Benutzerlogin (z.B. bei Outlook) fehlgeschlagen!"_s;
    case 5:
      return u"Nicht genug Speicher!"_s;
    case 9:
      return u"Zu viele Dateien angehängt!"_s;
    case 10:
      return u"Zu viele Empfänger angegeben!"_s;
    case 11:
      return u"Datei zum Anhängen nicht gefunden!"_s;
    case 12:
      return u"Datei zum Anhängen konnte nicht geöffnet werden!"_s;
    case 14:
      return u"Empfänger nicht in Adressbuch gefunden. (Nur möglich, wenn Emailadresse nicht angegeben.)"_s;
    case 15:
      return u"Empfängertyp nicht MAPI_TO, MAPI_CC oder MAPI_BCC."_s;
    case 18:
      return u"Text zu groß!"_s;
    case 21:
      return u"Empfänger nicht eindeutig. (Nur möglich, wenn Emailadresse nicht angegeben.)"_s;
    default:
      return {};
  }
}

}  // namespace kalmora
