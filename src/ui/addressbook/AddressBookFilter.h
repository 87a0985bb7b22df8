#pragma once

#include <QSortFilterProxyModel>
#include <QString>

namespace kalmora {

// The picker's view of the address book model: the entries of one book (or of all), whose name
// or address contains the search text without regard to case.
class AddressBookFilter : public QSortFilterProxyModel {
  Q_OBJECT

 public:
  using QSortFilterProxyModel::QSortFilterProxyModel;

  // Empty: every book.
  void setBook(const QString& title);
  void setSearchText(const QString& text);

 protected:
  bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

 private:
  QString book_;
  QString text_;
};

}  // namespace kalmora
