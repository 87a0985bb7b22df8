/*
 * Sends one mail inside a session of its own. send logs on with the default profile, builds the
 * message with each recipient entry sorted into To, Cc or Bcc, and hands it over. Once logged on,
 * it logs off on both the normal and the exception path, and rethrows anything sendMail throws
 * after the logoff.
 */
#include "core/mapi/MapiMail.h"

#include "core/platform/errors.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora {

namespace {

MapiRecipient recipientOf(const QString& entry) {
  for (const auto& [prefix, recipientClass] :
       {std::pair{u"CC:"_s, MapiRecipient::Class::Cc}, std::pair{u"BCC:"_s, MapiRecipient::Class::Bcc}}) {
    if (entry.startsWith(prefix, Qt::CaseInsensitive)) {
      const QString address = entry.mid(prefix.size()).trimmed();
      return {recipientClass, address, address};
    }
  }
  return {MapiRecipient::Class::To, entry, entry};
}

}  // namespace

MapiMail::MapiMail(MapiBridge& mapi) : mapi_(mapi) {}

int MapiMail::send() {
  MapiSession session = NoMapiSession;
  const int logon = mapi_.logon(mapi_.defaultProfile(), false, session);
  if (logon != MapiResult::Success) throw Error(u"MAPI Error %1: %2"_s.arg(logon).arg(mapiResultText(logon)));

  MapiMessage message;
  message.subject = subject;
  message.body = body;
  message.attachments = attachments;
  for (const QString& entry : recipients) message.recipients.append(recipientOf(entry));
  // Without the editing dialog nobody could add a recipient, so a mail without one is refused.
  int result = MapiResult::InvalidRecipients;
  try {
    if (editDialog || !message.recipients.isEmpty()) result = mapi_.sendMail(session, message, editDialog);
  } catch (...) {
    mapi_.logoff(session);
    throw;
  }
  mapi_.logoff(session);
  return result;
}

}  // namespace kalmora
