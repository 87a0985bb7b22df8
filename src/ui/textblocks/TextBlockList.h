#pragma once

#include <QGroupBox>

#include "core/tablestore/Table.h"

class QPlainTextEdit;
class QTableView;

namespace kalmora {

class Prompter;
class TextBlockModel;

// The group "Textbausteine" of the settings page: the names of the text blocks, the current
// block's text, and the commands "Neu", "Ändern" and "Löschen".
class TextBlockList : public QGroupBox {
  Q_OBJECT

 public:
  TextBlockList(tablestore::Table& table, Prompter& prompter, QWidget* parent = nullptr);

  void addTextBlock();     // "Neu"
  void editTextBlock();    // "Ändern"
  void deleteTextBlock();  // "Löschen", after the question

 private:
  void showCurrent(int row);
  void runEditDialog();

  tablestore::Table& table_;
  Prompter& prompter_;
  TextBlockModel* model_;
  QTableView* list_;
  QPlainTextEdit* text_;
};

}  // namespace kalmora
