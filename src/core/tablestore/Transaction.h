#pragma once

#include "core/tablestore/Table.h"

namespace kalmora::tablestore {

// Groups the posts of a bulk operation on an open table into one transaction (a million
// appends take seconds instead of hours of separate syncs). Rolls back unless committed, and
// then reads the view anew. While it is open the posts inside it are durable only after commit().
class Transaction {
 public:
  explicit Transaction(Table& table);
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;

  void commit();

 private:
  Table& table_;
  bool open_ = true;
};

}  // namespace kalmora::tablestore
