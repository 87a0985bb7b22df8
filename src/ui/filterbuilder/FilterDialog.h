#pragma once

#include <QDialog>
#include <QList>
#include <functional>

#include "core/filterbuilder/ConditionRow.h"

class QPlainTextEdit;
class QPushButton;

namespace kalmora {

class ConditionList;
class GroupFilter;
class Prompter;

// The filter builder's dialog "Empfänger filtern" over the fields of the open group: rows of
// conditions, the filter text they make shown live below them, loading and saving a condition
// as a text file (*.flt). OK puts the condition on the table through the GroupFilter, or, with
// no rows, shows all recipients; a condition the table refuses shows its message through the
// Prompter and the dialog stays open with nothing applied. Abbrechen changes nothing.
class FilterDialog : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kHelpTopic = 3600;
  static inline const QString kCaption = QStringLiteral("Empfänger filtern");
  static inline const QString kFileFilter = QStringLiteral("Filterbedingungen (*.flt)|*.flt");
  static inline const QString kFileExtension = QStringLiteral("flt");

  // Starts with the rows of the condition the filter holds.
  FilterDialog(GroupFilter& filter, Prompter& prompter, QWidget* parent = nullptr);

  QList<filterbuilder::ConditionRow> rows() const;
  void setRows(const QList<filterbuilder::ConditionRow>& rows);
  // The filter text of the rows, as shown below them.
  QString filterText() const;

  // The condition file last loaded or saved; the file dialogs start there.
  QString conditionFile() const { return conditionFile_; }
  void setConditionFile(const QString& path) { conditionFile_ = path; }

  // Called with the help topic by "&Hilfe" and F1; by default the help window opens.
  void setHelpHandler(std::function<void(int)> handler) { help_ = std::move(handler); }

  void accept() override;

 protected:
  bool focusNextPrevChild(bool next) override;

 private:
  QWidget* makeCommands();
  void load();
  void save();
  void update();
  QString fileDialogFolder() const;

  GroupFilter& filter_;
  Prompter& prompter_;
  QList<filterbuilder::ConditionField> fields_;
  ConditionList* list_;
  QPlainTextEdit* text_;
  QPushButton* add_;
  QPushButton* delete_;
  QPushButton* indent_;
  QPushButton* outdent_;
  QPushButton* load_;
  QPushButton* save_;
  QList<QWidget*> closing_;  // OK, Abbrechen, Hilfe
  QString conditionFile_;
  std::function<void(int)> help_;
};

}  // namespace kalmora
