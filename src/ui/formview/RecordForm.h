#pragma once

#include <QDialog>
#include <QList>
#include <QSet>

#include "core/platform/ports.h"
#include "core/tablestore/Table.h"

class QScrollArea;
class QWidget;

namespace kalmora {

class RecordNavigator;

// The form view "Empfänger Formular" (TfrmFormular) of the current record of an open group:
// a record navigator over the table, "Schließen", and one label ("Label" + i, the field's name)
// with one edit ("Edit" + i, 200 pixels wide) per field, in two columns row by row in a
// scrolling area. What is typed goes into the table's current record (the table enters editing);
// closing the window, however it is closed, stores a pending change through post(), and a post
// that the before-post hook refuses keeps the window open with the record in editing.
//
// The form works on the table's cursor: the main window's grid follows the record the form
// moves to through the table's events. Shown modally: RecordForm(table, prompter, this).exec().
class RecordForm : public QDialog {
  Q_OBJECT

 public:
  // prompter: asks before the navigator deletes a record.
  RecordForm(tablestore::Table& table, Prompter& prompter, QWidget* parent = nullptr);
  ~RecordForm() override;

  // Where field i's label stands in the scrolling area; its edit is 17 pixels lower.
  static QPoint labelPosition(int fieldIndex);
  // The height the window asks for: 60 per row of two fields, plus 40.
  static int requestedHeight(int fieldCount);

  RecordNavigator* navigator() const { return navigator_; }
  QScrollArea* scrollArea() const { return scroll_; }

  void done(int result) override;

 private:
  void buildFields();
  // Shows the current record's values in the edits.
  void load();
  // Shows the record's values in every edit but one (-1: all).
  void showValues(int except);
  // Writes what was typed into the record's fields.
  void store();
  void beginEdit(int fieldIndex);

  tablestore::Table& table_;
  RecordNavigator* navigator_;
  QScrollArea* scroll_;
  QWidget* area_;
  QList<QWidget*> edits_;
  QSet<int> typed_;
  bool busy_ = false;
  int viewId_ = -1;
};

}  // namespace kalmora
