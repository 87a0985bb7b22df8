/*
 * Begins an immediate SQLite transaction on an active table. Without commit(), the destructor
 * cancels the edit, rolls back and refreshes the view, swallowing any error.
 */
#include "core/tablestore/Transaction.h"

#include "core/tablestore/TableImpl.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora::tablestore {

Transaction::Transaction(Table& table) : table_(table) {
  table.d_->requireActive();
  table.d_->connection->exec(u"BEGIN IMMEDIATE"_s);
}

Transaction::~Transaction() {
  if (!open_) return;
  try {
    table_.cancel();
    table_.d_->connection->exec(u"ROLLBACK"_s);
    table_.refresh();
  } catch (...) {
  }
}

void Transaction::commit() {
  // If COMMIT throws, open_ stays true, so the destructor still rolls back.
  table_.d_->connection->exec(u"COMMIT"_s);
  open_ = false;
}

}  // namespace kalmora::tablestore
