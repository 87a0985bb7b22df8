/*
 * Builds the picker dialog. The entries are sorted once, wrapped in the model and shown through
 * the filter proxy, so view rows are filter rows and must be mapped back to model rows before
 * marking. The book combo and the search field drive the filter. An event filter on the search
 * field and the list provides the keyboard paths: Down into the list, and Space to toggle a mark.
 * The picks are read from the model in sorted order after the dialog closes.
 */
#include "ui/addressbook/AddressBookPicker.h"

#include <QCollator>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

#include "ui/addressbook/AddressBookFilter.h"
#include "ui/addressbook/AddressBookModel.h"
#include "ui/platform/AccessibleNames.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora {

using addressbook::AddressBookEntry;

namespace {

// By name (an entry without one by its address), then by address, in German order.
QList<AddressBookEntry> sortedByName(QList<AddressBookEntry> entries) {
  // Case-insensitive German collation in numeric mode, so "Anna 2" sorts before "Anna 10".
  QCollator collator(QLocale(QLocale::German, QLocale::Germany));
  collator.setCaseSensitivity(Qt::CaseInsensitive);
  collator.setNumericMode(true);
  // An entry without a name sorts by its address among the names.
  const auto key = [](const AddressBookEntry& e) { return e.name.isEmpty() ? e.address : e.name; };
  // stable_sort keeps entries with equal name and address in the order they were read.
  std::stable_sort(entries.begin(), entries.end(), [&](const AddressBookEntry& a, const AddressBookEntry& b) {
    if (const int c = collator.compare(key(a), key(b)); c != 0) return c < 0;
    return collator.compare(a.address, b.address) < 0;
  });
  return entries;
}

}  // namespace

AddressBookPicker::AddressBookPicker(const QList<addressbook::AddressBook>& books, QList<AddressBookEntry> entries,
                                     QWidget* parent)
    : QDialog(parent),
      model_(new AddressBookModel(sortedByName(std::move(entries)), this)),
      filter_(new AddressBookFilter(this)),
      books_(new QComboBox(this)),
      search_(new QLineEdit(this)),
      list_(new QTableView(this)) {
  setObjectName(u"frmAdressbuch"_s);
  setWindowTitle(u"Adressbuch"_s);
  setModal(true);

  books_->setObjectName(u"cbxAdressbuch"_s);
  // The first item's data is an empty string, which the filter takes as every book.
  books_->addItem(u"Alle Adressbücher"_s, QString());
  // Each other item's data is the book's title, compared by the filter against each entry's book.
  for (const addressbook::AddressBook& book : books) books_->addItem(book.title, book.title);
  search_->setObjectName(u"edtSuchen"_s);
  search_->setClearButtonEnabled(true);
  // The dialog itself receives the search field's and the list's key presses in eventFilter.
  search_->installEventFilter(this);

  filter_->setSourceModel(model_);
  list_->setObjectName(u"lvAdressen"_s);
  list_->setAccessibleName(u"Adressen"_s);
  list_->setModel(filter_);
  list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list_->setTabKeyNavigation(false);
  list_->setWordWrap(false);
  list_->installEventFilter(this);
  // Fixed row heights and column widths: nothing is measured over the rows of a big book.
  list_->verticalHeader()->hide();
  list_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  list_->verticalHeader()->setDefaultSectionSize(list_->fontMetrics().height() + 6);
  QHeaderView* header = list_->horizontalHeader();
  header->setSectionResizeMode(QHeaderView::Interactive);
  // One width per model column in Column order; the array must keep ColumnCount entries.
  const int widths[] = {190, 230, 170, 44, 44, 44};
  for (int column = 0; column < AddressBookModel::ColumnCount; ++column) header->resizeSection(column, widths[column]);

  auto* buttons = new QDialogButtonBox(this);
  take_ = buttons->addButton(u"Ü&bernehmen"_s, QDialogButtonBox::AcceptRole);
  take_->setObjectName(u"btnUebernehmen"_s);
  // As the default button, it is triggered by Return in the search field.
  take_->setDefault(true);
  QPushButton* cancel = buttons->addButton(u"Abbrechen"_s, QDialogButtonBox::RejectRole);
  cancel->setObjectName(u"btnAbbrechen"_s);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  // The combo's data is passed rather than its text, so the first item gives an empty book.
  connect(books_, &QComboBox::currentIndexChanged, this,
          [this] { filter_->setBook(books_->currentData().toString()); });
  // Every keystroke reaches the filter, but setSearchText ignores changes that only add or remove
  // outer spaces.
  connect(search_, &QLineEdit::textChanged, filter_, &AddressBookFilter::setSearchText);

  auto* choices = new QFormLayout;
  for (const auto& [caption, field] :
       {std::pair<QString, QWidget*>{u"&Adressbuch:"_s, books_}, {u"&Suchen:"_s, search_}}) {
    auto* label = new QLabel(caption, this);
    // The buddy makes each label's & shortcut focus its field.
    label->setBuddy(field);
    choices->addRow(label, field);
  }
  auto* hint = new QLabel(u"Die Leertaste kreuzt „An“ an, in der Spalte Cc oder Bcc diese Liste."_s, this);
  hint->setObjectName(u"lblHinweis"_s);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(choices);
  layout->addWidget(list_, 1);
  layout->addWidget(hint);
  layout->addWidget(buttons);

  setTabOrder(books_, search_);
  setTabOrder(search_, list_);
  setTabOrder(list_, take_);
  setTabOrder(take_, cancel);
  nameControlsFromLabels(this);
  resize(800, 480);
  search_->setFocus();
}

QStringList AddressBookPicker::to() const { return model_->picked(AddressBookModel::ToColumn); }
QStringList AddressBookPicker::cc() const { return model_->picked(AddressBookModel::CcColumn); }
QStringList AddressBookPicker::bcc() const { return model_->picked(AddressBookModel::BccColumn); }

// Acts only on key presses of the two watched widgets; everything else goes to QDialog.
bool AddressBookPicker::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
  const auto* key = static_cast<QKeyEvent*>(event);
  // With no visible rows, Down falls through to the search field's own handling.
  if (watched == search_ && key->key() == Qt::Key_Down && filter_->rowCount() > 0) {
    // The first of what the search found.
    list_->setFocus(Qt::TabFocusReason);
    // A filter index in the name column; with row selection this makes the whole first visible row
    // current.
    list_->setCurrentIndex(filter_->index(0, AddressBookModel::NameColumn));
    return true;
  }
  // Space without modifiers is consumed even when no row is current, so the table view never
  // handles it itself.
  if (watched == list_ && key->key() == Qt::Key_Space && key->modifiers() == Qt::NoModifier) {
    const QModelIndex current = list_->currentIndex();
    if (current.isValid()) {
      // On a text column Space marks An; on a check column it marks that column's list.
      const int column =
          AddressBookModel::isListColumn(current.column()) ? current.column() : int(AddressBookModel::ToColumn);
      // mapToSource turns the visible row into the model row. Using the filter row directly would
      // mark the wrong entry whenever a search or book choice hides rows.
      model_->toggle(filter_->mapToSource(current).row(), column);
    }
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace kalmora
