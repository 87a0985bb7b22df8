/*
 * Carries out the recipient list's selection and filter commands and keeps the view controls
 * matching the current view. Selection changes go to recipients::changeSelection, and filters go
 * through builder_ and its filter. Every view change ends in show, which sets the panel text, the
 * check states and which filter controls are enabled. Each control in Controls is optional and is
 * skipped when null.
 */
#include "ui/listcommands/RecipientListCommands.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QScopeGuard>
#include <QSignalBlocker>

#include "core/recipients/ListCommands.h"

namespace kalmora {

namespace {

// The wait cursor for as long as the guard lives.
auto waitCursor() {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // The guard restores the cursor when it leaves scope, also when the command throws.
  return qScopeGuard([] { QApplication::restoreOverrideCursor(); });
}

}  // namespace

RecipientListCommands::RecipientListCommands(tablestore::Table& table, recipients::RecipientHooks& hooks,
                                             Prompter& prompter, Controls controls, QObject* parent)
    : QObject(parent),
      table_(table),
      hooks_(hooks),
      prompter_(prompter),
      controls_(controls),
      builder_(table, prompter) {}

void RecipientListCommands::selectAll() {
  const auto cursor = waitCursor();
  recipients::changeSelection(table_, hooks_, recipients::SelectionChange::All);
}

void RecipientListCommands::selectNone() {
  const auto cursor = waitCursor();
  recipients::changeSelection(table_, hooks_, recipients::SelectionChange::None);
}

void RecipientListCommands::invertSelection() {
  const auto cursor = waitCursor();
  recipients::changeSelection(table_, hooks_, recipients::SelectionChange::Invert);
}

void RecipientListCommands::showSelectedOnly(bool down) {
  const auto cursor = waitCursor();
  // Any held condition is dropped first, so leaving the selected-only view returns to all rows,
  // not to an earlier filter.
  builder_.filter().clearCondition();
  if (down) {
    builder_.filter().showSelected();
    show(View::Selected);
  } else {
    builder_.filter().showAll();
    show(View::All);
  }
}

void RecipientListCommands::runFilter(QWidget* parent) {
  if (builder_.run(parent)) {
    show(View::Filtered);
    return;
  }
  // A run that ends without a filter leaves "Filter ein/aus" off, even with a condition held.
  show(View::All);
  if (controls_.filterOn) controls_.filterOn->setEnabled(false);
}

void RecipientListCommands::toggleFilter() {
  // With no condition held there is nothing to toggle, and the command does nothing.
  if (!builder_.filter().holdsCondition()) return;
  const auto cursor = waitCursor();
  show(builder_.filter().toggle() ? View::Filtered : View::All);
}

bool RecipientListCommands::emptyGroup() { return recipients::emptyGroup(table_, prompter_); }

void RecipientListCommands::groupChanged() {
  // A group change drops the condition and returns to the full view.
  builder_.filter().clearCondition();
  show(View::All);
}

void RecipientListCommands::show(View view) {
  view_ = view;
  const bool held = builder_.filter().holdsCondition();
  if (controls_.viewPanel) {
    controls_.viewPanel->setText(view == View::Selected ? kSelected : view == View::Filtered ? kFiltered : kAll);
  }
  if (controls_.selectedOnly) {
    // Blocked so the check state set here emits no signals.
    const QSignalBlocker blocker(controls_.selectedOnly);
    controls_.selectedOnly->setChecked(view == View::Selected);
  }
  // Filter is disabled only in the selected-only view.
  if (controls_.filter) controls_.filter->setEnabled(view != View::Selected);
  if (controls_.filterOn) {
    const QSignalBlocker blocker(controls_.filterOn);
    // Usable in the filtered view, or in the full view while a condition is held so it can be
    // switched back on; checked only while filtered.
    controls_.filterOn->setEnabled(view == View::Filtered || (view == View::All && held));
    controls_.filterOn->setChecked(view == View::Filtered);
  }
}

}  // namespace kalmora
