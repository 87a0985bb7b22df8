#pragma once

#include <memory>

#include "core/importers/RowSource.h"

namespace kalmora::tablestore {
class Table;
class ReadSnapshot;
}  // namespace kalmora::tablestore

namespace kalmora::importing {

// Another group file of the program as a source: its field names are the columns, its records
// in record order the rows, each value as text (Boolean "Wahr" / "Falsch", integers in decimal,
// empty for null). The source row is the record number. The file is only read.
class GroupRowSource final : public importers::RowSource {
 public:
  explicit GroupRowSource(const QString& path);
  ~GroupRowSource() override;

  QStringList columnNames() const override { return columnNames_; }
  bool next(QStringList& row) override;
  qint64 sourceRow() const override { return sourceRow_; }

 private:
  std::unique_ptr<tablestore::Table> table_;
  std::unique_ptr<tablestore::ReadSnapshot> snapshot_;
  QStringList columnNames_;
  qint64 sourceRow_ = 0;
};

}  // namespace kalmora::importing
