/*
 * Turns one vCard text into a Contact. It feeds the text to the importer's VCardReader as an
 * in-memory file and reads the first row, looking up cells by the reader's column names.
 */
#include "core/addressbook/VCardContact.h"

#include <QBuffer>
#include <memory>

#include "core/importers/VCardReader.h"
#include "core/platform/errors.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora::addressbook {

QString joinedName(const QString& given, const QString& family) {
  return (given.trimmed() + u' ' + family.trimmed()).trimmed();
}

Contact contactFromVCard(const QString& vcard) {
  Contact contact;
  // Blank text returns an empty contact before any reader is made.
  if (vcard.trimmed().isEmpty()) return contact;
  auto buffer = std::make_unique<QBuffer>();
  buffer->setData(vcard.toUtf8());
  buffer->open(QIODevice::ReadOnly);
  try {
    importers::VCardReader reader(std::move(buffer), u"vCard"_s);
    const QStringList columns = reader.columnNames();
    QStringList row;
    // Only the first card is read.
    if (!reader.next(row)) return contact;
    const auto cell = [&](const QString& column) {
      const qsizetype i = columns.indexOf(column);
      // Guards against a row shorter than the column list.
      return i >= 0 && i < row.size() ? row[i].trimmed() : QString();
    };
    contact.name = cell(u"Anzeigename"_s);
    if (contact.name.isEmpty()) contact.name = joinedName(cell(u"Vorname"_s), cell(u"Name"_s));
    for (qsizetype i = 0; i < columns.size(); ++i) {
      // Addresses are taken from every column named "E-Mail" or starting with "E-Mail ", in column
      // order.
      if (columns[i] != u"E-Mail"_s && !columns[i].startsWith(u"E-Mail "_s)) continue;
      if (const QString address = cell(columns[i]); !address.isEmpty()) contact.addresses << address;
    }
  } catch (const Error&) {
    // A reader error discards a name that was already read.
    return {};
  }
  return contact;
}

}  // namespace kalmora::addressbook
