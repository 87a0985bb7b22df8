#include "core/mapi/Email.h"

#include <QFileInfo>

namespace kalmora {

Email::Email(MapiBridge& mapi) : mapi_(mapi) {}

Email::~Email() {
  if (LoggedOn()) mapi_.Logoff(session_);
}

int Email::Logon() {
  if (LoggedOn()) return MapiResult::Success;
  const QString profile = mapi_.DefaultProfile();
  MapiSession session = NoMapiSession;
  int result = mapi_.Logon(profile, false, session);
  if (result != MapiResult::Success) {
    session = NoMapiSession;
    result = mapi_.Logon(profile, true, session);
  }
  // A session counts only when the logon succeeded.
  session_ = result == MapiResult::Success ? session : NoMapiSession;
  return result;
}

int Email::Logoff() {
  if (!LoggedOn()) return MapiResult::Success;
  const int result = mapi_.Logoff(session_);
  session_ = NoMapiSession;
  return result;
}

int Email::SendMail() {
  MapiMessage message;
  message.subject = Subject.left(MaxSubjectLength);
  message.body = Body;
  const auto resolveAll = [&](const QStringList& entries, MapiRecipient::Class recipientClass) {
    for (const QString& entry : entries) {
      MapiRecipient recipient;
      const int result = mapi_.ResolveName(session_, entry, recipient);
      if (result != MapiResult::Success) return result;
      recipient.recipientClass = recipientClass;
      message.recipients.append(recipient);
    }
    return MapiResult::Success;
  };
  for (const auto& [list, recipientClass] :
       {std::pair{&To, MapiRecipient::Class::To}, std::pair{&Cc, MapiRecipient::Class::Cc},
        std::pair{&Bcc, MapiRecipient::Class::Bcc}}) {
    if (const int result = resolveAll(*list, recipientClass); result != MapiResult::Success) return result;
  }
  // Without a dialog nobody could add a recipient, so a mail without one is refused here.
  if (message.recipients.isEmpty()) return MapiResult::InvalidRecipients;
  for (const QString& path : Attachments) {
    if (!QFileInfo(path).isFile()) return MapiResult::AttachmentNotFound;
  }
  message.attachments = Attachments;
  return mapi_.SendMail(session_, message, false);
}

int Email::Address() {
  QList<MapiRecipient> picked;
  const int result = mapi_.Address(session_, 4, QString(), picked);
  if (result != MapiResult::Success) return result;
  for (const MapiRecipient& r : picked) {
    const QString entry = r.address + u';' + r.name;
    switch (r.recipientClass) {
      case MapiRecipient::Class::To:
        To.append(entry);
        break;
      case MapiRecipient::Class::Cc:
        Cc.append(entry);
        break;
      case MapiRecipient::Class::Bcc:
        Bcc.append(entry);
        break;
    }
  }
  return result;
}

}  // namespace kalmora
