#include "core/addressbook/AddressBookStore.h"

#include "core/platform/errors.h"
#include "core/recipients/GroupSchema.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora::addressbook {

void storeAddressBookEntry(tablestore::Table& group, const QString& emailField, QString entry) {
  // Prefixes and marks that mail programs put before or after an address.
  for (const QString& mark : {u"SMTP:"_s, u"FAX:"_s, u"(E-MAIL)"_s}) entry.remove(mark, Qt::CaseInsensitive);
  const qsizetype separator = entry.indexOf(u';');
  const QString address = separator < 0 ? QString() : entry.left(separator).trimmed();
  const QString name = (separator < 0 ? entry : entry.mid(separator + 1)).trimmed();

  group.append();
  try {
    group.field(emailField).setAsString(address);
    group.field(recipients::kFieldName).setAsString(name);
    group.post();
  } catch (...) {
    // The records stored before stay; this one is not left half made.
    if (group.state() == tablestore::TableState::Insert) group.cancel();
    throw;
  }
}

void storeAddressBookEntries(tablestore::Table& group, recipients::RecipientHooks& hooks, const QString& emailField,
                             const QStringList& to, const QStringList& cc, const QStringList& bcc) {
  const recipients::HookPause pause(hooks, true);
  try {
    for (const QStringList* list : {&to, &cc, &bcc}) {
      for (const QString& entry : *list) storeAddressBookEntry(group, emailField, entry);
    }
  } catch (const SilentAbort&) {
    // With the hooks paused only the sibling lock's refusal of new records is left to raise it.
  }
}

}  // namespace kalmora::addressbook
