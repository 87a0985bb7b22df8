#include <QHash>
#include <QSet>
#include <vector>

#include "core/addressbook/AddressBook.h"
#include "core/addressbook/ReadOnlyDatabase.h"
#include "core/addressbook/VCardContact.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora::addressbook {

namespace {

// One entry per address; an address that a contact has twice counts once.
void addEntries(QList<AddressBookEntry>& entries, const Contact& contact, const QString& book) {
  QSet<QString> seen;
  for (const QString& raw : contact.addresses) {
    const QString address = raw.trimmed();
    if (address.isEmpty() || seen.contains(address.toCaseFolded())) continue;
    seen.insert(address.toCaseFolded());
    entries.append({contact.name.trimmed(), address, book});
  }
}

// What the summaries left out is taken from the vCard.
void completeFromVCard(Contact& contact, const QString& vcard) {
  if ((!contact.name.isEmpty() && !contact.addresses.isEmpty()) || vcard.isEmpty()) return;
  const Contact card = contactFromVCard(vcard);
  if (contact.name.isEmpty()) contact.name = card.name;
  if (contact.addresses.isEmpty()) contact.addresses = card.addresses;
}

// Thunderbird keeps a card as rows (card, name, value) of the table properties; mailing lists
// live in the tables lists and list_cards, whose members are cards of their own. Newer versions
// keep the whole card as vCard text in the property _vCard beside the plain ones.
QList<AddressBookEntry> readThunderbird(const ReadOnlyDatabase& db, const QString& book) {
  if (!db.hasTable(u"properties"_s)) db.notAnAddressBook();
  QSet<QString> lists;
  if (db.hasTable(u"lists"_s))
    db.query(u"SELECT uid FROM lists"_s, {}, [&](const QStringList& row) { lists << row[0]; });

  struct Card {
    QString display, first, last, primary, second, vcard;
  };
  QHash<QString, std::size_t> index;
  std::vector<Card> cards;
  db.query(
      u"SELECT card, name, value FROM properties WHERE name IN "
      "('DisplayName', 'FirstName', 'LastName', 'PrimaryEmail', 'SecondEmail', '_vCard') ORDER BY rowid"_s,
      {}, [&](const QStringList& row) {
        if (lists.contains(row[0])) return;
        auto at = index.constFind(row[0]);
        if (at == index.cend()) {
          at = index.insert(row[0], cards.size());
          cards.emplace_back();
        }
        Card& card = cards[at.value()];
        const QString& name = row[1];
        QString* target = name == u"DisplayName"_s    ? &card.display
                          : name == u"FirstName"_s    ? &card.first
                          : name == u"LastName"_s     ? &card.last
                          : name == u"PrimaryEmail"_s ? &card.primary
                          : name == u"SecondEmail"_s  ? &card.second
                                                      : &card.vcard;
        *target = row[2];
      });

  QList<AddressBookEntry> entries;
  for (const Card& card : cards) {
    Contact contact{card.display.trimmed(), {}};
    if (contact.name.isEmpty()) contact.name = joinedName(card.first, card.last);
    for (const QString& address : {card.primary, card.second}) {
      if (!address.trimmed().isEmpty()) contact.addresses << address;
    }
    completeFromVCard(contact, card.vcard);
    addEntries(entries, contact, book);
  }
  return entries;
}

// Evolution's contacts.db: the table folders names the contacts' table (commonly "folder_id"),
// which holds summary columns beside the vCard. Older versions keep the addresses in the columns
// email_1 … email_4, newer ones in a table "<folder>_email_list" (uid, value).
QList<AddressBookEntry> readEvolution(const ReadOnlyDatabase& db, const QString& book) {
  if (!db.hasTable(u"folders"_s)) db.notAnAddressBook();
  QString table;
  db.query(u"SELECT folder_id FROM folders"_s, {}, [&](const QStringList& row) {
    if (table.isEmpty() && !row[0].isEmpty() && db.hasTable(row[0])) table = row[0];
  });
  if (table.isEmpty()) db.notAnAddressBook();

  const QStringList present = db.columns(table);
  QStringList wanted = {u"uid"_s,     u"full_name"_s, u"given_name"_s, u"family_name"_s,
                        u"is_list"_s, u"vcard"_s,     u"email"_s};
  for (int i = 1; i <= 4; ++i) wanted << u"email_%1"_s.arg(i);
  QStringList columns;
  for (const QString& name : std::as_const(wanted)) {
    if (present.contains(name, Qt::CaseInsensitive)) columns << name;
  }
  if (!columns.contains(u"vcard"_s) && !columns.contains(u"email"_s) && !columns.contains(u"email_1"_s))
    db.notAnAddressBook();

  QHash<QString, QStringList> listed;
  const QString emailList = table + u"_email_list"_s;
  if (columns.contains(u"uid"_s) && db.hasTable(emailList)) {
    db.query(u"SELECT uid, value FROM %1 ORDER BY rowid"_s.arg(ReadOnlyDatabase::quoted(emailList)), {},
             [&](const QStringList& row) { listed[row[0]] << row[1]; });
  }

  QStringList select;
  for (const QString& name : std::as_const(columns)) select << ReadOnlyDatabase::quoted(name);
  QList<AddressBookEntry> entries;
  db.query(u"SELECT %1 FROM %2 ORDER BY rowid"_s.arg(select.join(u", "_s), ReadOnlyDatabase::quoted(table)), {},
           [&](const QStringList& row) {
             const auto value = [&](const QString& name) {
               const qsizetype i = columns.indexOf(name);
               return i >= 0 ? row[i] : QString();
             };
             if (value(u"is_list"_s) == u"1"_s) return;
             Contact contact{value(u"full_name"_s).trimmed(), {}};
             if (contact.name.isEmpty()) contact.name = joinedName(value(u"given_name"_s), value(u"family_name"_s));
             for (const QString& name : std::as_const(columns)) {
               if (name.startsWith(u"email"_s) && !value(name).trimmed().isEmpty()) contact.addresses << value(name);
             }
             contact.addresses << listed.value(value(u"uid"_s));
             completeFromVCard(contact, value(u"vcard"_s));
             addEntries(entries, contact, book);
           });
  return entries;
}

}  // namespace

QList<AddressBookEntry> readAddressBook(const AddressBook& book) {
  const ReadOnlyDatabase db(book.path);
  return book.kind == AddressBook::Kind::Evolution ? readEvolution(db, book.title) : readThunderbird(db, book.title);
}

}  // namespace kalmora::addressbook
