// The open recipient group: OpenGroup and its dialog, the sort menu "Sortierung", and the grid's
// look ("3D" and the six layouts).
#include <QAction>
#include <QActionGroup>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>

#include "core/platform/Helpers.h"
#include "core/platform/errors.h"
#include "core/platform/ports.h"
#include "core/recipients/OpenGroup.h"
#include "core/tablestore/ControlsDisabled.h"
#include "ui/diagnostics/CommandBoundary.h"
#include "ui/listcommands/RecipientListCommands.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/mainwindow/RecipientPage.h"
#include "ui/recipients/RecipientGrid.h"
#include "ui/recipients/RecipientModel.h"
#include "ui/recipients/WaitCursor.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora {

using tablestore::ControlsDisabled;

void MainWindow::openGroup(const QString& path) {
  const WaitCursor wait;
  try {
    // 1.-4. Close, point at the path, open without an active index (the after-open hook fills
    // the e-mail field choice), make the first index the active one, lock a sibling table; a
    // damaged table is repaired and opened again.
    {
      const ControlsDisabled frozen(group_);
      // A new group starts with all its recipients: a filter of the group before (which may
      // name fields the new one lacks) does not come along.
      group_.setFiltered(false);
      group_.setFilter(QString());
      recipients::openGroupTable(group_, hooks_, path);
    }
    // 5. The sort menu, 6. the sort arrow.
    buildSortMenu();
    const QList<tablestore::IndexDef> indexes = group_.indexes();
    RecipientGrid* grid = recipientPage_->grid();
    grid->setSortColumn(indexes.isEmpty() ? -1 : recipientPage_->model()->columnOf(indexes.front().fields));
    // 7. Column widths, with the e-mail field choice and the record position.
    recipientPage_->showOpenedGroup(group_.filePath());
    // 8. Enabling, 9. status bar, 10. the duplicate finder.
    groupOpen_ = true;
    enableGroupCommands(true);
    if (listCommands_) listCommands_->groupChanged();  // "Alle Empfänger", no condition held
    statusPanel(3)->setText(u"Alle Empfänger"_s);
    statusPanel(2)->setText(u"Gruppe: "_s + QFileInfo(group_.filePath()).fileName());
    actions_.dup->setVisible(view_ == View::Recipients && hooks_.duplicateFinderVisible());
  } catch (const SilentAbort&) {
    groupOpenFailed();
    throw;
  } catch (const Error& e) {
    prompter_.error(e.message());
    groupOpenFailed();
    throw SilentAbort();
  } catch (const std::exception& e) {
    prompter_.error(QString::fromUtf8(e.what()));
    groupOpenFailed();
    throw SilentAbort();
  }
}

// The failure path: no group is open and the group commands are off.
void MainWindow::groupOpenFailed() {
  group_.close();
  if (listCommands_) listCommands_->groupChanged();
  groupOpen_ = false;
  enableGroupCommands(false);
  actions_.dup->setVisible(false);
  statusPanel(3)->setText(u"Alle Empfänger"_s);
  statusPanel(2)->setText(u"Gruppe:"_s);
}

void MainWindow::openGroupDialog() {
  if (refusedWhileSending()) return;
  Prompter::FileDialog dialog;
  dialog.title = u"Gruppe öffnen"_s;
  dialog.filter = u"Kalmora Empfänger (*.dat)|*.dat"_s;
  dialog.defaultExtension = u"dat"_s;
  dialog.folder = folders_.groupDir;
  if (const std::optional<QString> path = prompter_.openFile(dialog)) openGroup(*path);
}

// What OpenGroup step 8 enables, and its failure path disables. It holds whatever view is
// active, until the next view switch.
void MainWindow::enableGroupCommands(bool enable) {
  const MainActions& a = actions_;
  recipientPage_->setGroupOpen(enable);
  enableRecipientCommands(enable);
  for (QAction* action : {a.import, a.importGroup, a.adressBook, a.senden, a.preview, a.testMail, a.dryRun})
    action->setEnabled(enable);
}

// One radio item per index, captioned with its field list, the first one checked.
void MainWindow::buildSortMenu() {
  QMenu* menu = actions_.sortierung;
  for (QAction* old : menu->actions()) {
    menu->removeAction(old);
    old->deleteLater();
  }
  auto* items = new QActionGroup(menu);
  items->setExclusive(true);
  int number = 0;
  for (const tablestore::IndexDef& index : group_.indexes()) {
    QAction* item = menu->addAction(index.fields);
    item->setObjectName(u"mnuSort"_s + QString::number(++number));
    item->setCheckable(true);
    item->setChecked(number == 1);
    if (number == 1) sortedItem_ = item;
    items->addAction(item);
    connect(item, &QAction::triggered, this, [this, item] { runCommand([&] { sortByItem(item); }); });
  }
}

// A sort item: checked, the table sorted by its field list, the arrow on the column of that
// name when there is one (a list of several fields has none, and the arrow stays). During a send
// command the order stays as it is, and so does the menu's check mark.
void MainWindow::sortByItem(QAction* item) {
  if (refusedWhileSending()) {
    if (sortedItem_) sortedItem_->setChecked(true);
    return;
  }
  {
    const WaitCursor wait;
    group_.setIndexFieldNames(removeChar(item->text(), u'&'));
  }
  markSortItem(item);
}

void MainWindow::markSortItem(QAction* item) {
  item->setChecked(true);
  sortedItem_ = item;
  if (const int column = recipientPage_->model()->columnOf(removeChar(item->text(), u'&')); column >= 0)
    recipientPage_->grid()->setSortColumn(column);
}

QAction* MainWindow::sortItem(const QString& fieldList) const {
  for (QAction* item : actions_.sortierung->actions()) {
    if (removeChar(item->text(), u'&').compare(fieldList, Qt::CaseInsensitive) == 0) return item;
  }
  return nullptr;
}

bool MainWindow::sortGroupBy(const QString& fieldList) {
  QAction* item = sortItem(fieldList);
  if (item) sortByItem(item);
  return item != nullptr;
}

void MainWindow::markSortedBy(const QString& fieldList) {
  if (QAction* item = sortItem(fieldList)) markSortItem(item);
}

QStringList MainWindow::groupFieldNames() const {
  QStringList names;
  if (!group_.active()) return names;
  for (const tablestore::FieldInfo& field : group_.fields()) names.append(field.name);
  return names;
}

void MainWindow::layoutClick(QAction* item) {
  if (item == actions_.threeD) {
    actions_.setThreeD(item->isChecked());
  } else if (item->isCheckable()) {
    item->setChecked(true);
  }
  applyGridLook();
}

int MainWindow::currentLayout() const { return actions_.currentLayout(); }

void MainWindow::applyLayout(int number) {
  actions_.applyLayout(number);
  applyGridLook();
}

void MainWindow::applyGridLook() {
  GridLook look;
  look.threeD = actions_.threeD->isChecked();
  look.layout = actions_.currentLayout();
  recipientPage_->grid()->setLook(look);
}

}  // namespace kalmora
