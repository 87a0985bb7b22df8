#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include "core/mapi/MapiResult.h"

namespace kalmora {

// A logon session of the mail client; 0 is none (a hand-over without a session logs on by itself).
using MapiSession = quintptr;
inline constexpr MapiSession NoMapiSession = 0;

struct MapiRecipient {
  enum class Class { To, Cc, Bcc };
  Class recipientClass = Class::To;
  QString name;
  QString address;  // empty: the mail client resolves the name

  bool operator==(const MapiRecipient&) const = default;
};

// One mail handed to the mail client.
struct MapiMessage {
  QString subject;
  QString body;
  QList<MapiRecipient> recipients;
  QStringList attachments;  // full paths

  bool operator==(const MapiMessage&) const = default;
};

// The Simple MAPI services of the desktop's mail client. Calls answer a MapiResult code.
class MapiBridge {
 public:
  virtual ~MapiBridge() = default;

  // Is a mail client with Simple MAPI installed and can it be reached?
  virtual bool mapiAvailable() = 0;
  // The name of the default profile (empty when there is none).
  virtual QString defaultProfile() = 0;

  // showDialog: the client may show its logon dialog.
  virtual int logon(const QString& profile, bool showDialog, MapiSession& session) = 0;
  virtual int logoff(MapiSession session) = 0;
  // Looks a name or address up in the address book; resolved receives name and address.
  virtual int resolveName(MapiSession session, const QString& name, MapiRecipient& resolved) = 0;
  // showDialog: the client shows its editing dialog and the user sends the mail from there.
  virtual int sendMail(MapiSession session, const MapiMessage& message, bool showDialog) = 0;
  // Shows the address book with editFields recipient fields and the caption; picked receives the
  // recipients the user chose.
  virtual int address(MapiSession session, int editFields, const QString& caption, QList<MapiRecipient>& picked) = 0;
};

// This platform has no Simple MAPI system: mapiAvailable is false and every call fails with the
// general failure code, so nothing is ever reported as handed over.
class NoMapiBridge final : public MapiBridge {
 public:
  bool mapiAvailable() override { return false; }
  QString defaultProfile() override { return {}; }
  int logon(const QString&, bool, MapiSession& session) override {
    session = NoMapiSession;
    return MapiResult::Failure;
  }
  int logoff(MapiSession) override { return MapiResult::Failure; }
  int resolveName(MapiSession, const QString&, MapiRecipient&) override { return MapiResult::Failure; }
  int sendMail(MapiSession, const MapiMessage&, bool) override { return MapiResult::Failure; }
  int address(MapiSession, int, const QString&, QList<MapiRecipient>& picked) override {
    picked.clear();
    return MapiResult::Failure;
  }
};

}  // namespace kalmora
