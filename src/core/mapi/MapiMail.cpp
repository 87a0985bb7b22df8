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

int MapiMail::Send() {
  MapiSession session = NoMapiSession;
  const int logon = mapi_.Logon(mapi_.DefaultProfile(), false, session);
  if (logon != MapiResult::Success) throw Error(u"MAPI Error %1: %2"_s.arg(logon).arg(MapiResultText(logon)));

  MapiMessage message;
  message.subject = Subject;
  message.body = Body;
  message.attachments = Attachments;
  for (const QString& entry : Recipients) message.recipients.append(recipientOf(entry));
  // Without the editing dialog nobody could add a recipient, so a mail without one is refused.
  int result = MapiResult::InvalidRecipients;
  try {
    if (EditDialog || !message.recipients.isEmpty()) result = mapi_.SendMail(session, message, EditDialog);
  } catch (...) {
    mapi_.Logoff(session);
    throw;
  }
  mapi_.Logoff(session);
  return result;
}

}  // namespace kalmora
