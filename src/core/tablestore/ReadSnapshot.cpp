/*
 * Wraps the table connection's read-snapshot calls. The constructor requires an active table and
 * begins a snapshot. keepFresh renews it when it is missing, ended elsewhere or too old.
 */
#include "core/tablestore/ReadSnapshot.h"

#include "core/tablestore/TableImpl.h"

namespace kalmora::tablestore {

ReadSnapshot::ReadSnapshot(Table& table) : table_(table) {
  table.d_->requireActive();
  begin();
}

ReadSnapshot::~ReadSnapshot() { release(); }

void ReadSnapshot::begin() {
  // begun_ records whether a snapshot really started; release ends only one that did.
  begun_ = table_.d_->connection->beginReadSnapshot();
  age_.start();
}

void ReadSnapshot::keepFresh() {
  const detail::Connection* connection = table_.d_->connection.get();
  if (!connection) return;
  if (begun_ && connection->inReadSnapshot() && !age_.hasExpired(kMaxAgeMs)) return;
  release();
  begin();
}

void ReadSnapshot::release() {
  // The table may have been closed meanwhile; its connection went with it.
  if (begun_ && table_.d_->connection) table_.d_->connection->endReadSnapshot();
  begun_ = false;
}

}  // namespace kalmora::tablestore
