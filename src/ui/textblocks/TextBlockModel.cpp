/*
 * Presents the table's records as rows and the named fields as columns, reading values from the
 * table on every data call. The constructor registers a view callback with the table and the
 * destructor removes it. The callback turns the table's change notices into Qt model signals, then
 * reports the current row after each notice. Rows are 0-based while the table's record numbers are
 * 1-based; currentRow and moveTo convert between them.
 */
#include "ui/textblocks/TextBlockModel.h"

#include <exception>

namespace kalmora {

TextBlockModel::TextBlockModel(tablestore::Table& table, QStringList fieldNames, QObject* parent)
    : QAbstractTableModel(parent), table_(table), fieldNames_(std::move(fieldNames)) {
  viewId_ = table_.attachView([this](const tablestore::ViewChange& change) {
    using Kind = tablestore::ViewChange::Kind;
    switch (change.kind) {
      case Kind::CurrentMoved:
        break;
      case Kind::RowChanged:
        // Only the changed row's cells are repainted. A negative row sends no signal.
        if (change.row >= 0) Q_EMIT dataChanged(index(change.row, 0), index(change.row, columnCount() - 1));
        break;
      case Kind::Reset:
      case Kind::RowInserted:
      case Kind::RowRemoved:
        // The table tells after the fact; a library of text blocks is small enough to read anew.
        beginResetModel();
        endResetModel();
        break;
    }
    // Sent after every kind of notice, including CurrentMoved, which changes nothing else.
    Q_EMIT currentRowChanged(currentRow());
  });
}

TextBlockModel::~TextBlockModel() { table_.detachView(viewId_); }

int TextBlockModel::rowCount(const QModelIndex& parent) const {
  // A closed table has no rows, so the views show an empty list.
  return parent.isValid() || !table_.active() ? 0 : table_.recordCount();
}

int TextBlockModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : fieldNames_.size(); }

int TextBlockModel::fieldColumn(int section) const {
  const QList<tablestore::FieldInfo> fields = table_.fields();
  for (int i = 0; i < fields.size(); ++i) {
    // The match ignores case. A section with no matching field returns -1, and its cells then show
    // nothing.
    if (fields[i].name.compare(fieldNames_.value(section), Qt::CaseInsensitive) == 0) return i;
  }
  return -1;
}

QVariant TextBlockModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || !table_.active() || (role != Qt::DisplayRole && role != Qt::ToolTipRole)) return {};
  const int column = fieldColumn(index.column());
  if (column < 0) return {};
  // Painting must never raise: a row that cannot be read shows empty; the commands that move
  // the cursor report the table's error.
  try {
    return table_.rowValues(index.row()).value(column).toString();
  } catch (const std::exception&) {
    return {};
  }
}

QVariant TextBlockModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation == Qt::Horizontal && role == Qt::DisplayRole) return fieldNames_.value(section);
  return QAbstractTableModel::headerData(section, orientation, role);
}

int TextBlockModel::currentRow() const {
  // For example, record number 3 is row 2.
  return table_.active() && table_.recordCount() > 0 ? table_.recordNumber() - 1 : -1;
}

void TextBlockModel::moveTo(int row) {
  // For example, moveTo(2) sets record number 3. Nothing is called when the cursor already stands
  // there.
  if (row != currentRow()) table_.setRecordNumber(row + 1);
}

}  // namespace kalmora
