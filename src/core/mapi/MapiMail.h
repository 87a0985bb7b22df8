#pragma once

#include <QString>
#include <QStringList>

#include "core/mapi/MapiBridge.h"

namespace kalmora {

// A one-mail component: Send logs on with the default profile, hands the mail over and logs off
// again. A failed logon raises Error "MAPI Error <code>: <text>"; a failed hand-over is only
// answered as the result code.
class MapiMail {
 public:
  explicit MapiMail(MapiBridge& mapi);

  QString subject;
  QString body;
  // Addresses; an entry starting with "CC:" or "BCC:" (any letter case) is a copy or blind copy to
  // the rest of the entry.
  QStringList recipients;
  QStringList attachments;
  bool editDialog = true;  // the mail client shows the mail for editing before it is sent

  int send();

 private:
  MapiBridge& mapi_;
};

}  // namespace kalmora
