/*
 * Builds recipient tables on disk for tests and reads them back. makeGroup fills a group from
 * recipients::createGroup within one committed transaction, makeListWithoutLfdNr defines its two
 * fields directly, and groupValues reads through a fresh table.
 */
#include "Groups.h"

#include "core/recipients/GroupSchema.h"
#include "core/tablestore/Table.h"
#include "core/tablestore/Transaction.h"

namespace kalmora::test {

QString makeListWithoutLfdNr(const QString& dir, const QString& name, const QStringList& names) {
  const QString path = dir + u'/' + name + QStringLiteral(".dat");
  tablestore::Table table;
  table.setTableName(path);
  table.fieldDefs() = {{QStringLiteral("EMail"), tablestore::FieldType::String, 60},
                       {QStringLiteral("Name"), tablestore::FieldType::String, 50}};
  table.createTable();
  table.open();
  // Each name gives one posted record, in the order given; an empty list leaves the table empty.
  for (const QString& entry : names) {
    table.append();
    table.field(QStringLiteral("EMail")).setAsString(entry + QStringLiteral("@example.org"));
    table.field(QStringLiteral("Name")).setAsString(entry);
    table.post();
  }
  return path;
}

QString makeGroup(const QString& dir, const QString& name, const QStringList& userFields,
                  const QList<QVariantMap>& records) {
  const QString path = recipients::createGroup(dir, name, userFields);
  tablestore::Table table;
  table.setTableName(path);
  table.open();
  // All appends run inside one transaction, committed only after the last record.
  tablestore::Transaction transaction(table);
  for (const QVariantMap& record : records) {
    table.append();
    for (auto it = record.begin(); it != record.end(); ++it) table.field(it.key()).setValue(it.value());
    table.post();
  }
  transaction.commit();
  return path;
}

QStringList groupValues(const QString& path, const QString& field) {
  tablestore::Table table;
  table.setTableName(path);
  table.open();
  QStringList values;
  // Walks from first until eof, so a group without records yields an empty list.
  for (table.first(); !table.eof(); table.next()) values.append(table.field(field).asString());
  return values;
}

}  // namespace kalmora::test
