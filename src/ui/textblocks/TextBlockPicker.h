#pragma once

#include <QDialog>
#include <optional>

#include "core/tablestore/Table.h"

class QLineEdit;
class QTableView;

namespace kalmora {

class Prompter;
class TextBlockModel;

// The picker "Textbausteine": a quick finder over the names and the list of all text blocks.
// It moves the table's current entry; "Einfügen" or a double click ends it with OK.
class TextBlockPickerDialog : public QDialog {
  Q_OBJECT

 public:
  TextBlockPickerDialog(tablestore::Table& table, QWidget* parent = nullptr);

  QLineEdit* quickFinder() const { return finder_; }
  QTableView* list() const { return list_; }
  // The current entry's text; empty on an empty table.
  QString currentText() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void fitColumns();

  tablestore::Table& table_;
  TextBlockModel* model_;
  QLineEdit* finder_;
  QTableView* list_;
};

// The picker with its quick finder; returns the chosen block's text, nothing when cancelled.
std::optional<QString> pickTextBlock(tablestore::Table& textBlocks, Prompter& prompter, QWidget* parent);

}  // namespace kalmora
