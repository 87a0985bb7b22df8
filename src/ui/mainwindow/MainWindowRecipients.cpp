// The main window's commands on the open group as a whole and its recipient windows: the list
// commands and views, the new group, the form view, the address check, the duplicate finder
// and "Letzte LfdNr"; "Vorschau" is connected here too (MainWindowPreview.cpp).
#include <QAction>
#include <QMenu>
#include <QPushButton>

#include "core/dispatch/Dispatcher.h"
#include "core/platform/errors.h"
#include "core/platform/ports.h"
#include "ui/addresscheck/AddressCheckDialog.h"
#include "ui/diagnostics/CommandBoundary.h"
#include "ui/duplicates/DuplicateDialog.h"
#include "ui/formview/RecordForm.h"
#include "ui/help/HelpTopics.h"
#include "ui/listcommands/RecipientListCommands.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/mainwindow/RecipientPage.h"
#include "ui/newgroup/NewGroupDialog.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora {

void MainWindow::connectRecipientCommands() {
  const MainActions& a = actions_;
  QPushButton* selectedOnly = recipientPage_->button(u"btnSelected"_s);
  listCommands_ = std::make_unique<RecipientListCommands>(
      group_, hooks_, prompter_, RecipientListCommands::Controls{a.filter, a.filterOn, selectedOnly, statusPanel(3)});
  listCommands_->filterBuilder().setHelpHandler([this](int topic) { showHelpTopic(topic, this); });
  RecipientListCommands& list = *listCommands_;

  // One handler for each pair of menu item and button, as the user may use either.
  const auto both = [this](QAction* action, const QString& button, const std::function<void()>& command) {
    connect(action, &QAction::triggered, this, guarded(command));
    connect(recipientPage_->button(button), &QPushButton::clicked, this, guarded(command));
  };
  // During a send command these would change the view the run walks: refused, and a toggle
  // pressed meanwhile shows the view's state again.
  both(a.alleAus, u"btnAlleAus"_s, unlessSending([&list] { list.selectAll(); }));
  both(a.alleAb, u"btnAlleAb"_s, unlessSending([&list] { list.selectNone(); }));
  both(a.invert, u"btnInvert"_s, unlessSending([&list] { list.invertSelection(); }));
  connect(selectedOnly, &QPushButton::clicked, this, [this, &list](bool down) {
    runCommand([&] { refusedWhileSending() ? list.restoreControls() : list.showSelectedOnly(down); });
  });
  connect(a.filter, &QAction::triggered, this, guarded(unlessSending([this, &list] { list.runFilter(this); })));
  connect(a.filterOn, &QAction::triggered, this,
          guarded([this, &list] { refusedWhileSending() ? list.restoreControls() : list.toggleFilter(); }));
  connect(a.deleteAll, &QAction::triggered, this, guarded(unlessSending([&list] { list.emptyGroup(); })));
  connect(a.neuDB, &QAction::triggered, this, guarded([this] { newGroup(); }));
  connect(recipientPage_, &RecipientPage::formRequested, this, guarded([this] { showRecordForm(); }));
  connect(a.emailCheck, &QAction::triggered, this, guarded([this] { checkAddresses(); }));
  connect(a.dup, &QAction::triggered, this, guarded([this] { findDuplicates(); }));
  connect(a.preview, &QAction::triggered, this, guarded([this] { preview(); }));
  connect(a.lastLfdNr, &QAction::triggered, this, guarded([this] { dispatcher_->showLastSentLfdNr(); }));
}

// NewGroup: the group closes, the group commands (but the sort menu) go off while the dialog is
// up, and a group the dialog made is opened.
void MainWindow::newGroup() {
  if (refusedWhileSending()) return;
  groupOpenFailed();  // closes the group, the commands off, the panels and the list's view reset
  actions_.sortierung->setEnabled(true);
  NewGroupDialog dialog(folders_.groupDir, prompter_, this);
  if (dialog.exec() == QDialog::Accepted) openGroup(dialog.groupPath());
}

void MainWindow::showRecordForm() {
  if (!groupOpen_ || refusedWhileSending()) return;
  RecordForm form(group_, prompter_, this);
  form.exec();
}

void MainWindow::checkAddresses() {
  if (!groupOpen_ || refusedWhileSending()) return;
  AddressCheckDialog dialog(group_, hooks_.emailField(), prompter_, this);
  dialog.exec();
}

void MainWindow::findDuplicates() {
  if (!groupOpen_ || refusedWhileSending()) return;
  DuplicateDialog dialog(group_, hooks_.emailField(), folders_.tempDir, prompter_, this);
  dialog.exec();
}

}  // namespace kalmora
