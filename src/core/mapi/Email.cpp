/*
 * Wraps a MapiBridge with one remembered session: logon stores it, logoff and the destructor
 * release it, and sendMail and address pass it to the bridge. Each method answers the bridge's
 * code or a MapiResult code of its own. session_ is NoMapiSession after a failed logon and after
 * logoff.
 */
#include "core/mapi/Email.h"

#include <QFileInfo>

namespace kalmora {

Email::Email(MapiBridge& mapi) : mapi_(mapi) {}

Email::~Email() {
  if (loggedOn()) mapi_.logoff(session_);
}

int Email::logon() {
  // Already logged on: no second session is opened.
  if (loggedOn()) return MapiResult::Success;
  const QString profile = mapi_.defaultProfile();
  MapiSession session = NoMapiSession;
  int result = mapi_.logon(profile, false, session);
  if (result != MapiResult::Success) {
    // Reset because the failed first attempt may have written to the out-parameter.
    session = NoMapiSession;
    result = mapi_.logon(profile, true, session);
  }
  // A session counts only when the logon succeeded.
  session_ = result == MapiResult::Success ? session : NoMapiSession;
  return result;
}

int Email::logoff() {
  if (!loggedOn()) return MapiResult::Success;
  const int result = mapi_.logoff(session_);
  // The session is dropped even when logoff fails, so loggedOn turns false either way.
  session_ = NoMapiSession;
  return result;
}

int Email::sendMail() {
  MapiMessage message;
  message.subject = subject.left(MaxSubjectLength);
  message.body = body;
  // Stops at the first entry the bridge cannot resolve; what was resolved before it is discarded
  // along with the message.
  const auto resolveAll = [&](const QStringList& entries, MapiRecipient::Class recipientClass) {
    for (const QString& entry : entries) {
      MapiRecipient recipient;
      const int result = mapi_.resolveName(session_, entry, recipient);
      if (result != MapiResult::Success) return result;
      recipient.recipientClass = recipientClass;
      message.recipients.append(recipient);
    }
    return MapiResult::Success;
  };
  // Resolved in the order To, Cc, Bcc; a failure in To stops before Cc is tried.
  for (const auto& [list, recipientClass] :
       {std::pair{&to, MapiRecipient::Class::To}, std::pair{&cc, MapiRecipient::Class::Cc},
        std::pair{&bcc, MapiRecipient::Class::Bcc}}) {
    if (const int result = resolveAll(*list, recipientClass); result != MapiResult::Success) return result;
  }
  // Without a dialog nobody could add a recipient, so a mail without one is refused here.
  if (message.recipients.isEmpty()) return MapiResult::InvalidRecipients;
  for (const QString& path : attachments) {
    // A path that is not an existing regular file, a folder for instance, refuses the whole mail.
    if (!QFileInfo(path).isFile()) return MapiResult::AttachmentNotFound;
  }
  message.attachments = attachments;
  return mapi_.sendMail(session_, message, false);
}

int Email::address() {
  QList<MapiRecipient> picked;
  // On failure the recipient lists stay as they were.
  const int result = mapi_.address(session_, 4, QString(), picked);
  if (result != MapiResult::Success) return result;
  for (const MapiRecipient& r : picked) {
    // Picked entries are appended to what the lists already hold; nothing is cleared.
    const QString entry = r.address + u';' + r.name;
    switch (r.recipientClass) {
      case MapiRecipient::Class::To:
        to.append(entry);
        break;
      case MapiRecipient::Class::Cc:
        cc.append(entry);
        break;
      case MapiRecipient::Class::Bcc:
        bcc.append(entry);
        break;
    }
  }
  return result;
}

}  // namespace kalmora
