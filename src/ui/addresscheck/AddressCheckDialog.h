#pragma once

#include <QDialog>
#include <QString>

#include "core/platform/ports.h"
#include "core/tablestore/Table.h"

class QLineEdit;
class QProgressBar;
class QPushButton;

namespace kalmora {

// The address check "EMail Adressen auf Richtigkeit überprüfen" (TfrmEmailCheck) over the open
// group's current view. "Start" walks the view from its first record with recipients::scanAddresses
// and stops at each questionable address with an error box and the table's cursor on that record;
// the two edits show its name and its address. "Weiter" stores a corrected address through the
// table's before-post hook (a correction the hook refuses keeps the dialog at that record) and
// scans on. The dialog processes pending input after every 500 records, so a long scan can be
// followed on the progress bar; "Schließen" or Escape during a scan stops it and
// closes the dialog.
//
// While the dialog lives, the table's attached views (the main window's grid) do not follow the
// cursor; when it is released they are told to reset and show the record where the check stopped.
// Shown modally: AddressCheckDialog(table, hooks.emailField(), prompter, this).exec().
class AddressCheckDialog : public QDialog {
  Q_OBJECT

 public:
  // emailField: the group's e-mail field as chosen in the recipient view.
  AddressCheckDialog(tablestore::Table& table, QString emailField, Prompter& prompter, QWidget* parent = nullptr);
  ~AddressCheckDialog() override;

  QPushButton* startButton() const { return start_; }
  QPushButton* continueButton() const { return continue_; }
  QLineEdit* addressEdit() const { return address_; }
  QLineEdit* nameEdit() const { return name_; }
  QProgressBar* progressBar() const { return progress_; }
  bool scanning() const { return scanning_; }

  void done(int result) override;

 private:
  void startScan();
  void continueScan();
  void scan();
  void step();
  // Shows the current record in the two edits and remembers its address.
  void showRecord();
  // Stores the address typed at a stop when it differs from the stored one; false when refused.
  bool storeCorrection();
  void setStopped(bool stopped);

  tablestore::Table& table_;
  QString emailField_;
  Prompter& prompter_;
  QPushButton* start_;
  QPushButton* continue_;
  QLineEdit* name_;
  QLineEdit* address_;
  QProgressBar* progress_;
  QString stoppedAddress_;
  bool stopped_ = false;
  bool scanning_ = false;
  bool closeRequested_ = false;
  int passed_ = 0;
};

}  // namespace kalmora
