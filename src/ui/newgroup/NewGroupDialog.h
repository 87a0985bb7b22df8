#pragma once

#include <QDialog>
#include <QString>

#include "core/platform/ports.h"

class QLineEdit;
class QPlainTextEdit;

namespace kalmora {

// The new-group dialog "Neue Datenbank anlegen" (TfrmTableNeu): the group's name and its user
// fields, one per line. "OK" runs the checks of recipients::checkNewGroup in their order; a
// refusal is shown as an error through the prompter and keeps the dialog open, otherwise the
// group file is created in the recipients folder and the dialog ends with Accepted.
//
// The new-group command: close the open group, show this dialog modally and, when exec()
// returns Accepted, open groupPath() as the current group.
class NewGroupDialog : public QDialog {
  Q_OBJECT

 public:
  // groupDir: the recipients folder ("Empfänger") in which the group file is made.
  NewGroupDialog(QString groupDir, Prompter& prompter, QWidget* parent = nullptr);

  // The group name as typed, and the full path of the group file made (empty until accepted).
  QString groupName() const;
  QString groupPath() const { return groupPath_; }

  void accept() override;

 private:
  QString groupDir_;
  Prompter& prompter_;
  QLineEdit* name_;
  QPlainTextEdit* fields_;
  QString groupPath_;
};

}  // namespace kalmora
