#pragma once

// The state behind a Table (internal to src/core/tablestore/).

#include <map>
#include <memory>
#include <vector>

#include "filterbuilder/FilterExpression.h"
#include "tablestore/Sqlite.h"
#include "tablestore/Table.h"
#include "tablestore/TableSchema.h"

namespace kalmora::tablestore {

struct Table::Impl {
  QString folder;
  QString name;
  QList<FieldDef> fieldDefs;
  QList<IndexDef> indexDefs;

  std::unique_ptr<detail::Connection> connection;
  detail::TableSchema schema;
  std::unique_ptr<detail::Statement> selectRow;
  std::unique_ptr<detail::Statement> insertRow;
  std::unique_ptr<detail::Statement> updateRow;
  std::unique_ptr<detail::Statement> deleteRow;
  int autoIncField = -1;

  // The view and the cursor.
  std::vector<qint64> view;
  bool fixedRows = false;  // a query's result: the rows stay as given
  int position = -1;
  bool bof = true;
  bool eof = true;
  TableState state = TableState::Inactive;
  std::vector<QVariant> buffer;
  bool modified = false;
  int insertPosition = -1;
  bool viewInRowIdOrder = true;

  // Sort and filter.
  bool useIndexName = false;
  QString indexName;
  QString indexFieldNames;
  QString filterText;
  filterbuilder::FilterExpression filter;
  bool filtered = false;

  // Attached views.
  std::map<int, ViewObserver> observers;
  int nextObserverId = 1;
  int disableCount = 0;

  void requireActive() const;
  void notify(ViewChange::Kind kind, int row) const;
  QString sortFieldList() const;
  // The view's SQL order: "rowid" or the sort fields followed by rowid.
  QString orderBy(bool& rowIdOrder) const;
  std::vector<qint64> readView() const;
  void loadRow(qint64 rowId, std::vector<QVariant>& values) const;
  void loadCurrent();
  void prepareStatements();
  QVariant columnValue(const detail::Statement& statement, int column, FieldType type) const;
};

}  // namespace kalmora::tablestore
