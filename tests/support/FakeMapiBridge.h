#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <stdexcept>

#include "core/mapi/MapiBridge.h"

namespace kalmora::test {

// A mail client that records every call with all its fields and answers from a script. Results
// are taken per call from the front of each list; an empty list answers success. Names resolve to
// themselves unless the script says otherwise.
class FakeMapiBridge final : public MapiBridge {
 public:
  struct Logon {
    QString profile;
    bool showDialog = false;
  };
  struct Handover {
    MapiSession session = NoMapiSession;
    MapiMessage message;
    bool showDialog = false;
  };

  // The script.
  bool available = true;
  QString profileName = QStringLiteral("Standard");
  QList<int> logonResults;
  QList<int> sendResults;
  QList<int> logoffResults;
  QHash<QString, int> resolveResults;     // per name; others resolve
  QList<MapiRecipient> addressBookPicks;  // what the user picks in the address book
  int addressResult = MapiResult::Success;
  bool throwOnSend = false;  // the client crashes inside the hand-over

  // What the components did.
  QList<Logon> logons;
  QList<MapiSession> logoffs;
  QList<QString> resolved;
  QList<Handover> handovers;
  QList<std::pair<int, QString>> addressCalls;  // edit fields and caption

  bool mapiAvailable() override { return available; }
  QString defaultProfile() override { return profileName; }

  int logon(const QString& profile, bool showDialog, MapiSession& session) override {
    logons.append({profile, showDialog});
    const int result = take(logonResults);
    session = result == MapiResult::Success ? ++opened_ + 1000 : NoMapiSession;
    return result;
  }
  int logoff(MapiSession session) override {
    logoffs.append(session);
    return take(logoffResults);
  }
  int resolveName(MapiSession, const QString& name, MapiRecipient& recipient) override {
    resolved.append(name);
    const int result = resolveResults.value(name, MapiResult::Success);
    if (result == MapiResult::Success) recipient = {MapiRecipient::Class::To, name, QStringLiteral("SMTP:") + name};
    return result;
  }
  int sendMail(MapiSession session, const MapiMessage& message, bool showDialog) override {
    handovers.append({session, message, showDialog});
    if (throwOnSend) throw std::runtime_error("mail client failed");
    return take(sendResults);
  }
  int address(MapiSession, int editFields, const QString& caption, QList<MapiRecipient>& picked) override {
    addressCalls.append({editFields, caption});
    picked = addressResult == MapiResult::Success ? addressBookPicks : QList<MapiRecipient>();
    return addressResult;
  }

 private:
  static int take(QList<int>& results) { return results.isEmpty() ? MapiResult::Success : results.takeFirst(); }

  MapiSession opened_ = 0;
};

}  // namespace kalmora::test
