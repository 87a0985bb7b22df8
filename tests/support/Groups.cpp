#include "Groups.h"

#include "core/recipients/GroupSchema.h"
#include "core/tablestore/Table.h"
#include "core/tablestore/Transaction.h"

namespace kalmora::test {

QString makeGroup(const QString& dir, const QString& name, const QStringList& userFields,
                  const QList<QVariantMap>& records) {
  const QString path = recipients::createGroup(dir, name, userFields);
  tablestore::Table table;
  table.setTableName(path);
  table.open();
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
  for (table.first(); !table.eof(); table.next()) values.append(table.field(field).asString());
  return values;
}

}  // namespace kalmora::test
