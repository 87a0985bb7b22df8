#pragma once

#include <QList>
#include <QScrollArea>

#include "core/filterbuilder/ConditionRow.h"

class QPushButton;
class QVBoxLayout;

namespace kalmora {

class ConditionRowEditor;

// The filter builder's rows of conditions, each a ConditionRowEditor, and below them the prompt
// line "<Diese Zeile klicken für neue Bedingung>" that adds a condition. The current row is the
// one that last had the focus; delete, indent and outdent work on it.
class ConditionList : public QScrollArea {
  Q_OBJECT

 public:
  static inline const QString kPromptLine = QStringLiteral("<Diese Zeile klicken für neue Bedingung>");

  explicit ConditionList(const QList<filterbuilder::ConditionField>& fields, QWidget* parent = nullptr);

  QList<filterbuilder::ConditionRow> rows() const { return rows_; }
  void setRows(QList<filterbuilder::ConditionRow> rows);
  int currentRow() const { return current_; }  // -1 when there is none
  // Makes the row current and puts the focus on its field.
  void setCurrentRow(int row);

  // A condition after the current row and its group, at its level and on its field (at the end,
  // on the first text field, when there is none), with "gleich"; the focus goes to its field.
  void addCondition();
  // A condition at the end, at the first level (the prompt line).
  void appendCondition();
  void deleteCurrent();
  void indentCurrent();
  void outdentCurrent();
  bool canIndent() const;
  bool canOutdent() const;

  // Every control of the rows and the prompt line, in tab order.
  QList<QWidget*> controls() const;
  QPushButton* promptLine() const { return prompt_; }
  ConditionRowEditor* editor(int row) const { return editors_.value(row); }

 Q_SIGNALS:
  // The rows or the current row changed.
  void changed();

 private:
  void insertCondition(int at, int indent);
  void markCurrent(int row);
  void rebuild(int focusRow);
  void readEditors();

  QList<filterbuilder::ConditionField> fields_;
  QList<filterbuilder::ConditionRow> rows_;
  QList<ConditionRowEditor*> editors_;
  QWidget* content_;
  QVBoxLayout* layout_;
  QPushButton* prompt_;
  int current_ = -1;
};

}  // namespace kalmora
