/*
 * A table model over a fixed list of address book entries. Name, address and book are text
 * columns; An, Cc and Bcc are check columns whose state lives in one byte per entry, one bit per
 * list. Every check change goes through toggle, which flips the bit and signals that one cell.
 * picked reads the bits back in entry order.
 */
#include "ui/addressbook/AddressBookModel.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora {

AddressBookModel::AddressBookModel(QList<addressbook::AddressBookEntry> entries, QObject* parent)
    : QAbstractTableModel(parent), entries_(std::move(entries)), marks_(entries_.size(), 0) {}

int AddressBookModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(entries_.size()); }

int AddressBookModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

QVariant AddressBookModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  const addressbook::AddressBookEntry& e = entries_[index.row()];
  if (isListColumn(index.column())) {
    if (role == Qt::CheckStateRole) return isMarked(index.row(), index.column()) ? Qt::Checked : Qt::Unchecked;
    // Check cells have no text; their accessible text is the list's header caption.
    if (role == Qt::AccessibleTextRole) return headerData(index.column(), Qt::Horizontal, Qt::DisplayRole);
    return {};
  }
  if (role != Qt::DisplayRole && role != Qt::ToolTipRole) return {};
  switch (index.column()) {
    case NameColumn:
      return e.name;
    case AddressColumn:
      return e.address;
    default:
      return e.book;
  }
}

QVariant AddressBookModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  static const QStringList captions = {u"Name"_s, u"E-Mail-Adresse"_s, u"Adressbuch"_s, u"An"_s, u"Cc"_s, u"Bcc"_s};
  return captions.value(section);
}

Qt::ItemFlags AddressBookModel::flags(const QModelIndex& index) const {
  Qt::ItemFlags flags = QAbstractTableModel::flags(index);
  if (index.isValid() && isListColumn(index.column())) flags |= Qt::ItemIsUserCheckable;
  return flags;
}

bool AddressBookModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid() || role != Qt::CheckStateRole || !isListColumn(index.column())) return false;
  // Flips only when the requested state differs, so checking a box that is already checked emits
  // nothing. Any value other than Checked counts as unchecked.
  if ((value.toInt() == Qt::Checked) != isMarked(index.row(), index.column())) toggle(index.row(), index.column());
  return true;
}

bool AddressBookModel::isMarked(int row, int column) const { return (marks_[row] & bit(column)) != 0; }

void AddressBookModel::toggle(int row, int column) {
  if (row < 0 || row >= rowCount() || !isListColumn(column)) return;
  // bit maps To, Cc and Bcc to 1, 2 and 4. For example, marks 0b011 (To and Cc) toggled in Bcc
  // become 0b111.
  marks_[row] ^= bit(column);
  const QModelIndex changed = index(row, column);
  Q_EMIT dataChanged(changed, changed, {Qt::CheckStateRole});
}

QStringList AddressBookModel::picked(int column) const {
  QStringList out;
  if (!isListColumn(column)) return out;
  for (qsizetype row = 0; row < entries_.size(); ++row) {
    // The address comes first and the name after the semicolon; an entry without a name still
    // yields the address and a trailing semicolon.
    if (marks_[row] & bit(column)) out << entries_[row].address + u';' + entries_[row].name;
  }
  return out;
}

}  // namespace kalmora
