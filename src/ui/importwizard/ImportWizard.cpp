/*
 * Builds the five-page import wizard and decides what closing it means. The pages share state
 * through the wizard's public members (source, columns, firstRows), which each page reaches
 * through the wizard pointer it was given. startWith fills the source before the wizard is shown
 * and has the source page display it. fail stores an engine error and rejects, so the caller can
 * rethrow it after the wizard is gone. reject holds the wizard open while rows are being written.
 */
#include "ui/importwizard/ImportWizard.h"

#include "ui/importwizard/FieldsPage.h"
#include "ui/importwizard/FormatPage.h"
#include "ui/importwizard/ImportPage.h"
#include "ui/importwizard/ModePage.h"
#include "ui/importwizard/SourcePage.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora {

ImportWizard::ImportWizard(tablestore::Table& group, Prompter& prompter, QString emailField, QString programDir,
                           QString startFolder, QWidget* parent)
    : QWizard(parent),
      group_(group),
      prompter_(prompter),
      emailField_(std::move(emailField)),
      programDir_(std::move(programDir)),
      startFolder_(std::move(startFolder)) {
  setObjectName(u"ImportDlg"_s);
  setWindowTitle(u"Fremddaten importieren"_s);
  setModal(true);
  setWizardStyle(QWizard::ClassicStyle);
  setOption(QWizard::NoBackButtonOnStartPage, false);
  setButtonText(QWizard::BackButton, u"< &Zurück"_s);
  setButtonText(QWizard::NextButton, u"&Weiter >"_s);
  setButtonText(QWizard::CommitButton, u"&Importieren"_s);
  setButtonText(QWizard::FinishButton, u"&Fertig stellen"_s);
  setButtonText(QWizard::CancelButton, u"Abbrechen"_s);
  setButtonText(QWizard::HelpButton, u"&Hilfe"_s);

  // Each page is registered under its PageId; startWith, importStarted and reject cast page(id)
  // back to the concrete class, so an id and its page class must stay paired.
  setPage(SourcePageId, new SourcePage(this));
  setPage(FormatPageId, new FormatPage(this));
  setPage(FieldsPageId, new FieldsPage(this));
  setPage(ModePageId, new ModePage(this));
  setPage(ImportPageId, new ImportPage(this));
  setStartId(SourcePageId);
  resize(sizeHint().expandedTo(QSize(720, 540)));
}

void ImportWizard::startWith(const QString& path, const importing::ImportSpec& spec) {
  source.path = path;
  source.spec = spec;
  static_cast<SourcePage*>(page(SourcePageId))->showSource();
}

void ImportWizard::fail(std::exception_ptr error) {
  failure_ = std::move(error);
  done(QDialog::Rejected);
}

bool ImportWizard::importStarted() const { return static_cast<ImportPage*>(page(ImportPageId))->started(); }

void ImportWizard::reject() {
  auto* importPage = static_cast<ImportPage*>(page(ImportPageId));
  // While rows are being written, only the cancel flag is set and the wizard stays open. Before
  // the import starts, or after it finishes, the normal reject closes it.
  if (importPage->running()) {
    importPage->cancel();
    return;
  }
  QWizard::reject();
}

}  // namespace kalmora
