#include "core/tablestore/BulkWriter.h"

#include <sqlite3.h>

#include "core/platform/errors.h"
#include "core/tablestore/TableErrors.h"
#include "core/tablestore/TableImpl.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora::tablestore {

using detail::Statement;

namespace {

// The page cache while the writer runs: the indexes of a large table are written all over, and
// the engine's usual 2 MB make every batch read its index pages anew.
constexpr auto kBulkCache = "PRAGMA cache_size=-16000";
constexpr auto kUsualCache = "PRAGMA cache_size=-2000";

}  // namespace

BulkWriter::BulkWriter(Table& table, int batchRows) : table_(table), batchRows_(std::max(batchRows, 1)) {
  table.d_->requireActive();
  table.checkBrowseMode();
  table.d_->connection->exec(QString::fromLatin1(kBulkCache));
}

BulkWriter::~BulkWriter() {
  if (finished_) return;
  try {
    finish();
  } catch (...) {
  }
}

// Texts are bound as UTF-8 (the file's encoding, so SQLite keeps them as given) from buffers
// that are reused row after row and outlive the statement's step.
void BulkWriter::bindValue(Statement& statement, int parameter, const QVariant& value) {
  if (value.typeId() != QMetaType::QString) {
    statement.bind(parameter, value);
    return;
  }
  const QString& text = *static_cast<const QString*>(value.constData());
  if (std::size_t(parameter) >= texts_.size()) texts_.resize(parameter + 1);
  QByteArray& buffer = texts_[parameter];
  buffer.resize(utf8_.requiredSpace(text.size()));
  const char* end = utf8_.appendToBuffer(buffer.data(), text);
  const int rc = sqlite3_bind_text(statement.handle(), parameter, buffer.constData(), int(end - buffer.constData()),
                                   SQLITE_STATIC);
  if (rc != SQLITE_OK) throw TableError(kIoError, u"Ein Wert konnte nicht gebunden werden (%1)."_s.arg(rc));
}

void BulkWriter::begin() {
  if (inTransaction_) return;
  table_.d_->connection->exec(u"BEGIN IMMEDIATE"_s);
  inTransaction_ = true;
}

void BulkWriter::commit() {
  if (!inTransaction_) return;
  table_.d_->connection->exec(u"COMMIT"_s);
  inTransaction_ = false;
  pendingRows_ = 0;
}

void BulkWriter::counted() {
  if (++pendingRows_ >= batchRows_) commit();
}

void BulkWriter::append(const std::vector<QVariant>& values) {
  table_.d_->checkLengths(values);
  Table::Impl& d = *table_.d_;
  begin();
  Statement& insert = *d.insertRow;
  int parameter = 1;
  for (int i = 0; i < d.schema.fields.size(); ++i) {
    if (i == d.autoIncField) continue;
    if (i < int(values.size())) {
      bindValue(insert, parameter++, values[i]);
    } else {
      insert.bind(parameter++, QVariant());
    }
  }
  insert.execute();
  counted();
}

std::optional<qint64> BulkWriter::findExact(int field, const QString& text) {
  Table::Impl& d = *table_.d_;
  if (!find_ || findField_ != field) {
    // The first comparison finds the candidates through the field's index (German collation,
    // without regard to case), the second keeps the exact ones.
    const QString name = detail::quoteName(d.schema.fields[field].name);
    find_ = std::make_unique<Statement>(
        *d.connection,
        u"SELECT rowid FROM records WHERE %1 = ?1 AND %1 = ?1 COLLATE BINARY ORDER BY rowid LIMIT 1"_s.arg(name));
    findField_ = field;
  }
  find_->bind(1, QVariant(text));
  std::optional<qint64> row;
  try {
    if (find_->step()) row = find_->integer(0);
  } catch (...) {
    find_->reset();
    throw;
  }
  find_->reset();
  return row;
}

void BulkWriter::update(qint64 rowId, const std::vector<QVariant>& values, const QList<int>& fields) {
  table_.d_->checkLengths(values);
  Table::Impl& d = *table_.d_;
  if (!update_ || updateFields_ != fields) {
    QStringList assignments;
    for (int field : fields) assignments.append(detail::quoteName(d.schema.fields[field].name) + u" = ?"_s);
    update_ = std::make_unique<Statement>(*d.connection,
                                          u"UPDATE records SET %1 WHERE rowid = ?"_s.arg(assignments.join(u", "_s)));
    updateFields_ = fields;
  }
  begin();
  int parameter = 1;
  for (int field : fields) bindValue(*update_, parameter++, field < int(values.size()) ? values[field] : QVariant());
  update_->bind(parameter, rowId);
  update_->execute();
  counted();
}

void BulkWriter::finish() {
  finished_ = true;
  Table::Impl& d = *table_.d_;
  update_.reset();
  find_.reset();
  commit();
  d.connection->exec(QString::fromLatin1(kUsualCache));
  table_.refresh();
}

}  // namespace kalmora::tablestore
