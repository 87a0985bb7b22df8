/*
 * Runs a modal, resumable check of the e-mail addresses in a table. startScan puts the table on
 * its first record and calls scan, which hands the walk to recipients::scanAddresses with step as
 * its callback; step counts records in passed_ and, every kBatch records, updates the bar,
 * processes pending input and throws ScanStopped once a close was requested. A nonzero code from
 * the scan shows the record and enters the stopped state; continueScan stores the edited address
 * through storeCorrection, moves one record on and scans again. done only flags a close during a
 * scan and otherwise stores any pending correction first; controls disabled in the constructor are
 * enabled again by the destructor.
 */
#include "ui/addresscheck/AddressCheckDialog.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "core/recipients/AddressCheck.h"
#include "core/recipients/EmailAddress.h"
#include "core/recipients/GroupSchema.h"
#include "ui/diagnostics/CommandBoundary.h"
#include "ui/platform/AccessibleNames.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora {

using tablestore::TableState;

namespace {

// The records the scan passes between two rounds of pending input: a few milliseconds' work.
constexpr int kBatch = 500;

// Ends a scan that the user closed the dialog during.
struct ScanStopped {};

// True while the active table holds an unposted edit or insert; storeCorrection and done use it to
// cancel or store that state.
bool pending(const tablestore::Table& table) {
  return table.active() && (table.state() == TableState::Edit || table.state() == TableState::Insert);
}

}  // namespace

AddressCheckDialog::AddressCheckDialog(tablestore::Table& table, QString emailField, Prompter& prompter,
                                       QWidget* parent)
    : QDialog(parent),
      table_(table),
      emailField_(std::move(emailField)),
      prompter_(prompter),
      start_(new QPushButton(u"&Start"_s, this)),
      continue_(new QPushButton(u"&Weiter"_s, this)),
      name_(new QLineEdit(this)),
      address_(new QLineEdit(this)),
      progress_(new QProgressBar(this)) {
  setObjectName(u"frmEmailCheck"_s);
  setWindowTitle(u"EMail Adressen auf Richtigkeit überprüfen"_s);
  setModal(true);

  auto* header = new QLabel(
      u"Sie können nun die Richtigkeit der EMail-Adressen prüfen lassen. Kalmora wird Ihnen fragliche EMail "
      "Adressen zeigen. Sie haben die Möglichkeit zu korrigieren."_s,
      this);
  header->setObjectName(u"lblHeader"_s);
  header->setWordWrap(true);

  start_->setObjectName(u"btnStart"_s);
  continue_->setObjectName(u"btnWeiter"_s);
  // Weiter stays off until a scan stops at an address; setStopped turns it on.
  continue_->setEnabled(false);
  auto* close = new QPushButton(u"S&chließen"_s, this);
  close->setObjectName(u"btnAbbrechen"_s);
  connect(start_, &QPushButton::clicked, this, &AddressCheckDialog::startScan);
  connect(continue_, &QPushButton::clicked, this, &AddressCheckDialog::continueScan);
  connect(close, &QPushButton::clicked, this, &AddressCheckDialog::reject);

  name_->setObjectName(u"txtName"_s);
  name_->setReadOnly(true);
  auto* nameLabel = new QLabel(u"&Name"_s, this);
  nameLabel->setBuddy(name_);
  address_->setObjectName(u"txtEmail"_s);
  if (table_.active()) {
    // Only for an active table and a string field: the edit's length is capped at the field's
    // size, so a correction cannot be longer than the field holds.
    if (auto field = table_.findField(emailField_); field && field->type() == tablestore::FieldType::String)
      address_->setMaxLength(field->size());
  }
  // Each '&' in the field name is doubled, so it shows as itself instead of becoming a mnemonic.
  auto* addressLabel = new QLabel(u"&EMail-Adress-Feld: "_s + QString(emailField_).replace(u'&', u"&&"_s), this);
  addressLabel->setBuddy(address_);

  progress_->setObjectName(u"pbFortschritt"_s);
  progress_->setAccessibleName(u"Fortschritt"_s);
  // A 0..1 range at value 0 shows an empty bar before the first scan instead of a busy one.
  progress_->setRange(0, 1);
  progress_->setValue(0);

  auto* fields = new QGridLayout;
  fields->addWidget(nameLabel, 0, 0);
  fields->addWidget(name_, 1, 0);
  fields->addWidget(addressLabel, 0, 1);
  fields->addWidget(address_, 1, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(start_);
  buttons->addWidget(continue_);
  buttons->addStretch(1);
  buttons->addWidget(close);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(header);
  layout->addSpacing(8);
  layout->addLayout(fields);
  layout->addWidget(progress_);
  layout->addStretch(1);
  layout->addLayout(buttons);
  setTabOrder(start_, continue_);
  setTabOrder(continue_, close);
  setTabOrder(close, name_);
  setTabOrder(name_, address_);
  nameControlsFromLabels(this);
  resize(520, 230);

  start_->setDefault(true);
  start_->setFocus();
  // The grid of the main window stops following the table while the check runs.
  table_.disableControls();
}

// Re-enables the table's controls however the dialog ends, matching disableControls in the
// constructor.
AddressCheckDialog::~AddressCheckDialog() { table_.enableControls(); }

void AddressCheckDialog::startScan() {
  // A second Start during a running scan is ignored.
  if (scanning_) return;
  if (!table_.active() || emailField_.isEmpty() || !table_.findField(emailField_)) {
    prompter_.error(
        u"Es ist kein E-Mail-Feld gewählt. Wählen Sie unter \"Email-Adresse\" das Feld mit den Adressen aus."_s);
    return;
  }
  bool started = false;
  // first() runs through runCommand: if it fails, the error is reported, started stays false and
  // the dialog is left as it was.
  runCommand([&] {
    table_.first();
    started = true;
  });
  if (!started) return;
  start_->setEnabled(false);
  passed_ = 0;
  // An empty range would show a busy bar: an empty view counts as one step.
  progress_->setRange(0, std::max(table_.recordCount(), 1));
  progress_->setValue(0);
  scan();
}

void AddressCheckDialog::continueScan() {
  // Only valid at a stop, and not while a scan runs.
  if (scanning_ || !stopped_) return;
  bool moved = false;
  runCommand([&] {
    if (!storeCorrection()) return;
    table_.next();
    moved = true;
  });
  // A refused correction keeps the dialog at this record, the input in the edit.
  if (!moved) return;
  // The stopped record counts as passed, since the scan resumes at the next one.
  ++passed_;
  // The clamp keeps the bar in range when passed_ outgrows the count taken at Start.
  progress_->setValue(std::min(passed_, progress_->maximum()));
  scan();
}

bool AddressCheckDialog::storeCorrection() {
  const QString typed = address_->text();
  if (typed == stoppedAddress_) {
    // Nothing changed, or changed back after a refusal: nothing is stored.
    if (pending(table_)) table_.cancel();
    return true;
  }
  // Edit, set and post: a post that fails throws and leaves the table in its edit state.
  table_.edit();
  table_.field(emailField_).setAsString(typed);
  try {
    table_.post();
  } catch (...) {
    // The input gets the focus back and the error is rethrown, so the caller's runCommand reports
    // it and continueScan does not move on.
    address_->setFocus();
    throw;
  }
  // The stored text becomes the reference, so a second Weiter or a close does not store it again.
  stoppedAddress_ = typed;
  return true;
}

void AddressCheckDialog::scan() {
  setStopped(false);
  scanning_ = true;
  int code = 0;
  bool ended = false;
  // ScanStopped is caught inside the command so a requested close is not reported as an error;
  // ended stays false.
  runCommand([&] {
    try {
      code = recipients::scanAddresses(table_, emailField_, [this] { step(); });
      ended = true;
    } catch (const ScanStopped&) {
    }
  });
  scanning_ = false;
  progress_->setValue(std::min(passed_, progress_->maximum()));
  // The close asked for during the scan is carried out now that scanning_ is false; stopped_ was
  // cleared, so done closes without storing.
  if (closeRequested_) {
    done(QDialog::Rejected);
    return;
  }
  // A nonzero code means a questionable address: the cursor is on its record, which the edits now
  // show.
  if (ended && code != 0) {
    prompter_.error(u"Ungültige E-Mail-Adresse! "_s + emailErrorText(code));
    showRecord();
    setStopped(true);
    return;
  }
  // Otherwise the scan is over, either finished or failed and reported, and Start is offered
  // again.
  start_->setEnabled(true);
  start_->setDefault(true);
  start_->setFocus();
  if (ended) prompter_.information(u"Überprüfung der Adressen abgeschlossen."_s);
}

void AddressCheckDialog::step() {
  ++passed_;
  // For example passed_ 500, 1000, 1500 reach the code below; every other record returns here at
  // once.
  if (passed_ % kBatch != 0) return;
  progress_->setValue(std::min(passed_, progress_->maximum()));
  QApplication::processEvents();
  // The throw unwinds through scanAddresses to the catch in scan.
  if (closeRequested_) throw ScanStopped();
}

void AddressCheckDialog::showRecord() {
  const auto name = table_.findField(recipients::kFieldName);
  // A table without a name field shows an empty name.
  name_->setText(name ? name->asString() : QString());
  // stoppedAddress_ is what storeCorrection compares the typed text with.
  stoppedAddress_ = table_.field(emailField_).asString();
  address_->setText(stoppedAddress_);
}

void AddressCheckDialog::setStopped(bool stopped) {
  stopped_ = stopped;
  continue_->setEnabled(stopped);
  if (!stopped) return;
  continue_->setDefault(true);
  // Focus and selection go to the address, so typing replaces it at once.
  address_->setFocus();
  address_->selectAll();
}

void AddressCheckDialog::done(int result) {
  if (scanning_) {
    // Takes effect at the scan's next round of pending input.
    closeRequested_ = true;
    return;
  }
  bool closable = false;
  runCommand([&] {
    // A stop with an unposted edit or a changed address is stored before closing; if storing
    // throws, closable stays false and the dialog stays open on that record.
    if (stopped_ && (pending(table_) || address_->text() != stoppedAddress_)) storeCorrection();
    closable = true;
  });
  if (closable) QDialog::done(result);
}

}  // namespace kalmora
