#include "ui/importwizard/RunImportWizard.h"

#include "ui/importwizard/ImportWizard.h"

namespace kalmora {
namespace {

// The grid does not follow every record written; it is told once at the end, on every path.
class ControlsPause {
 public:
  explicit ControlsPause(tablestore::Table& table) : table_(table) { table_.disableControls(); }
  ~ControlsPause() { table_.enableControls(); }
  ControlsPause(const ControlsPause&) = delete;
  ControlsPause& operator=(const ControlsPause&) = delete;

 private:
  tablestore::Table& table_;
};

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
  const ControlsPause controls(group);
  std::exception_ptr failure;
  {
    const recipients::HookPause pause(hooks, true);
    ImportWizard wizard(group, prompter, hooks.emailField(), programDir, startFolder, parent);
    if (!lastImport().path.isEmpty()) wizard.startWith(lastImport().path, lastImport().spec);
    wizard.exec();
    if (wizard.importStarted() && !wizard.source.clipboard) lastImport() = {wizard.source.path, wizard.source.spec};
    failure = wizard.failure();
  }
  group.refresh();
  if (failure) std::rethrow_exception(failure);
}

}  // namespace kalmora
