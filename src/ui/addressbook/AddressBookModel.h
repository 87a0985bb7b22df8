#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>
#include <vector>

#include "core/addressbook/AddressBook.h"

namespace kalmora {

// The entries of the address books for the picker: name, address and book, and a check box for
// each of the three recipient lists. The marks are one byte per entry beside the entries, so a
// book of many thousand entries costs little more than its texts.
class AddressBookModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  enum Column { NameColumn, AddressColumn, BookColumn, ToColumn, CcColumn, BccColumn, ColumnCount };

  explicit AddressBookModel(QList<addressbook::AddressBookEntry> entries, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;

  const addressbook::AddressBookEntry& entry(int row) const { return entries_[row]; }
  static bool isListColumn(int column) { return column >= ToColumn && column <= BccColumn; }
  bool isMarked(int row, int column) const;
  // Checks or clears the list column's box of the row.
  void toggle(int row, int column);
  // "address;name" of the entries checked in the list column, in the model's order.
  QStringList picked(int column) const;

 private:
  static quint8 bit(int column) { return quint8(1u << (column - ToColumn)); }

  QList<addressbook::AddressBookEntry> entries_;
  std::vector<quint8> marks_;
};

}  // namespace kalmora
