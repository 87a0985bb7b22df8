#pragma once

#include <QAbstractTableModel>
#include <QStringList>

#include "core/tablestore/Table.h"

namespace kalmora {

// The text block table as a read-only item model over the named fields. The table's cursor is
// the current entry that every list of the library shows: the model reports where it stands
// after each change, and moveTo() moves it.
class TextBlockModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  TextBlockModel(tablestore::Table& table, QStringList fieldNames, QObject* parent = nullptr);
  ~TextBlockModel() override;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  // The 0-based row of the current entry, -1 on an empty or closed table.
  int currentRow() const;
  void moveTo(int row);

 Q_SIGNALS:
  void currentRowChanged(int row);

 private:
  int fieldColumn(int section) const;

  tablestore::Table& table_;
  QStringList fieldNames_;
  int viewId_ = -1;
};

}  // namespace kalmora
