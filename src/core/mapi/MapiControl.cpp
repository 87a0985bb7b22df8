/*
 * Turns the public fields into one message and hands it to the bridge with no session and no
 * dialog. A failed hand-over is returned as its code and, where mapiFailureMessage has a text,
 * also shown through the prompter.
 */
#include "core/mapi/MapiControl.h"

#include "core/platform/ports.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora {

MapiControl::MapiControl(MapiBridge& mapi, Prompter& prompter) : mapi_(mapi), prompter_(prompter) {}

void MapiControl::reset() {
  subject.clear();
  body.clear();
  recipients.clear();
  recipNames.clear();
  attachments.clear();
}

int MapiControl::send() {
  MapiMessage message;
  message.subject = subject;
  message.body = body;
  message.attachments = attachments;
  for (qsizetype i = 0; i < recipients.size(); ++i) {
    // value() gives an empty name when recipNames is shorter than recipients, so the address then
    // stands in as the display name.
    const QString name = recipNames.value(i);
    message.recipients.append(
        {MapiRecipient::Class::To, name.isEmpty() ? recipients[i] : name, u"SMTP:"_s + recipients[i]});
  }
  // Without a dialog nobody could add a recipient, so a mail without one is refused here.
  const int result =
      message.recipients.isEmpty() ? MapiResult::InvalidRecipients : mapi_.sendMail(NoMapiSession, message, false);
  if (result != MapiResult::Success) {
    const QString text = mapiFailureMessage(result);
    if (!text.isEmpty()) prompter_.error(text);
  }
  return result;
}

}  // namespace kalmora
