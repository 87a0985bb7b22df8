#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

#include "core/platform/ports.h"
#include "core/tablestore/Table.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace kalmora {

class AssignmentGrid;

// "Kalmora-Daten importieren" (TfrmMappings): the user picks another group file as the source
// and says which of its fields fills which field of the open group. "Start" ends the dialog
// with Accepted and the assignments as "target=source" lines, one per field of the group that
// gets a source field; the copying itself is the caller's. Before that it asks whether to go on
// without an address when nothing fills "EMail Adresse".
//
// The source table is the dialog's own: opened by "Durchsuchen...", closed with the dialog.
// Shown modally: MappingsDialog dialog(group, prompter, groupDir, this); dialog.exec().
class MappingsDialog : public QDialog {
  Q_OBJECT

 public:
  // group: the open group that receives; groupFolder: the recipients folder the file dialog starts in.
  MappingsDialog(tablestore::Table& group, Prompter& prompter, const QString& groupFolder, QWidget* parent = nullptr);
  ~MappingsDialog() override;

  // "target=source", in the group's field order; empty until "Start" completes.
  QStringList assignments() const { return assignments_; }
  // The file chosen as the source; empty while none is open.
  QString sourcePath() const { return sourcePath_; }
  tablestore::Table& sourceTable() { return source_; }

  // Opens the file as the source, as "Durchsuchen..." does with the file chosen.
  void openSource(const QString& path);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void browse();
  void start();
  void showSource();
  void setAssignmentsEnabled(bool enabled);

  tablestore::Table& group_;
  Prompter& prompter_;
  QString groupFolder_;
  tablestore::Table source_;
  QString sourcePath_;
  QStringList assignments_;
  QLineEdit* path_;
  QPushButton* browse_;
  QLabel* count_;
  QList<QLabel*> stepTwoLabels_;
  AssignmentGrid* grid_;
  QPushButton* start_;
};

}  // namespace kalmora
