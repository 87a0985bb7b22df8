/*
 * Shows a Table as a flat Qt table model. A view attached to the table turns its change events
 * into model signals; columns come from the field list and rows from the record count, both taken
 * at the last reset. Values are read one row at a time, and the last row read is cached.
 * currentRow and moveTo map the model's rows, counted from 0, to the table's record numbers,
 * counted from 1; showAsRecordList and sizeRecordListColumns set up a QTableView for the model.
 */
#include "ui/duplicates/RecordListModel.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTableView>
#include <exception>

#include "core/recipients/GroupSchema.h"
#include "ui/platform/CurrentRowList.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora {

using tablestore::FieldType;
using tablestore::ViewChange;

RecordListModel::RecordListModel(tablestore::Table& table, QObject* parent)
    : QAbstractTableModel(parent), table_(table) {
  viewId_ = table_.attachView([this](const ViewChange& change) {
    // Any event may change values, so the cached row is dropped every time.
    cachedRow_ = -1;
    switch (change.kind) {
      case ViewChange::Kind::CurrentMoved:
        break;
      case ViewChange::Kind::RowChanged:
        // A row outside the count taken at the last reset is not signalled.
        if (change.row >= 0 && change.row < rows_) {
          Q_EMIT dataChanged(index(change.row, 0), index(change.row, int(fields_.size()) - 1));
        }
        break;
      case ViewChange::Kind::Reset:
      case ViewChange::Kind::RowInserted:
      case ViewChange::Kind::RowRemoved:
        reset();
        break;
    }
    // Sent for every event, so the list can follow the table's cursor.
    Q_EMIT currentRowChanged(currentRow());
  });
  reset();
}

RecordListModel::~RecordListModel() { table_.detachView(viewId_); }

void RecordListModel::reset() {
  beginResetModel();
  cachedRow_ = -1;
  // An inactive table gives no columns and no rows.
  fields_ = table_.active() ? table_.fields() : QList<tablestore::FieldInfo>();
  rows_ = table_.active() ? table_.recordCount() : 0;
  endResetModel();
}

int RecordListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }

int RecordListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(fields_.size()); }

QList<QVariant> RecordListModel::row(int row) const {
  // A cell is painted one at a time, so a row of ten columns is read once instead of ten times.
  if (row != cachedRow_) {
    // Painting must never raise: a row that cannot be read shows empty.
    try {
      cached_ = table_.active() ? table_.rowValues(row) : QList<QVariant>();
    } catch (const std::exception&) {
      cached_.clear();
    }
    cachedRow_ = row;
  }
  return cached_;
}

QVariant RecordListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.column() >= fields_.size()) return {};
  const bool boolean = fields_[index.column()].type == FieldType::Boolean;
  // Boolean columns give only a check state, no text.
  if (boolean && role == Qt::CheckStateRole) {
    return row(index.row()).value(index.column()).toBool() ? Qt::Checked : Qt::Unchecked;
  }
  // Other columns give text for display and tooltip only.
  if (boolean || (role != Qt::DisplayRole && role != Qt::ToolTipRole)) return {};
  return row(index.row()).value(index.column()).toString();
}

QVariant RecordListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section < fields_.size()) {
    return fields_[section].name;
  }
  return QAbstractTableModel::headerData(section, orientation, role);
}

int RecordListModel::currentRow() const {
  // For example record number 3 is row 2; -1 means no current row.
  return table_.active() && rows_ > 0 && table_.recordCount() > 0 ? table_.recordNumber() - 1 : -1;
}

void RecordListModel::moveTo(int row) {
  // Row 2 becomes record number 3; the current row is not set again, so no needless cursor event
  // follows.
  if (row != currentRow()) table_.setRecordNumber(row + 1);
}

void RecordListModel::reread() {
  cachedRow_ = -1;
  // Repaints every cell without a reset, so the selection and scroll position stay.
  if (rows_ > 0 && !fields_.isEmpty()) Q_EMIT dataChanged(index(0, 0), index(rows_ - 1, int(fields_.size()) - 1));
}

void showAsRecordList(QTableView* list, RecordListModel* model) {
  showAsCurrentRowList(list, model);
  list->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
}

void sizeRecordListColumns(QTableView* list, RecordListModel* model) {
  const QList<tablestore::FieldInfo>& fields = model->fields();
  for (int i = 0; i < fields.size(); ++i) {
    if (fields[i].type == FieldType::Boolean) continue;
    // The LfdNr column is matched in any case and gets 65 pixels, other columns 150; boolean
    // columns keep their width.
    const bool lfdNr = fields[i].name.compare(recipients::kFieldLfdNr, Qt::CaseInsensitive) == 0;
    list->setColumnWidth(i, lfdNr ? 65 : 150);
  }
}

}  // namespace kalmora
