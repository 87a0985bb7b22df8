/*
 * Keeps a table view and a RecipientModel on the same current row in both directions. A row change
 * in the view moves the table's cursor through moveTo, the model's positionChanged moves the view
 * through followCursor, and following_ stops the echo between them. Keys, double clicks and header
 * clicks become request signals for the owner. Column widths are stored per group key on every
 * resize, and the sort arrow shows sortColumn_ only.
 */
#include "ui/recipients/RecipientGrid.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QSignalBlocker>
#include <algorithm>

#include "core/recipients/GroupSchema.h"
#include "ui/diagnostics/CommandBoundary.h"
#include "ui/recipients/RecipientModel.h"

namespace kalmora {

RecipientGrid::RecipientGrid(QWidget* parent) : QTableView(parent), delegate_(new GridCellDelegate(this)) {
  setItemDelegate(delegate_);
  setSelectionBehavior(QAbstractItemView::SelectItems);
  setSelectionMode(QAbstractItemView::SingleSelection);
  // A click on the already selected cell, F2 or any typed key opens the editor. Tab leaves the
  // grid instead of moving between cells.
  setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed |
                  QAbstractItemView::SelectedClicked);
  setTabKeyNavigation(false);
  setWordWrap(false);
  QHeaderView* rows = verticalHeader();
  rows->setSectionResizeMode(QHeaderView::Fixed);
  rows->hide();
  fitRowHeight();
  QHeaderView* columns = horizontalHeader();
  columns->setSectionsClickable(true);
  columns->setSortIndicatorShown(false);
  columns->setHighlightSections(false);
  connect(columns, &QHeaderView::sectionClicked, this, [this](int section) {
    // The request carries the field name taken from the header, not the column index.
    if (model_) Q_EMIT sortRequested(model_->headerData(section, Qt::Horizontal, Qt::DisplayRole).toString());
  });
  // The header turns its arrow on a click by itself; the arrow shows the table's sort order only.
  connect(columns, &QHeaderView::sortIndicatorChanged, this, [this] { setSortColumn(sortColumn_); });
  // Every resize is stored under the current widthsKey_; rememberWidths ignores it while that key
  // is empty.
  connect(columns, &QHeaderView::sectionResized, this, [this] { rememberWidths(); });
  connect(this, &QAbstractItemView::doubleClicked, this, &RecipientGrid::formRequested);
  setLook(GridLook());
}

void RecipientGrid::setRecipientModel(RecipientModel* model) {
  model_ = model;
  setModel(model);
  connect(model, &RecipientModel::positionChanged, this, [this](int row) { followCursor(row); });
  // A new view (sorted, filtered, refreshed) keeps the arrow where it was.
  connect(model, &QAbstractItemModel::modelReset, this, [this] { setSortColumn(sortColumn_); });
}

void RecipientGrid::setLook(const GridLook& look) {
  delegate_->setLook(look);
  // Bevels take the place of grid lines, so the grid lines show only for the flat look.
  setShowGrid(!look.threeD);
  viewport()->update();
}

void RecipientGrid::applyOpenWidths(const QString& key) {
  widthsKey_.clear();  // the widths set here are the group's, not a resize to remember
  const QList<int> remembered = widths_.value(key);
  // Stored widths are used only when their count matches the columns, so a group whose field count
  // changed gets the defaults. With the key empty, the setColumnWidth calls below store nothing.
  if (remembered.size() == model_->columnCount()) {
    for (int column = 0; column < remembered.size(); ++column) setColumnWidth(column, remembered[column]);
  } else {
    for (int column = 0; column < model_->columnCount(); ++column) {
      const QString name = model_->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
      if (model_->isBooleanColumn(column)) continue;
      const bool lfdNr = name.compare(recipients::kFieldLfdNr, Qt::CaseInsensitive) == 0;
      setColumnWidth(column, lfdNr ? kLfdNrWidth : kColumnWidth);
    }
  }
  // Setting the key and storing right away gives the group an entry even before the user resizes a
  // column.
  widthsKey_ = key;
  rememberWidths();
}

void RecipientGrid::rememberWidths() {
  if (widthsKey_.isEmpty() || !model_) return;
  QList<int> widths;
  for (int column = 0; column < model_->columnCount(); ++column) widths.append(columnWidth(column));
  widths_.insert(widthsKey_, widths);
}

void RecipientGrid::setSortColumn(int column) {
  sortColumn_ = column;
  QHeaderView* header = horizontalHeader();
  // The blocker keeps setSortIndicator from firing sortIndicatorChanged, whose handler would call
  // this method again. A column of -1 hides the arrow, and the arrow is always ascending.
  const QSignalBlocker blocker(header);
  header->setSortIndicatorShown(column >= 0);
  header->setSortIndicator(column, Qt::AscendingOrder);
  header->viewport()->update();
}

void RecipientGrid::fitRowHeight() {
  // E.g. a font 20 pixels high gives rows of 24. One 14 pixels high gives 18, so the floor of 22
  // applies.
  const int height = std::max(kRowHeight, fontMetrics().height() + 4);
  verticalHeader()->setMinimumSectionSize(height);
  verticalHeader()->setDefaultSectionSize(height);
}

void RecipientGrid::changeEvent(QEvent* event) {
  QTableView::changeEvent(event);
  if (event->type() == QEvent::FontChange) fitRowHeight();
}

void RecipientGrid::keyPressEvent(QKeyEvent* event) {
  // Only unmodified keys are taken, and only outside an open editor. Other keys, and these keys
  // while editing, go to the table view.
  if (state() != QAbstractItemView::EditingState && event->modifiers() == Qt::NoModifier) {
    if (event->key() == Qt::Key_Delete) {
      Q_EMIT deleteRequested();
      return;
    }
    if (event->key() == Qt::Key_Insert) {
      Q_EMIT insertRequested();
      return;
    }
    if (event->key() == Qt::Key_Escape) {
      Q_EMIT cancelRequested();
      return;
    }
  }
  QTableView::keyPressEvent(event);
}

void RecipientGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  QTableView::currentChanged(current, previous);
  // No move is made when the change came from followCursor, when a model change is in progress, or
  // when the row stays the same (only the column changed). moved is set only if moveTo returns
  // inside runCommand.
  if (following_ || !model_ || model_->changing() || !current.isValid() || current.row() == previous.row()) return;
  bool moved = false;
  runCommand([&] { moved = model_->moveTo(current.row()); });
  // A refused post keeps the cursor on its record, and the grid there.
  if (!moved) followCursor(model_->currentRow());
}

void RecipientGrid::followCursor(int row) {
  if (following_ || !model_ || row < 0) return;
  const QModelIndex at = currentIndex();
  if (at.isValid() && at.row() == row) return;
  // following_ keeps currentChanged from moving the table back while the grid catches up. The
  // column stays, or is 0 when there is no current cell.
  following_ = true;
  const QModelIndex target = model_->index(row, at.isValid() ? at.column() : 0);
  selectionModel()->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect);
  scrollTo(target);
  following_ = false;
}

}  // namespace kalmora
