#pragma once

#include <QDialog>
#include <QString>

#include "core/platform/ports.h"
#include "core/recipients/DuplicateFinder.h"
#include "core/tablestore/Table.h"

class QProgressBar;
class QPushButton;
class QTableView;

namespace kalmora {

class RecordListModel;
class RecordNavigator;

// The duplicate finder "Doppelte Adressen finden" (TfrmDup) over the open group. "Suchen..."
// runs recipients::DuplicateFinder with the group's e-mail field and lists every record whose
// address occurs more than once, ordered by address; the progress bar follows the statements,
// the window keeps processing input between their steps, and closing it during a search stops
// the search. Whenever the list's current row changes, the group's cursor moves to the record
// with that row's LfdNr (Table::locate), so the main window's grid, which follows the group's
// table through its events, shows the same recipient. "Bearbeiten" (or a double-click) opens the
// form view on that record; "Löschen" deletes it after a question and searches again. Closing
// refreshes the group.
//
// Shown modally, for a group with a field LfdNr:
// DuplicateDialog(table, hooks.emailField(), folders.tempDir, prompter, this).exec().
class DuplicateDialog : public QDialog {
  Q_OBJECT

 public:
  // emailField: the e-mail field chosen in the recipient view; tempDir: the folder of the scratch
  // table "KR$…".
  DuplicateDialog(tablestore::Table& group, QString emailField, QString tempDir, Prompter& prompter,
                  QWidget* parent = nullptr);
  ~DuplicateDialog() override;

  // "Suchen...".
  void search();
  // "Bearbeiten" and "Löschen".
  void editCurrent();
  void deleteCurrent();

  QTableView* list() const { return list_; }
  tablestore::Table& result() { return finder_.result(); }
  QString lastScratchFile() const { return finder_.lastScratchFile(); }

  void done(int result) override;

 private:
  // Moves the group to the record of the list's current row; false when there is none.
  bool followCurrent();
  // The group on the listed row's recipient; false, after saying why, when there is none.
  bool groupOnCurrentRow();
  // The LfdNr of the list's current row; empty when there is none.
  QVariant currentLfdNr();
  void setListed(bool listed);

  tablestore::Table& group_;
  QString emailField_;
  Prompter& prompter_;
  recipients::DuplicateFinder finder_;
  RecordListModel* model_;
  RecordNavigator* navigator_;
  QPushButton* run_;
  QProgressBar* progress_;
  QTableView* list_;
  QPushButton* delete_;
  QPushButton* edit_;
  int resultViewId_ = -1;
  bool following_ = false;
  bool searching_ = false;
  bool closeRequested_ = false;
};

}  // namespace kalmora
