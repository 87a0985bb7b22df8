#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QHash>
#include <QList>
#include <QVariant>
#include <deque>

#include "core/tablestore/Table.h"

namespace kalmora {

class Prompter;

// The open group's table as the grid's item model. It holds no copy of the group: the rows come
// from the table's view (a list of row ids), and only the rows the grid asks for are read, into a
// small cache of kCacheRows rows that is dropped whenever the view changes. So a group of a
// million recipients costs the view's row ids and nothing per record here.
//
// Columns are the group's fields in field order; Boolean fields show as check boxes. Edits go
// to the table's current record and are posted at once, through the record hooks: a refused
// post keeps the record in editing with the input (shown in the grid) until it is corrected or
// cancelled. While a record is being inserted, it shows as a row of its own at its place.
class RecipientModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  static constexpr int kCacheRows = 256;
  // The background of the e-mail field's column.
  static inline const QColor kEmailColumnColor{246, 255, 210};

  explicit RecipientModel(tablestore::Table& table, QObject* parent = nullptr);
  ~RecipientModel() override;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  tablestore::Table& table() const { return table_; }

  // The field whose column gets kEmailColumnColor (exact name, as `cbxFields` shows it).
  void setEmailField(const QString& name);
  QString emailField() const { return emailField_; }
  // The colour of every other column (the system's button face).
  void setOtherColumnsColor(const QColor& color) { otherColor_ = color; }

  // The column of a field, by exact name; -1 when there is none.
  int columnOf(const QString& fieldName) const;
  bool isBooleanColumn(int column) const;

  // While a dispatch run walks the table, the grid may neither edit nor move its cursor: the
  // flags offer no editing, moveTo and insertRecord refuse.
  void setReadOnly(bool readOnly) { readOnly_ = readOnly; }
  bool readOnly() const { return readOnly_; }

  // The row of the table's current record (the pending new record while inserting); -1 when
  // the view is empty or the table closed.
  int currentRow() const;
  // Moves the table's cursor to the row. A pending edit of another record is posted first; when
  // that post is refused the cursor stays, and false is returned.
  bool moveTo(int row);
  // A new record before the current one (append: at the end), shown as a row of its own until it
  // is posted or cancelled. Nothing happens when the table refuses the insert.
  void insertRecord(bool atEnd = false);

  // True while the model passes on a change of the table's view; the grid does not move the
  // table's cursor for the current row that Qt moves meanwhile, it follows the cursor afterwards.
  bool changing() const { return changing_; }

  // For tests and the benchmark: how many rows were read from the table, and how many are held.
  int rowReads() const { return rowReads_; }
  int cachedRows() const { return int(cache_.size()); }

 Q_SIGNALS:
  // The table's cursor moved, or the view changed: the current row and the record count.
  void positionChanged(int row, int count);

 private:
  void onViewChange(const tablestore::ViewChange& change);
  void reset();
  const QList<QVariant>& rowAt(int row) const;
  // The view's row behind a model row, or -1 for the pending new record.
  int viewRow(int row) const;
  bool pendingRow() const;
  void dropPendingRow();
  void emitPosition();

  tablestore::Table& table_;
  int viewId_ = -1;
  QList<tablestore::FieldInfo> fields_;
  QString emailField_;
  bool readOnly_ = false;
  QColor otherColor_;
  int pendingAt_ = -1;
  bool changing_ = false;  // the model row of the record being inserted, -1 when none

  mutable QHash<int, QList<QVariant>> cache_;
  mutable std::deque<int> cacheOrder_;
  mutable int rowReads_ = 0;
  mutable QList<QVariant> editing_;  // the record in editing, read anew each time
};

}  // namespace kalmora
