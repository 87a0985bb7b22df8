/*
 * Runs the address book import: confirmation, finding and reading the books, the picker dialog,
 * then storing the picks in the group table. Each step that leaves nothing to do returns quietly.
 * The group's view is refreshed after storing, whether the store succeeds or throws.
 */
#include "ui/addressbook/AddressBookImport.h"

#include "core/addressbook/AddressBook.h"
#include "core/addressbook/AddressBookStore.h"
#include "core/platform/errors.h"
#include "ui/addressbook/AddressBookPicker.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora {

void importFromAddressBook(QWidget* parent, Prompter& prompter, tablestore::Table& group,
                           recipients::RecipientHooks& hooks, const QString& home) {
  if (prompter.confirm(
          u"Es wird gleich das Adressbuch Ihres Standard-Mailprogrammes eingeblendet. Empfänger die Sie auswählen "
          "werden in die aktuelle Kalmora Empfängergruppe übernommen. Doch bitte beachten Sie, dass diese "
          "Importvariante nur für eine geringe Anzahl geeignet ist. Möchten Sie viele Empfänger importieren, nutzen "
          "Sie bitte die Fremdimportfunktion. Möchten Sie fortfahren?"_s) != Answer::Yes) {
    return;
  }
  const QList<addressbook::AddressBook> books = addressbook::findAddressBooks(home);
  if (books.isEmpty()) {
    prompter.information(u"Auf diesem Rechner wurde kein Adressbuch von Thunderbird oder Evolution gefunden."_s);
    return;
  }
  // One damaged book does not keep the others from the user.
  QList<addressbook::AddressBook> readable;
  QList<addressbook::AddressBookEntry> entries;
  QStringList failures;
  for (const addressbook::AddressBook& book : books) {
    try {
      // If the read throws, neither entries nor readable grows, so the failed book adds no rows
      // and no combo item to the picker.
      entries += addressbook::readAddressBook(book);
      readable << book;
    } catch (const FileError& e) {
      failures << e.message();
    }
  }
  // All failures appear together in one warning, one per line, before the picker opens. If no book
  // could be read, the command ends after that warning.
  if (!failures.isEmpty()) prompter.warning(failures.join(u'\n'));
  if (readable.isEmpty()) return;

  AddressBookPicker picker(readable, entries, parent);
  if (picker.exec() != QDialog::Accepted) return;
  const QStringList to = picker.to();
  const QStringList cc = picker.cc();
  const QStringList bcc = picker.bcc();
  // Nothing checked in any list ends the command without touching the table.
  if (to.isEmpty() && cc.isEmpty() && bcc.isEmpty()) return;
  try {
    addressbook::storeAddressBookEntries(group, hooks, hooks.emailField(), to, cc, bcc);
  } catch (...) {
    // Refreshing before rethrowing lets the view show the records stored before the error.
    group.refresh();
    throw;
  }
  group.refresh();
}

}  // namespace kalmora
