#include <QHash>
#include <QSet>
#include <algorithm>
#include <vector>

#include "core/addressbook/AddressBook.h"
#include "core/addressbook/ReadOnlyDatabase.h"
#include "core/addressbook/VCardContact.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora::addressbook {

namespace {

// One entry per address; an address that a contact has twice counts once.
void addEntries(QList<AddressBookEntry>& entries, const Contact& contact, const QString& book) {
  const QString name = contact.name.trimmed();
  const qsizetype first = entries.size();
  for (const QString& raw : contact.addresses) {
    const QString address = raw.trimmed();
    if (address.isEmpty()) continue;
    const auto same = [&](const AddressBookEntry& e) { return e.address.compare(address, Qt::CaseInsensitive) == 0; };
    if (std::any_of(entries.cbegin() + first, entries.cend(), same)) continue;
    entries.append({name, address, book});
  }
}

// What the summaries left out is taken from the vCard.
void completeFromVCard(Contact& contact, const QString& vcard) {
  const Contact card = contactFromVCard(vcard);
  if (contact.name.isEmpty()) contact.name = card.name;
  if (contact.addresses.isEmpty()) contact.addresses = card.addresses;
}

// Thunderbird keeps a card as rows (card, name, value) of the table properties; mailing lists
// live in the tables lists and list_cards, whose members are cards of their own. Newer versions
// keep the whole card as vCard text in the property _vCard beside the plain ones.
QList<AddressBookEntry> readThunderbird(const ReadOnlyDatabase& db, const QString& book) {
  if (!db.hasTable(u"properties"_s)) db.notAnAddressBook();
  // Card ids stay UTF-8: looked up for every property row, they need no conversion.
  QSet<QByteArray> lists;
  if (db.hasTable(u"lists"_s))
    db.query(u"SELECT uid FROM lists"_s, {}, [&](const ResultRow& row) { lists << row.bytes(0).toByteArray(); });
  const auto lookup = [](const ResultRow& row) {
    const QByteArrayView id = row.bytes(0);
    return QByteArray::fromRawData(id.data(), id.size());
  };

  struct Card {
    QString display, first, last, primary, second;
    bool vcard = false;
  };
  QHash<QByteArray, std::size_t> index;
  std::vector<Card> cards;
  db.query(
      u"SELECT card, name, value FROM properties WHERE name IN "
      "('DisplayName', 'FirstName', 'LastName', 'PrimaryEmail', 'SecondEmail', '_vCard') ORDER BY rowid"_s,
      {}, [&](const ResultRow& row) {
        const QByteArray id = lookup(row);
        if (!lists.isEmpty() && lists.contains(id)) return;
        auto at = index.constFind(id);
        if (at == index.cend()) {
          at = index.insert(row.bytes(0).toByteArray(), cards.size());
          cards.emplace_back();
        }
        Card& card = cards[at.value()];
        const QByteArrayView name = row.bytes(1);
        // The vCard is read below, only for the cards that need it.
        QString* target = name == "DisplayName"    ? &card.display
                          : name == "FirstName"    ? &card.first
                          : name == "LastName"     ? &card.last
                          : name == "PrimaryEmail" ? &card.primary
                          : name == "SecondEmail"  ? &card.second
                                                   : nullptr;
        if (target)
          *target = row.text(2);
        else
          card.vcard = true;
      });

  std::vector<Contact> contacts(cards.size());
  QHash<QByteArray, std::size_t> incomplete;
  for (auto it = index.cbegin(); it != index.cend(); ++it) {
    const Card& card = cards[it.value()];
    Contact& contact = contacts[it.value()];
    contact.name = card.display.trimmed();
    if (contact.name.isEmpty()) contact.name = joinedName(card.first, card.last);
    for (const QString& address : {card.primary, card.second}) {
      if (!address.trimmed().isEmpty()) contact.addresses << address;
    }
    if (card.vcard && (contact.name.isEmpty() || contact.addresses.isEmpty())) incomplete.insert(it.key(), it.value());
  }
  if (!incomplete.isEmpty()) {
    db.query(u"SELECT card, value FROM properties WHERE name = '_vCard'"_s, {}, [&](const ResultRow& row) {
      if (auto at = incomplete.constFind(lookup(row)); at != incomplete.cend())
        completeFromVCard(contacts[at.value()], row.text(1));
    });
  }
  QList<AddressBookEntry> entries;
  for (const Contact& contact : contacts) addEntries(entries, contact, book);
  return entries;
}

// Evolution's contacts.db: the table folders names the contacts' table (commonly "folder_id"),
// which holds summary columns beside the vCard. Older versions keep the addresses in the columns
// email_1 … email_4, newer ones in a table "<folder>_email_list" (uid, value).
QList<AddressBookEntry> readEvolution(const ReadOnlyDatabase& db, const QString& book) {
  if (!db.hasTable(u"folders"_s)) db.notAnAddressBook();
  QString table;
  db.query(u"SELECT folder_id FROM folders"_s, {}, [&](const ResultRow& row) {
    if (table.isEmpty() && !row.text(0).isEmpty() && db.hasTable(row.text(0))) table = row.text(0);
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
             [&](const ResultRow& row) { listed[row.text(0)] << row.text(1); });
  }

  QStringList select;
  for (const QString& name : std::as_const(columns)) select << ReadOnlyDatabase::quoted(name);
  const auto at = [&](const QString& name) { return int(columns.indexOf(name)); };
  const int uid = at(u"uid"_s), fullName = at(u"full_name"_s), given = at(u"given_name"_s),
            family = at(u"family_name"_s), isList = at(u"is_list"_s), vcard = at(u"vcard"_s);
  QList<int> emails;
  for (int i = 0; i < columns.size(); ++i) {
    if (columns[i].startsWith(u"email"_s)) emails << i;
  }
  QList<AddressBookEntry> entries;
  db.query(u"SELECT %1 FROM %2 ORDER BY rowid"_s.arg(select.join(u", "_s), ReadOnlyDatabase::quoted(table)), {},
           [&](const ResultRow& row) {
             const auto value = [&](int i) { return i >= 0 ? row.text(i) : QString(); };
             if (value(isList) == u"1"_s) return;
             Contact contact{value(fullName).trimmed(), {}};
             if (contact.name.isEmpty()) contact.name = joinedName(value(given), value(family));
             for (int i : std::as_const(emails)) {
               if (QString address = row.text(i); !address.trimmed().isEmpty()) contact.addresses << address;
             }
             if (uid >= 0) contact.addresses << listed.value(row.text(uid));
             // The vCard, often the longest column, is read only when the summaries lack something.
             if (vcard >= 0 && (contact.name.isEmpty() || contact.addresses.isEmpty()))
               completeFromVCard(contact, row.text(vcard));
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
