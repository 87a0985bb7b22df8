/*
 * Checks the two lookups of MAPI result codes. mapiResultText gives an English text for each code
 * from 1 to 26 except 7, and "Unknown Error Code: " followed by the number for every other code.
 * mapiFailureMessage gives a German message for eleven listed codes only, and an empty string for
 * the rest.
 */
#include <gtest/gtest.h>

#include <QHash>

#include "core/mapi/MapiResult.h"

using namespace kalmora;
using namespace Qt::Literals::StringLiterals;

TEST(MapiResult, EveryCodeHasItsTextAndTheRestAreUnknown) {
  // Codes 7, 27, 0 and -1 are the gaps and bounds around the known range; the fallback text must
  // repeat the number as given, sign included.
  const struct {
    int code;
    QString text;
  } cases[] = {
      {1, u"User cancelled request"_s},
      {2, u"General MAPI failure"_s},
      {3, u"Logon failure"_s},
      {4, u"Disk full"_s},
      {5, u"Insufficient memory"_s},
      {6, u"Access denied"_s},
      {7, u"Unknown Error Code: 7"_s},
      {8, u"Too many sessions"_s},
      {9, u"Too many files open"_s},
      {10, u"Too many recipients"_s},
      {11, u"Attachment not found"_s},
      {12, u"Failed to open attachment"_s},
      {13, u"Failed to write attachment"_s},
      {14, u"Unknown recipient"_s},
      {15, u"Invalid recipient type"_s},
      {16, u"No messages"_s},
      {17, u"Invalid message"_s},
      {18, u"Text too large."_s},
      {19, u"Invalid session"_s},
      {20, u"Type not supported"_s},
      {21, u"Ambiguous recipient"_s},
      {22, u"Message in use"_s},
      {23, u"Network failure"_s},
      {24, u"Invalid edit fields"_s},
      {25, u"Invalid recipients"_s},
      {26, u"Not supported"_s},
      {27, u"Unknown Error Code: 27"_s},
      {0, u"Unknown Error Code: 0"_s},
      {-1, u"Unknown Error Code: -1"_s},
  };
  // Streaming the code names the failing case in the gtest output.
  for (const auto& c : cases) EXPECT_EQ(mapiResultText(c.code), c.text) << c.code;
}

TEST(MapiResult, GermanMessagesOnlyForTheListedCodes) {
  const QHash<int, QString> messages = {
      {2, u"Unbekannter Fehler!"_s},
      {3, u"Benutzerlogin (z.B. bei Outlook) fehlgeschlagen!"_s},
      {5, u"Nicht genug Speicher!"_s},
      {9, u"Zu viele Dateien angehängt!"_s},
      {10, u"Zu viele Empfänger angegeben!"_s},
      {11, u"Datei zum Anhängen nicht gefunden!"_s},
      {12, u"Datei zum Anhängen konnte nicht geöffnet werden!"_s},
      {14, u"Empfänger nicht in Adressbuch gefunden. (Nur möglich, wenn Emailadresse nicht angegeben.)"_s},
      {15, u"Empfängertyp nicht MAPI_TO, MAPI_CC oder MAPI_BCC."_s},
      {18, u"Text zu groß!"_s},
      {21, u"Empfänger nicht eindeutig. (Nur möglich, wenn Emailadresse nicht angegeben.)"_s},
  };
  // QHash::value returns an empty QString for a code not in the map, so every unlisted code from
  // -1 to 30 must give an empty message.
  for (int code = -1; code <= 30; ++code) EXPECT_EQ(mapiFailureMessage(code), messages.value(code)) << code;
}
