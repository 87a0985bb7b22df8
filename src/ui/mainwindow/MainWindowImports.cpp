// The imports into the open group from another group file ("Kalmora-Daten importieren"), from
// the files of other programs ("Fremddaten importieren", the import wizard) and from the
// desktop's address books ("Aus Mailprogramm importieren"). For the whole command the grid
// does not follow the table and the record hooks pause: imported records are taken as they
// are, neither checked nor selected. Afterwards the grid shows the group anew.
#include <QCoreApplication>
#include <QDir>
#include <QProgressDialog>
#include <QScopeGuard>
#include <algorithm>
#include <climits>

#include "core/importing/GroupRowSource.h"
#include "core/importing/ImportRun.h"
#include "core/recipients/RecipientHooks.h"
#include "core/tablestore/ControlsDisabled.h"
#include "ui/addressbook/AddressBookImport.h"
#include "ui/diagnostics/CommandBoundary.h"
#include "ui/importwizard/RunImportWizard.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/mappings/MappingsDialog.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora {

void MainWindow::importGroup() {
  if (!groupOpen_ || refusedWhileSending()) return;
  const auto refresh = qScopeGuard([this] { runCommand([this] { group_.refresh(); }); });
  const tablestore::ControlsDisabled detached(group_);
  const recipients::HookPause paused(hooks_, true);
  MappingsDialog dialog(group_, prompter_, folders_.groupDir, this);
  if (dialog.exec() != QDialog::Accepted) return;
  const qint64 count = dialog.sourceTable().recordCount();
  importing::GroupRowSource source(dialog.sourcePath());
  importing::ImportRun run(group_, prompter_);
  run.assignments = importing::fromLines(dialog.assignments());
  // Shown only for an import that takes a while; the window stays responsive between rows.
  QProgressDialog progress(u"Importiere..."_s, u"Abbrechen"_s, 0, int(std::min<qint64>(count, INT_MAX)), this);
  progress.setWindowTitle(u"Kalmora-Daten importieren"_s);
  progress.setWindowModality(Qt::WindowModal);
  progress.setMinimumDuration(500);
  run.onProgress = [&progress](qint64 rows) {
    progress.setValue(int(std::min<qint64>(rows, progress.maximum())));
    QCoreApplication::processEvents();
  };
  run.cancelRequested = [&progress] { return progress.wasCanceled(); };
  run.run(source);
}

// The wizard pauses the grid and the hooks itself; its file chooser starts in the user's home.
void MainWindow::importForeignData() {
  if (!groupOpen_ || refusedWhileSending()) return;
  runImportWizard(this, prompter_, group_, hooks_, folders_.programDir, QDir::homePath());
}

void MainWindow::importAddressBook() {
  if (!groupOpen_ || refusedWhileSending()) return;
  const tablestore::ControlsDisabled detached(group_);
  importFromAddressBook(this, prompter_, group_, hooks_, QDir::homePath());
}

}  // namespace kalmora
