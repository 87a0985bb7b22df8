#pragma once

#include <QByteArray>
#include <QList>
#include <QStringEncoder>
#include <QVariant>
#include <memory>
#include <optional>
#include <vector>

#include "core/tablestore/Table.h"

namespace kalmora::tablestore {

namespace detail {
class Statement;
}

// Writes many records into an open table at once (an import of a million rows): the values go
// straight into the table's statements, past the cursor, the record hooks and the view, in
// transactions of `batchRows` records with a larger page cache while it lasts. The view is read
// anew when the writer finishes. Whatever was written stays, also when the writer ends by an
// error: it commits in its destructor.
class BulkWriter {
 public:
  explicit BulkWriter(Table& table, int batchRows = 100000);
  ~BulkWriter();
  BulkWriter(const BulkWriter&) = delete;
  BulkWriter& operator=(const BulkWriter&) = delete;

  // A new record from values in field order (null for empty; the auto-increment field's value
  // is ignored). A text longer than its field raises kFieldTooLong, as post() does, and writes
  // nothing.
  void append(const std::vector<QVariant>& values);

  // The first record (in record order) whose field holds exactly the text, letter case
  // included; nullopt when there is none.
  std::optional<qint64> findExact(int field, const QString& text);
  // Writes the values of the fields listed in `fields` (indexes in field order) into a record.
  void update(qint64 rowId, const std::vector<QVariant>& values, const QList<int>& fields);

  // Commits, restores the page cache and reads the view anew, staying on the current record.
  void finish();

 private:
  void bindValue(detail::Statement& statement, int parameter, const QVariant& value);
  void counted();
  void begin();
  void commit();

  Table& table_;
  int batchRows_;
  int pendingRows_ = 0;
  bool inTransaction_ = false;
  bool finished_ = false;
  QList<int> updateFields_;
  std::unique_ptr<detail::Statement> update_;
  std::unique_ptr<detail::Statement> find_;
  int findField_ = -1;
  QStringEncoder utf8_{QStringEncoder::Utf8, QStringEncoder::Flag::Stateless};
  std::vector<QByteArray> texts_;  // a buffer per statement parameter
};

}  // namespace kalmora::tablestore
