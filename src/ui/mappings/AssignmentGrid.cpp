#include "ui/mappings/AssignmentGrid.h"

#include <QFocusEvent>
#include <QHeaderView>
#include <QMouseEvent>

#include "ui/mappings/FieldChoiceDelegate.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora {

namespace {

constexpr int kTargetColumn = 0;
constexpr int kSourceColumn = 1;

}  // namespace

AssignmentGrid::AssignmentGrid(QWidget* parent) : QTableWidget(0, 2, parent), choices_(new FieldChoiceDelegate(this)) {
  setItemDelegateForColumn(kSourceColumn, choices_);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setSelectionBehavior(QAbstractItemView::SelectItems);
  setEditTriggers(QAbstractItemView::CurrentChanged | QAbstractItemView::SelectedClicked |
                  QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
  // Tab goes on to the dialog's buttons; the arrow keys move within the grid.
  setTabKeyNavigation(false);
  setWordWrap(false);
  verticalHeader()->hide();
  horizontalHeader()->setStretchLastSection(false);
  horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  horizontalHeader()->setHighlightSections(false);
  setHorizontalHeaderLabels({QString(), QString()});
  // A few rows stay in sight however small the dialog is made.
  setMinimumHeight(horizontalHeader()->sizeHint().height() + 5 * verticalHeader()->defaultSectionSize() +
                   2 * frameWidth());
}

void AssignmentGrid::setAssignments(const QString& targetTitle, const QString& sourceTitle, const QStringList& targets,
                                    const QStringList& assigned, const QStringList& choices) {
  clearAssignments();
  choices_->setChoices(choices);
  setHorizontalHeaderLabels({targetTitle, sourceTitle});
  setRowCount(int(targets.size()));
  for (int row = 0; row < rowCount(); ++row) {
    auto* target = new QTableWidgetItem(targets[row]);
    target->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    setItem(row, kTargetColumn, target);
    setItem(row, kSourceColumn, new QTableWidgetItem(assigned.value(row)));
  }
  fitColumns();
}

void AssignmentGrid::clearAssignments() {
  // The open editor belongs to a row that goes.
  if (QWidget* editor = indexWidget(currentIndex())) closeEditor(editor, QAbstractItemDelegate::NoHint);
  setCurrentIndex(QModelIndex());
  setRowCount(0);
  setHorizontalHeaderLabels({QString(), QString()});
}

QString AssignmentGrid::target(int row) const { return cellText(row, kTargetColumn); }

QString AssignmentGrid::source(int row) const { return cellText(row, kSourceColumn); }

QString AssignmentGrid::cellText(int row, int column) const {
  const QTableWidgetItem* cell = item(row, column);
  return cell ? cell->text() : QString();
}

void AssignmentGrid::fitColumns() {
  const int width = viewport()->width() / 2 - 10;
  setColumnWidth(kTargetColumn, width);
  setColumnWidth(kSourceColumn, width);
}

void AssignmentGrid::resizeEvent(QResizeEvent* event) {
  QTableWidget::resizeEvent(event);
  fitColumns();
}

// Entered by keyboard, the grid edits the right cell of the current row (the first row at first).
void AssignmentGrid::focusInEvent(QFocusEvent* event) {
  QTableWidget::focusInEvent(event);
  const Qt::FocusReason reason = event->reason();
  const bool byKeyboard =
      reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason;
  if (!byKeyboard || rowCount() == 0 || state() == EditingState) return;
  const int row = currentIndex().isValid() ? currentIndex().row() : 0;
  const QModelIndex cell = model()->index(row, kSourceColumn);
  if (cell == currentIndex()) {
    edit(cell);
  } else {
    setCurrentIndex(cell);
  }
}

// A click on the right cell that is current already, its editor closed, opens it again at once.
void AssignmentGrid::mousePressEvent(QMouseEvent* event) {
  const QModelIndex before = currentIndex();
  QTableWidget::mousePressEvent(event);
  const QModelIndex cell = indexAt(event->position().toPoint());
  if (event->button() == Qt::LeftButton && cell.isValid() && cell == before && cell.column() == kSourceColumn &&
      state() != EditingState)
    edit(cell);
}

// Tab and Shift+Tab in an editor leave the grid, as they do outside one.
void AssignmentGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
  const bool leave = hint == QAbstractItemDelegate::EditNextItem || hint == QAbstractItemDelegate::EditPreviousItem;
  QTableWidget::closeEditor(editor, leave ? QAbstractItemDelegate::NoHint : hint);
  if (leave) focusNextPrevChild(hint == QAbstractItemDelegate::EditNextItem);
}

}  // namespace kalmora
