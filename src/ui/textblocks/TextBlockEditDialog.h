#pragma once

#include <QDialog>

#include "core/tablestore/Table.h"

class QLineEdit;
class QPlainTextEdit;

namespace kalmora {

// The edit dialog "Textbausteine" for the table's pending entry: a new one after append(), the
// current one after edit(). "&OK" stores the entry, "&Abbrechen" and the close box discard it.
class TextBlockEditDialog : public QDialog {
  Q_OBJECT

 public:
  TextBlockEditDialog(tablestore::Table& table, QWidget* parent = nullptr);

  void accept() override;
  void reject() override;

 private:
  bool pending() const;

  tablestore::Table& table_;
  QLineEdit* name_;
  QPlainTextEdit* text_;
};

}  // namespace kalmora
