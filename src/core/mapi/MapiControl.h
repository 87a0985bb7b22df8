#pragma once

#include <QString>
#include <QStringList>

#include "core/mapi/MapiBridge.h"

namespace kalmora {

class Prompter;

// Hands one mail to the mail client without a dialog and without a logon of its own. A failed
// hand-over shows the component's own error box for the codes that have a German text.
class MapiControl {
 public:
  MapiControl(MapiBridge& mapi, Prompter& prompter);

  QString subject;  // handed over whole
  QString body;
  QStringList recipients;  // addresses; handed over as "SMTP:" + address
  QStringList recipNames;  // display name per recipient; a missing or empty one is the address
  QStringList attachments;

  // Empties every field.
  void reset();
  // The result code of the hand-over (0 accepted).
  int send();

 private:
  MapiBridge& mapi_;
  Prompter& prompter_;
};

}  // namespace kalmora
