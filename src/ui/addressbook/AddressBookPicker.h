#pragma once

#include <QDialog>
#include <QList>
#include <QStringList>

#include "core/addressbook/AddressBook.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QTableView;

namespace kalmora {

class AddressBookFilter;
class AddressBookModel;

// "Adressbuch": the entries of the desktop's address books, to pick recipients for the three
// lists An, Cc and Bcc. The combo box shows one book or all, the search field filters names and
// addresses as the user types, and the list's check boxes mark the lists; Space marks the
// current row for An (or, on the Cc or Bcc column, for that list). Keyboard only: the search
// field has the focus, Down goes to the list's first row, Return takes the picks ("Übernehmen").
// The entries are shown sorted by name; the results follow that order.
class AddressBookPicker : public QDialog {
  Q_OBJECT

 public:
  AddressBookPicker(const QList<addressbook::AddressBook>& books, QList<addressbook::AddressBookEntry> entries,
                    QWidget* parent = nullptr);

  // The picks as "address;name".
  QStringList to() const;
  QStringList cc() const;
  QStringList bcc() const;

  QComboBox* bookChoice() const { return books_; }
  QLineEdit* searchField() const { return search_; }
  QTableView* list() const { return list_; }
  QPushButton* takeButton() const { return take_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  AddressBookModel* model_;
  AddressBookFilter* filter_;
  QComboBox* books_;
  QLineEdit* search_;
  QTableView* list_;
  QPushButton* take_;
};

}  // namespace kalmora
