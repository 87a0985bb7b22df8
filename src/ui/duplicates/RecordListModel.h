#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QVariant>

#include "core/tablestore/Table.h"

class QTableView;

namespace kalmora {

// A table's view as a read-only item model: one column per field, Boolean fields as check marks.
// Rows are read as they are shown (Table::rowValues), the last one kept, so a view of a million
// records costs what is on the screen. currentRow() is the table's cursor.
class RecordListModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  explicit RecordListModel(tablestore::Table& table, QObject* parent = nullptr);
  ~RecordListModel() override;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  const QList<tablestore::FieldInfo>& fields() const { return fields_; }
  // The 0-based row of the cursor, -1 on an empty or closed table.
  int currentRow() const;
  void moveTo(int row);
  // Reads the shown rows anew (after their records were changed through another table).
  void reread();

 Q_SIGNALS:
  void currentRowChanged(int row);

 private:
  void reset();
  QList<QVariant> row(int row) const;

  tablestore::Table& table_;
  QList<tablestore::FieldInfo> fields_;
  int rows_ = 0;
  int viewId_ = -1;
  mutable int cachedRow_ = -1;
  mutable QList<QVariant> cached_;
};

// Shows the model as a list of whole rows without in-place editing: the list's current row moves
// the table's cursor, and the list selects and scrolls to wherever the cursor goes. Boolean
// columns keep their width, LfdNr is 65 pixels wide, every other column 150.
void showAsRecordList(QTableView* list, RecordListModel* model);
void sizeRecordListColumns(QTableView* list, RecordListModel* model);

}  // namespace kalmora
