/*
 * Runs the import once the page is shown and reports its progress. initializePage marks the run as
 * started and queues runImport through a zero timer, so the page is painted first. runImport opens
 * the wizard's source, builds an ImportRun with the spec's assignments and mode, and passes
 * progress and cancellation callbacks that read cancelled_. An exception is handed to the wizard's
 * fail; otherwise the page shows how many records were imported and signals that it is complete.
 */
#include "ui/importwizard/ImportPage.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>

#include "ui/importwizard/ImportWizard.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora {

ImportPage::ImportPage(ImportWizard* wizard)
    : QWizardPage(wizard), wizard_(wizard), progress_(new QProgressBar(this)), status_(new QLabel(this)) {
  setObjectName(u"pageImport"_s);
  setTitle(u"Import"_s);
  progress_->setObjectName(u"prgImport"_s);
  progress_->setAccessibleName(u"Fortschritt des Imports"_s);
  status_->setObjectName(u"lblStatus"_s);
  status_->setWordWrap(true);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(status_);
  layout->addWidget(progress_);
  layout->addStretch();
}

void ImportPage::initializePage() {
  started_ = true;
  showRows(0);
  // Once the page is up, so that its "Abbrechen" can be pressed while rows are read.
  QTimer::singleShot(0, this, &ImportPage::runImport);
}

void ImportPage::showRows(qint64 rows) { status_->setText(u"Kalmora Import... %1 Zeilen gelesen"_s.arg(rows)); }

void ImportPage::runImport() {
  // A range of 0 to 0 shows a busy bar rather than a percentage.
  progress_->setRange(0, 0);  // the rows to come are unknown
  try {
    const std::unique_ptr<importers::RowSource> source = wizard_->source.open();
    importing::ImportRun run(wizard_->group(), wizard_->prompter());
    run.assignments = wizard_->source.spec.assignments;
    run.mode = wizard_->source.spec.mode;
    run.onProgress = [this](qint64 rows) {
      showRows(rows);
      // Processing events inside the callback repaints the count and lets a press on "Abbrechen"
      // set cancelled_ during the run.
      QApplication::processEvents();
    };
    run.cancelRequested = [this] { return cancelled_; };
    result_ = run.run(*source);
  } catch (...) {
    finished_ = true;
    wizard_->fail(std::current_exception());
    return;
  }
  finished_ = true;
  // A range of 0 to 1 at value 1 shows the bar full.
  progress_->setRange(0, 1);
  progress_->setValue(1);
  status_->setText(result_.cancelled
                       ? u"Der Import wurde abgebrochen. %1 Datensätze wurden importiert."_s.arg(result_.imported)
                       : u"Der Import ist beendet. %1 Datensätze wurden importiert."_s.arg(result_.imported));
  // The wizard rechecks the page's completeness now that the run has ended.
  Q_EMIT completeChanged();
}

}  // namespace kalmora
