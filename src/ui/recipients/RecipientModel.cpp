/*
 * Presents the table's view as a Qt table model without copying it. The table reports each view
 * change through the callback attached in the constructor, and onViewChange turns it into Qt's row
 * signals plus a positionChanged. Rows are read on demand by rowAt into a capped cache that is
 * emptied whenever rows shift. A record being inserted occupies model row pendingAt_, and viewRow
 * maps the other model rows past it to view rows.
 */
#include "ui/recipients/RecipientModel.h"

#include <QScopeGuard>
#include <algorithm>

#include "core/platform/errors.h"
#include "ui/diagnostics/CommandBoundary.h"

namespace kalmora {

using tablestore::FieldType;
using tablestore::TableState;
using tablestore::ViewChange;

RecipientModel::RecipientModel(tablestore::Table& table, QObject* parent) : QAbstractTableModel(parent), table_(table) {
  // The id is kept so the destructor can detach the callback. Without an active table, the model
  // starts with no columns.
  viewId_ = table_.attachView([this](const ViewChange& change) { onViewChange(change); });
  if (table_.active()) fields_ = table_.fields();
}

RecipientModel::~RecipientModel() { table_.detachView(viewId_); }

int RecipientModel::rowCount(const QModelIndex& parent) const {
  if (parent.isValid() || !table_.active()) return 0;
  // E.g. 10 records while one is being inserted give 11 rows.
  return table_.recordCount() + (pendingRow() ? 1 : 0);
}

int RecipientModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(fields_.size()); }

// pendingAt_ alone is not enough: once the table leaves Insert, the row no longer counts, even
// before onViewChange drops it.
bool RecipientModel::pendingRow() const { return pendingAt_ >= 0 && table_.state() == TableState::Insert; }

int RecipientModel::viewRow(int row) const {
  // E.g. with pendingAt_ 3, rows 0 to 2 map to themselves, row 3 maps to -1 and row 4 maps to view
  // row 3.
  if (!pendingRow()) return row;
  if (row == pendingAt_) return -1;
  return row > pendingAt_ ? row - 1 : row;
}

const QList<QVariant>& RecipientModel::rowAt(int row) const {
  // The returned reference points into the cache, into editing_ or into this static empty list. It
  // holds only until a later call evicts or rereads the row.
  static const QList<QVariant> kNone;
  const int view = viewRow(row);
  if (view < 0) return kNone;
  // The record in editing shows its input, which changes without a word to the views.
  if (table_.state() == TableState::Edit && view == table_.recordNumber() - 1) {
    editing_ = table_.rowValues(view);  // the edit buffer, no read from the file
    return editing_;
  }
  // The cache is keyed by model row, and the record in editing never enters it.
  const auto found = cache_.constFind(row);
  if (found != cache_.constEnd()) return *found;
  QList<QVariant> values;
  try {
    values = table_.rowValues(view);
  } catch (const std::exception&) {
    // Painting must go on: a row the file refuses to give now (locked by another program) shows
    // empty and is read again next time.
    return kNone;
  }
  // Eviction is first in, first out: with 256 rows held, the oldest inserted one goes before the
  // new one is added.
  if (int(cache_.size()) >= kCacheRows) {
    cache_.remove(cacheOrder_.front());
    cacheOrder_.pop_front();
  }
  ++rowReads_;
  cacheOrder_.push_back(row);
  return *cache_.insert(row, std::move(values));
}

QVariant RecipientModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.column() >= fields_.size() || index.row() >= rowCount()) return {};
  const int column = index.column();
  if (role == Qt::BackgroundRole) {
    // Without a colour set, the other columns return no background and keep the style's.
    if (fields_[column].name == emailField_) return kEmailColumnColor;
    return otherColor_.isValid() ? QVariant(otherColor_) : QVariant();
  }
  if (role != Qt::DisplayRole && role != Qt::EditRole && role != Qt::CheckStateRole) return {};
  QVariant value;
  // The pending row has no view row, so its values come from the table's fields directly.
  if (pendingRow() && index.row() == pendingAt_) {
    value = table_.field(column).value();
  } else {
    const QList<QVariant>& values = rowAt(index.row());
    if (column < values.size()) value = values[column];
  }
  // Boolean columns answer only the check state and show no text. Other columns never answer it,
  // and a null value shows as an empty string.
  if (isBooleanColumn(column)) {
    if (role != Qt::CheckStateRole) return {};
    return value.toBool() ? Qt::Checked : Qt::Unchecked;
  }
  if (role == Qt::CheckStateRole) return {};
  return value.isNull() ? QString() : value.toString();
}

bool RecipientModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid() || !(flags(index) & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable))) return false;
  const bool boolean = isBooleanColumn(index.column());
  // The role must suit the column: CheckStateRole for Boolean columns, EditRole for all others.
  if (boolean != (role == Qt::CheckStateRole) || (!boolean && role != Qt::EditRole)) return false;
  bool stored = false;
  runCommand([&] {
    // A refused move ends the command with nothing stored. stored is set only after post returns.
    if (!moveTo(index.row())) return;
    table_.edit();
    tablestore::Field field = table_.field(index.column());
    if (boolean)
      field.setAsBoolean(value.toInt() == Qt::Checked);
    else
      field.setAsString(value.toString());
    table_.post();
    stored = true;
  });
  // A refused post leaves the input in the record; the row shows it either way.
  const int row = currentRow() >= 0 ? currentRow() : index.row();
  cache_.remove(row);
  Q_EMIT dataChanged(this->index(row, 0), this->index(row, columnCount() - 1));
  return stored;
}

Qt::ItemFlags RecipientModel::flags(const QModelIndex& index) const {
  if (!index.isValid() || index.column() >= fields_.size()) return Qt::NoItemFlags;
  Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  // In read-only mode, cells stay selectable but are neither editable nor checkable. Boolean
  // fields are toggled, never edited as text, and AutoInc fields are never changed.
  if (readOnly_) return flags;
  const FieldType type = fields_[index.column()].type;
  if (type == FieldType::Boolean) return flags | Qt::ItemIsUserCheckable;
  if (type == FieldType::AutoInc) return flags;
  return flags | Qt::ItemIsEditable;
}

QVariant RecipientModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= fields_.size()) return {};
  return fields_[section].name;
}

void RecipientModel::setEmailField(const QString& name) {
  if (name == emailField_) return;
  emailField_ = name;
  if (rowCount() > 0 && columnCount() > 0)
    Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::BackgroundRole});
}

int RecipientModel::columnOf(const QString& fieldName) const {
  for (int i = 0; i < fields_.size(); ++i) {
    if (fields_[i].name == fieldName) return i;
  }
  return -1;
}

bool RecipientModel::isBooleanColumn(int column) const {
  return column >= 0 && column < fields_.size() && fields_[column].type == FieldType::Boolean;
}

int RecipientModel::currentRow() const {
  if (!table_.active()) return -1;
  if (pendingRow()) return pendingAt_;
  return table_.recordNumber() - 1;
}

bool RecipientModel::moveTo(int row) {
  if (!table_.active() || row < 0 || row >= rowCount()) return false;
  // A move onto the current row succeeds without touching the table, even when the model is
  // read-only.
  if (row == currentRow()) return true;
  if (readOnly_) return false;
  try {
    // A pending new record is stored (or dropped when nothing was typed) before the cursor
    // leaves it; a stored one keeps its row, a dropped one moves the rows after it up.
    if (pendingRow()) {
      const int pending = pendingAt_;
      if (table_.modified()) {
        table_.post();
      } else {
        table_.cancel();
        // E.g. pending row 3 is untouched and the user clicks row 5: the cancel removes row 3, the
        // target moves up to row 4, and record 5 is chosen.
        if (row > pending) --row;
      }
    }
    table_.setRecordNumber(row + 1);
  } catch (const SilentAbort&) {
    return false;  // the record hooks refused the post and have said why
  }
  // The comparison reports whether the table really landed on the row. Exceptions other than
  // SilentAbort pass to the caller.
  return table_.recordNumber() == row + 1;
}

void RecipientModel::insertRecord(bool atEnd) {
  if (!table_.active() || readOnly_) return;
  // Ends a pending edit or insert first (a refused post stops here).
  if (table_.state() != TableState::Browse) table_.post();
  // Inserting before the current record takes its row, or row 0 when there is no current record.
  // Appending takes the row after the last.
  const int at = atEnd ? table_.recordCount() : std::max(table_.recordNumber() - 1, 0);
  if (atEnd)
    table_.append();
  else
    table_.insert();
  {
    // changing_ tells the grid not to move the table's cursor for the current row that Qt shifts
    // during the insert, and the guard clears it even when a step throws. The cache is dropped
    // because every row from at onward now shows a different record.
    changing_ = true;
    const auto done = qScopeGuard([this] { changing_ = false; });
    beginInsertRows({}, at, at);
    pendingAt_ = at;
    cache_.clear();
    cacheOrder_.clear();
    endInsertRows();
  }
  emitPosition();
}

void RecipientModel::dropPendingRow() {
  // The cache is cleared because the rows after the removed pending row move up.
  const int at = pendingAt_;
  beginRemoveRows({}, at, at);
  pendingAt_ = -1;
  cache_.clear();
  cacheOrder_.clear();
  endRemoveRows();
}

void RecipientModel::reset() {
  beginResetModel();
  pendingAt_ = -1;
  cache_.clear();
  cacheOrder_.clear();
  fields_ = table_.active() ? table_.fields() : QList<tablestore::FieldInfo>();
  endResetModel();
}

void RecipientModel::onViewChange(const ViewChange& change) {
  // changing_ stays set through every branch, so the grid ignores the current-row moves Qt makes
  // while the rows are updated.
  changing_ = true;
  const auto done = qScopeGuard([this] { changing_ = false; });
  switch (change.kind) {
    case ViewChange::Kind::Reset:
      reset();
      break;
    // A cursor move on its own changes no rows; only the positionChanged below reports it.
    case ViewChange::Kind::CurrentMoved:
      break;
    case ViewChange::Kind::RowChanged:
      // A pending row is dropped once the table is no longer in Insert. Otherwise change.row is a
      // view row: e.g. with the pending row at 2, view row 2 is model row 3.
      if (pendingAt_ >= 0 && table_.state() != TableState::Insert) {
        dropPendingRow();
      } else if (change.row >= 0) {
        const int row = pendingRow() && change.row >= pendingAt_ ? change.row + 1 : change.row;
        cache_.remove(row);
        Q_EMIT dataChanged(index(row, 0), index(row, columnCount() - 1));
      }
      break;
    case ViewChange::Kind::RowInserted:
      cache_.clear();
      cacheOrder_.clear();
      if (pendingAt_ >= 0) {
        // The pending row is the record now; the rows keep their places.
        pendingAt_ = -1;
        Q_EMIT dataChanged(index(change.row, 0), index(change.row, columnCount() - 1));
      } else {
        // Without a pending row, the new record is announced as a row of its own.
        beginInsertRows({}, change.row, change.row);
        endInsertRows();
      }
      break;
    case ViewChange::Kind::RowRemoved:
      // The rows after the removed one shift, so the whole cache goes.
      beginRemoveRows({}, change.row, change.row);
      cache_.clear();
      cacheOrder_.clear();
      endRemoveRows();
      break;
  }
  // changing_ is cleared before emitPosition so receivers of positionChanged see the change as
  // finished. The guard covers the paths that throw.
  changing_ = false;
  emitPosition();
}

void RecipientModel::emitPosition() {
  // The count is the table's records and leaves out the pending row.
  Q_EMIT positionChanged(currentRow(), table_.active() ? table_.recordCount() : 0);
}

}  // namespace kalmora
