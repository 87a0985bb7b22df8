#pragma once

#include "tablestore/Table.h"

namespace kalmora::tablestore {

// Keeps one read transaction open on an open table while a long run of reads goes through it
// record by record (a send command over a whole group), instead of one per record. Writes end
// it before they run and commit as without it; a table already inside a transaction is left as
// it is. The reads see the table as it was when the first of them ran.
class ReadSnapshot {
 public:
  explicit ReadSnapshot(Table& table);
  ~ReadSnapshot();
  ReadSnapshot(const ReadSnapshot&) = delete;
  ReadSnapshot& operator=(const ReadSnapshot&) = delete;

 private:
  Table& table_;
  bool begun_ = false;
};

}  // namespace kalmora::tablestore
