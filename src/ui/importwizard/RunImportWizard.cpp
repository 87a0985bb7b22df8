/*
 * Runs the wizard modally and keeps the last file import in a function-local static, so the next
 * run in the session starts from it.
 */
#include "ui/importwizard/RunImportWizard.h"

#include "core/tablestore/ControlsDisabled.h"
#include "ui/importwizard/ImportWizard.h"

namespace kalmora {
namespace {

struct LastImport {
  QString path;
  importing::ImportSpec spec;
};

LastImport& lastImport() {
  static LastImport last;
  return last;
}

}  // namespace

void runImportWizard(QWidget* parent, Prompter& prompter, tablestore::Table& group, recipients::RecipientHooks& hooks,
                     const QString& programDir, const QString& startFolder) {
  const tablestore::ControlsDisabled controls(group);
  std::exception_ptr failure;
  {
    // The hook pause ends at the closing brace, before refresh and rethrow; the controls guard
    // lasts until the function returns.
    const recipients::HookPause pause(hooks, true);
    ImportWizard wizard(group, prompter, hooks.emailField(), programDir, startFolder, parent);
    if (!lastImport().path.isEmpty()) wizard.startWith(lastImport().path, lastImport().spec);
    wizard.exec();
    // Clipboard imports are not remembered, nor are runs closed before Importieren.
    if (wizard.importStarted() && !wizard.source.clipboard) lastImport() = {wizard.source.path, wizard.source.spec};
    failure = wizard.failure();
  }
  group.refresh();
  if (failure) std::rethrow_exception(failure);
}

}  // namespace kalmora
