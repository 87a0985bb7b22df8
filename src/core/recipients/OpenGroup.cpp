/*
 * Opens a group's table file for the main window: the table is pointed at the absolute path,
 * opened on no index, given its first index and the sibling insert lock. A table error with a
 * repair code leads to one repair and a second open.
 */
#include "core/recipients/OpenGroup.h"

#include <QFileInfo>

#include "core/platform/errors.h"
#include "core/recipients/RecipientHooks.h"
#include "core/tablestore/Repair.h"
#include "core/tablestore/Table.h"
#include "core/tablestore/TableErrors.h"

namespace kalmora::recipients {
namespace {

void openAndLock(tablestore::Table& table, RecipientHooks& hooks) {
  table.setIndexName(QString());
  table.open();
  const auto indexes = table.indexes();
  if (!indexes.isEmpty()) table.setIndexName(indexes.front().name);
  hooks.setSiblingLock(isSiblingTable(table.description()));
}

}  // namespace

void openGroupTable(tablestore::Table& table, RecipientHooks& hooks, const QString& path) {
  table.close();
  table.setTableName(QFileInfo(path).absoluteFilePath());
  try {
    openAndLock(table, hooks);
  } catch (const TableError& e) {
    // The second openAndLock is not guarded, so an error after the repair reaches the caller.
    if (!tablestore::isRepairCode(e.code())) throw;
    table.close();
    tablestore::repairTable(table.filePath());
    openAndLock(table, hooks);
  }
}

}  // namespace kalmora::recipients
