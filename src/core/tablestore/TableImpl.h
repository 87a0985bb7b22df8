#pragma once

// The state behind a Table (internal to src/core/tablestore/).

#include <limits>
#include <map>
#include <memory>
#include <vector>

#include "core/filterbuilder/FilterExpression.h"
#include "core/tablestore/Sqlite.h"
#include "core/tablestore/Table.h"
#include "core/tablestore/TableSchema.h"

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

  // The view and the cursor. A view in record order without a filter is read lazily: `view`
  // holds its first rows, `pending` tells that more follow, `totalRows` counts them all, so
  // opening a million records costs a count and the first rows.
  mutable std::vector<qint64> view;
  mutable bool pending = false;
  mutable int totalRows = 0;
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
  // Starts the view anew: read whole, or lazily in record order.
  void startView();
  int count() const { return pending ? totalRows : int(view.size()); }
  // Reads rows of a lazy view until `position` is there (or the view ends).
  void ensure(int position) const;
  void loadAll() const { ensure(std::numeric_limits<int>::max() - 1); }
  // The row id at a position of the view; -1 past its end (rows deleted by another program).
  qint64 rowAt(int position) const {
    ensure(position);
    return position >= 0 && position < int(view.size()) ? view[position] : -1;
  }
  // Refuses a text longer than its String field (kFieldTooLong, naming the field).
  void checkLengths(const std::vector<QVariant>& values) const;
  void loadRow(qint64 rowId, std::vector<QVariant>& values) const;
  void loadCurrent();
  void prepareStatements();
  QVariant columnValue(const detail::Statement& statement, int column, FieldType type) const;
};

}  // namespace kalmora::tablestore
