#include "core/mapi/MapiControl.h"

#include "core/platform/ports.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora {

MapiControl::MapiControl(MapiBridge& mapi, Prompter& prompter) : mapi_(mapi), prompter_(prompter) {}

void MapiControl::Reset() {
  Subject.clear();
  Body.clear();
  Recipients.clear();
  RecipNames.clear();
  Attachments.clear();
}

int MapiControl::Send() {
  MapiMessage message;
  message.subject = Subject;
  message.body = Body;
  message.attachments = Attachments;
  for (qsizetype i = 0; i < Recipients.size(); ++i) {
    const QString name = RecipNames.value(i);
    message.recipients.append(
        {MapiRecipient::Class::To, name.isEmpty() ? Recipients[i] : name, u"SMTP:"_s + Recipients[i]});
  }
  // Without a dialog nobody could add a recipient, so a mail without one is refused here.
  const int result =
      message.recipients.isEmpty() ? MapiResult::InvalidRecipients : mapi_.SendMail(NoMapiSession, message, false);
  if (result != MapiResult::Success) {
    const QString text = MapiFailureMessage(result);
    if (!text.isEmpty()) prompter_.error(text);
  }
  return result;
}

}  // namespace kalmora
