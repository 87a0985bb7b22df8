/*
 * Reads another group file as rows: it opens the file as a Table, takes the field names as
 * columns, and walks the records with next(). sourceRow_ doubles as a marker. While it is 0, the
 * next call reads the record the table stands on after open(); later calls advance first.
 */
#include "core/importing/GroupRowSource.h"

#include <QFileInfo>

#include "core/tablestore/ReadSnapshot.h"
#include "core/tablestore/Table.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora::importing {

GroupRowSource::GroupRowSource(const QString& path) : table_(std::make_unique<tablestore::Table>()) {
  // The file is checked first, so a missing file gives this message instead of whatever the table
  // would report.
  if (!QFileInfo(path).isFile()) throw FileError(u"Die Datei \"%1\" wurde nicht gefunden."_s.arg(path));
  table_->setTableName(QFileInfo(path).absoluteFilePath());
  table_->open();
  for (const tablestore::FieldInfo& field : table_->fields()) columnNames_.append(field.name);
  snapshot_ = std::make_unique<tablestore::ReadSnapshot>(*table_);
}

GroupRowSource::~GroupRowSource() = default;

bool GroupRowSource::next(QStringList& row) {
  if (sourceRow_ > 0) table_->next();
  if (table_->eof()) return false;
  snapshot_->keepFresh();
  // The row always has one entry per field.
  row.resize(columnNames_.size());
  for (int i = 0; i < columnNames_.size(); ++i) row[i] = table_->field(i).asString();
  sourceRow_ = table_->recordNumber();
  return true;
}

}  // namespace kalmora::importing
