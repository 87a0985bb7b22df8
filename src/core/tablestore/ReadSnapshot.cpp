#include "tablestore/ReadSnapshot.h"

#include "tablestore/TableImpl.h"

namespace kalmora::tablestore {

ReadSnapshot::ReadSnapshot(Table& table) : table_(table) {
  table.d_->requireActive();
  begun_ = table.d_->connection->beginReadSnapshot();
}

ReadSnapshot::~ReadSnapshot() {
  // The table may have been closed meanwhile; its connection went with it.
  if (begun_ && table_.d_->connection) table_.d_->connection->endReadSnapshot();
}

}  // namespace kalmora::tablestore
