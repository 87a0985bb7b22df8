/*
 * Filters the address book model by book title and search text. Each setter re-runs the row filter
 * only when its value actually changes.
 */
#include "ui/addressbook/AddressBookFilter.h"

#include "ui/addressbook/AddressBookModel.h"

namespace kalmora {

void AddressBookFilter::setBook(const QString& title) {
  if (title == book_) return;
  book_ = title;
  invalidateRowsFilter();
}

void AddressBookFilter::setSearchText(const QString& text) {
  const QString trimmed = text.trimmed();
  // The text is trimmed before the comparison, so typing only a leading or trailing space does not
  // refilter.
  if (trimmed == text_) return;
  text_ = trimmed;
  invalidateRowsFilter();
}

bool AddressBookFilter::filterAcceptsRow(int sourceRow, const QModelIndex&) const {
  const auto* model = static_cast<const AddressBookModel*>(sourceModel());
  const addressbook::AddressBookEntry& entry = model->entry(sourceRow);
  if (!book_.isEmpty() && entry.book != book_) return false;
  return text_.isEmpty() || entry.name.contains(text_, Qt::CaseInsensitive) ||
         entry.address.contains(text_, Qt::CaseInsensitive);
}

}  // namespace kalmora
