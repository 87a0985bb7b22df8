#pragma once

#include <QList>
#include <QStringList>
#include <QWizard>
#include <exception>

#include "core/platform/ports.h"
#include "core/tablestore/Table.h"
#include "ui/importwizard/WizardSource.h"

namespace kalmora {

// The import wizard "Fremddaten importieren": the source and its format, the options of the
// format with a preview, which column fills which field of the group, append or update, and the
// import itself. The pages share the source and the rows read for the preview through it.
class ImportWizard : public QWizard {
  Q_OBJECT

 public:
  enum PageId { SourcePageId, FormatPageId, FieldsPageId, ModePageId, ImportPageId };

  // emailField: the group's e-mail field, which also takes the usual e-mail column names.
  ImportWizard(tablestore::Table& group, Prompter& prompter, QString emailField, QString programDir,
               QString startFolder, QWidget* parent = nullptr);

  // Starts with a file and the way it was read before (the last import of the session).
  void startWith(const QString& path, const importing::ImportSpec& spec);

  WizardSource source;
  // The columns and the first rows as the format page last read them.
  QStringList columns;
  QList<QStringList> firstRows;

  tablestore::Table& group() { return group_; }
  Prompter& prompter() { return prompter_; }
  const QString& emailField() const { return emailField_; }
  const QString& programDir() const { return programDir_; }
  const QString& startFolder() const { return startFolder_; }

  // An error of the engine during the import: the wizard closes and the caller throws it on.
  void fail(std::exception_ptr error);
  std::exception_ptr failure() const { return failure_; }
  // True once the import has begun.
  bool importStarted() const;

  // While rows are imported, "Abbrechen" and the close box stop the import between two rows.
  void reject() override;

 private:
  tablestore::Table& group_;
  Prompter& prompter_;
  QString emailField_;
  QString programDir_;
  QString startFolder_;
  std::exception_ptr failure_;
};

}  // namespace kalmora
