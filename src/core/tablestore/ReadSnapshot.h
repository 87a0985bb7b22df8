#pragma once

#include <QElapsedTimer>

#include "core/tablestore/Table.h"

namespace kalmora::tablestore {

// Keeps one read transaction open on an open table while a long run of reads goes through it
// record by record (a send command over a whole group), instead of one per record. Writes end
// it before they run and commit as without it; a table already inside a transaction, or one
// without a WAL journal, is left as it is. The reads see the table as it was when the snapshot
// was taken, so a long run takes it anew now and then.
class ReadSnapshot {
 public:
  static constexpr int kMaxAgeMs = 1000;

  explicit ReadSnapshot(Table& table);
  ~ReadSnapshot();
  ReadSnapshot(const ReadSnapshot&) = delete;
  ReadSnapshot& operator=(const ReadSnapshot&) = delete;

  // Before the next read: a snapshot older than kMaxAgeMs, released or ended by a write is taken
  // anew, so the reads never lag far behind the file and checkpoints of the WAL can pass.
  void keepFresh();
  // Ends it until the next keepFresh(), before a long wait without reads.
  void release();

 private:
  void begin();

  Table& table_;
  bool begun_ = false;
  QElapsedTimer age_;
};

}  // namespace kalmora::tablestore
