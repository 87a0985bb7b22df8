/*
 * Lists the records of a group whose e-mail address occurs more than once and keeps the group's
 * cursor on the listed row. The finder's result table feeds the RecordListModel in the list and
 * the navigator; a view attached to the result calls followCurrent, which locates the group by
 * LfdNr, whenever the result's cursor changes while following_ is set. search runs the finder with
 * a progress callback that processes pending input, so a close during a search only sets
 * closeRequested_, which the query polls through cancelRequested, and the search then closes the
 * window itself. Edit and delete first put the group on the row's record; a deletion runs the
 * search again.
 */
#include "ui/duplicates/DuplicateDialog.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "core/platform/errors.h"
#include "core/recipients/GroupSchema.h"
#include "ui/diagnostics/CommandBoundary.h"
#include "ui/duplicates/RecordListModel.h"
#include "ui/formview/RecordForm.h"
#include "ui/formview/RecordNavigator.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora {

using Button = RecordNavigator::Button;

DuplicateDialog::DuplicateDialog(tablestore::Table& group, QString emailField, QString tempDir, Prompter& prompter,
                                 QWidget* parent)
    : QDialog(parent),
      group_(group),
      emailField_(std::move(emailField)),
      prompter_(prompter),
      finder_(group, std::move(tempDir)),
      model_(new RecordListModel(finder_.result(), this)),
      navigator_(new RecordNavigator(finder_.result(), {Button::First, Button::Prior, Button::Next, Button::Last},
                                     nullptr, this)),
      run_(new QPushButton(u"S&uchen..."_s, this)),
      progress_(new QProgressBar(this)),
      list_(new QTableView(this)),
      delete_(new QPushButton(u"&Löschen"_s, this)),
      edit_(new QPushButton(u"&Bearbeiten"_s, this)) {
  setObjectName(u"frmDup"_s);
  setWindowTitle(u"Doppelte Adressen finden"_s);
  setModal(true);

  auto* header = new QLabel(u"Duplettensuche: Ermittelt werden alle doppelten Email-Adressen."_s, this);
  header->setObjectName(u"lblHeader"_s);
  header->setWordWrap(true);

  navigator_->setObjectName(u"dbnDup"_s);
  run_->setObjectName(u"btnRun"_s);
  progress_->setObjectName(u"pbSuche"_s);
  progress_->setAccessibleName(u"Fortschritt der Suche"_s);
  progress_->setRange(0, 100);
  progress_->setValue(0);

  list_->setObjectName(u"Grid"_s);
  list_->setAccessibleName(u"Doppelte Adressen"_s);
  list_->setTabKeyNavigation(false);
  showAsRecordList(list_, model_);
  // A double-click goes through editCurrent, which ignores it during a search.
  connect(list_, &QTableView::doubleClicked, this, [this] { editCurrent(); });

  delete_->setObjectName(u"btnDelete"_s);
  edit_->setObjectName(u"btnBearbeiten"_s);
  auto* close = new QPushButton(u"S&chließen"_s, this);
  close->setObjectName(u"btnSchliessen"_s);
  connect(run_, &QPushButton::clicked, this, &DuplicateDialog::search);
  connect(delete_, &QPushButton::clicked, this, &DuplicateDialog::deleteCurrent);
  connect(edit_, &QPushButton::clicked, this, &DuplicateDialog::editCurrent);
  connect(close, &QPushButton::clicked, this, &DuplicateDialog::reject);

  auto* bar = new QHBoxLayout;
  bar->addWidget(navigator_);
  bar->addWidget(run_);
  bar->addWidget(progress_, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(delete_);
  buttons->addWidget(edit_);
  buttons->addStretch(1);
  buttons->addWidget(close);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(header);
  layout->addLayout(bar);
  layout->addWidget(list_, 1);
  layout->addLayout(buttons);
  setTabOrder(run_, list_);
  setTabOrder(list_, delete_);
  setTabOrder(delete_, edit_);
  setTabOrder(edit_, close);
  resize(640, 420);

  // The follow step: the group goes where the result's cursor goes.
  resultViewId_ = finder_.result().attachView([this](const tablestore::ViewChange& change) {
    // Cell changes in the result are skipped; cursor moves and resets relocate the group.
    // runCommand keeps an error out of the table's event dispatch.
    if (following_ && change.kind != tablestore::ViewChange::Kind::RowChanged) runCommand([this] { followCurrent(); });
  });
  // The running query polls this to stop early.
  finder_.query().cancelRequested = [this] { return closeRequested_; };
  // The dialog starts with no list: Delete and Edit are off and Enter searches.
  setListed(false);
}

DuplicateDialog::~DuplicateDialog() {
  // Detached first, so no follow call reaches the dialog while it is being torn down.
  finder_.result().detachView(resultViewId_);
  // The list's model watches the finder's result, which goes before the dialog's children.
  list_->setModel(nullptr);
  delete model_;
}

void DuplicateDialog::setListed(bool listed) {
  // Following is tied to having a list, so the group only moves while rows are shown.
  following_ = listed;
  delete_->setEnabled(listed);
  edit_->setEnabled(listed);
  // Enter edits the listed recipient, and searches while there is no list.
  (listed ? edit_ : run_)->setDefault(true);
  navigator_->updateButtons();
}

void DuplicateDialog::search() {
  if (searching_) return;
  // Following stops before the result is rebuilt, so the rebuild does not move the group.
  setListed(false);
  searching_ = true;
  run_->setEnabled(false);
  // The list and navigator are off while input is processed, so the user cannot move the result's
  // cursor mid-search.
  list_->setEnabled(false);
  navigator_->setEnabled(false);
  bool found = false;
  runCommand([&] {
    try {
      const bool ran = finder_.search(emailField_, [this](int percent) {
        progress_->setValue(percent);
        QApplication::processEvents();
      });
      // found needs a search that ran to its end and at least one record in the result.
      found = ran && finder_.result().active() && finder_.result().recordCount() > 0;
      if (ran && !found && !closeRequested_) prompter_.information(u"Es wurden keine doppelten Adressen gefunden!"_s);
    } catch (const Error&) {
      // A search stopped by closing the window ends quietly.
      if (!closeRequested_) throw;
    }
  });
  searching_ = false;
  run_->setEnabled(true);
  list_->setEnabled(true);
  navigator_->setEnabled(true);
  // done now sees searching_ false and closes the window.
  if (closeRequested_) {
    done(QDialog::Rejected);
    return;
  }
  if (found) {
    sizeRecordListColumns(list_, model_);
    setListed(true);
    // The group is put on the first listed recipient at once, without waiting for a cursor move.
    runCommand([this] { followCurrent(); });
    list_->setFocus();
  }
  navigator_->updateButtons();
}

QVariant DuplicateDialog::currentLfdNr() {
  tablestore::Table& result = finder_.result();
  // No value when not following, when the result is closed or empty, or when the row has no or a
  // null LfdNr.
  if (!following_ || !result.active() || result.recordCount() == 0) return {};
  const auto field = result.findField(recipients::kFieldLfdNr);
  if (!field || field->isNull()) return {};
  return field->value();
}

bool DuplicateDialog::followCurrent() {
  const QVariant lfdNr = currentLfdNr();
  // locate fails when the group no longer holds that LfdNr.
  return lfdNr.isValid() && group_.locate(recipients::kFieldLfdNr, lfdNr);
}

bool DuplicateDialog::groupOnCurrentRow() {
  // No row and a vanished record get different messages.
  if (!currentLfdNr().isValid()) {
    prompter_.information(u"Wählen Sie zunächst noch einen Empfänger aus!"_s);
    return false;
  }
  if (!followCurrent()) {
    prompter_.error(u"Datensatz wurde bereits gelöscht!"_s);
    return false;
  }
  return true;
}

void DuplicateDialog::editCurrent() {
  if (searching_) return;
  runCommand([this] {
    if (!groupOnCurrentRow()) return;
    // The form opens on the group, whose cursor groupOnCurrentRow has just put on the recipient.
    RecordForm form(group_, prompter_, this);
    form.exec();
  });
  // The list shows what the form stored.
  model_->reread();
}

void DuplicateDialog::deleteCurrent() {
  if (searching_) return;
  bool deleted = false;
  runCommand([&] {
    // Only the record of the current row may go: without one, nothing is deleted.
    if (!groupOnCurrentRow()) return;
    if (prompter_.confirm(u"Soll der Datensatz gelöscht werden?"_s) != Answer::Yes) return;
    // Removes the record under the group's cursor, the one placed there above.
    group_.remove();
    deleted = true;
  });
  // The new search drops the deleted record and any address that is no longer doubled.
  if (deleted) search();
}

void DuplicateDialog::done(int result) {
  if (searching_) {
    // Stops the running statement; the search then closes the window.
    closeRequested_ = true;
    return;
  }
  // Following stops before the finder closes, so closing the result does not move the group.
  setListed(false);
  runCommand([this] { finder_.close(); });
  QDialog::done(result);
}

}  // namespace kalmora
