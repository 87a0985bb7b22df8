#pragma once

#include <QWizardPage>

#include "core/importing/ImportRun.h"

class QLabel;
class QProgressBar;

namespace kalmora {

class ImportWizard;

// The last page: the import itself, started once the page is up, with the rows read so far.
// "Abbrechen" stops it between two rows; the records written stay.
class ImportPage : public QWizardPage {
  Q_OBJECT

 public:
  explicit ImportPage(ImportWizard* wizard);

  void initializePage() override;
  bool isComplete() const override { return finished_; }

  bool started() const { return started_; }
  bool running() const { return started_ && !finished_; }
  void cancel() { cancelled_ = true; }
  const importing::ImportResult& result() const { return result_; }

 private:
  void runImport();
  void showRows(qint64 rows);

  ImportWizard* wizard_;
  QProgressBar* progress_;
  QLabel* status_;
  bool started_ = false;
  bool finished_ = false;
  bool cancelled_ = false;
  importing::ImportResult result_;
};

}  // namespace kalmora
