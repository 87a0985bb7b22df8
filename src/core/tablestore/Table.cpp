// Table: location, definitions, opening, the view with its sort order and filter, attached views.
// The cursor, editing and fields are in TableCursor.cpp.
#include "core/tablestore/Table.h"

#include <QFileInfo>
#include <algorithm>

#include "core/platform/errors.h"
#include "core/tablestore/FilterSql.h"
#include "core/tablestore/TableErrors.h"
#include "core/tablestore/TableImpl.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora::tablestore {

using detail::quoteName;
using detail::Statement;

// Raises kNotActive with the table's name; checks that need an open table call this first.
void Table::Impl::requireActive() const {
  if (state == TableState::Inactive) {
    throw TableError(kNotActive, u"Die Tabelle \"%1\" ist nicht geöffnet."_s.arg(name));
  }
}

// While disableControls is in force, no change is reported; enableControls makes up for the missed
// changes with a single Reset.
void Table::Impl::notify(ViewChange::Kind kind, int row) const {
  if (disableCount > 0) return;
  const ViewChange change{kind, row};
  for (const auto& [id, observer] : observers) observer(change);
}

// With useIndexName set, the fields come from the index of that name. An empty name matches only a
// primary index whose own name is empty. With no match the list is empty, which orderBy treats as
// rowid order.
QString Table::Impl::sortFieldList() const {
  if (!useIndexName) return indexFieldNames;
  for (const IndexDef& index : schema.indexes) {
    if (index.name.compare(indexName, Qt::CaseInsensitive) == 0 && (index.primary || !indexName.isEmpty())) {
      return index.fields;
    }
  }
  return {};
}

// rowid is appended as the last key, so records with equal sort values keep one fixed order:
// fields Name and Ort give "Name", "Ort", rowid. A list that holds only the AutoInc field is
// treated as rowid order itself.
QString Table::Impl::orderBy(bool& rowIdOrder) const {
  const QList<int> columns = schema.resolveFieldList(sortFieldList());
  rowIdOrder = columns.isEmpty() || (columns.size() == 1 && columns.front() == autoIncField);
  if (rowIdOrder) return u"rowid"_s;
  QStringList names;
  for (int column : columns) names.append(quoteName(schema.fields[column].name));
  return names.join(u", "_s) + u", rowid"_s;
}

// Reads the whole view in one query: every matching rowid in sort order, with the filter's
// parameters bound from 1 in the order translateFilter returned them.
std::vector<qint64> Table::Impl::readView() const {
  bool rowIdOrder = true;
  const QString order = orderBy(rowIdOrder);
  FilterSql where;
  if (filtered) where = translateFilter(filter, schema.fields);
  QString sql = u"SELECT rowid FROM records"_s;
  if (!where.where.isEmpty()) sql += u" WHERE "_s + where.where;
  sql += u" ORDER BY "_s + order;
  Statement statement(*connection, sql);
  for (int i = 0; i < where.parameters.size(); ++i) statement.bind(i + 1, where.parameters[i]);
  std::vector<qint64> rows;
  while (statement.step()) rows.push_back(statement.integer(0));
  // shrink_to_fit drops the slack left by push_back growth; viewMemoryBytes reports capacity, not
  // size.
  rows.shrink_to_fit();
  return rows;
}

void Table::Impl::startView() {
  bool rowIdOrder = true;
  orderBy(rowIdOrder);
  // Only an unfiltered view of the whole table in rowid order is read lazily. A sort order, an
  // active non-empty filter or a fixed row list needs the full list at once.
  const bool lazy = rowIdOrder && !fixedRows && (!filtered || filter.isEmpty());
  if (!lazy) {
    std::vector<qint64> rows = readView();
    view = std::move(rows);
    pending = false;
    viewInRowIdOrder = rowIdOrder;
    return;
  }
  // The lazy view learns its length from count(*) without reading every rowid.
  Statement countRows(*connection, u"SELECT count(*) FROM records"_s);
  countRows.step();
  totalRows = int(countRows.integer(0));
  view.clear();
  view.shrink_to_fit();
  pending = true;
  viewInRowIdOrder = true;
  // Loads the first batch, so the first record can be shown.
  ensure(0);
}

// Fetches rowids in ascending batches, each starting after the last one held, until position is
// covered or the table ends.
void Table::Impl::ensure(int position) const {
  if (!pending || position < int(view.size())) return;
  // The batch size is the largest of what position needs, the current size and 4096, so the view
  // at least doubles each time. For example, with 4096 rowids held and position 10000, it asks for
  // 10000 + 1 - 4096 = 5905 rows.
  const qint64 wanted = std::max<qint64>({qint64(position) + 1 - qint64(view.size()), qint64(view.size()), 4096});
  Statement rows(*connection, u"SELECT rowid FROM records WHERE rowid > ? ORDER BY rowid LIMIT ?"_s);
  // The first batch starts below every possible rowid; later batches continue after the last rowid
  // held.
  rows.bind(1, view.empty() ? std::numeric_limits<qint64>::min() : view.back());
  rows.bind(2, wanted);
  qint64 read = 0;
  while (rows.step()) {
    view.push_back(rows.integer(0));
    ++read;
  }
  // A short batch means the table has no more rows, so the view is complete and lazy loading ends.
  if (read < wanted) {
    pending = false;
    view.shrink_to_fit();
    return;
  }
  // A full batch already reaches position, because wanted covers it. This call therefore only
  // confirms that and returns.
  ensure(position);
}

// Converts one column to the QVariant type of its field: Boolean as bool from any nonzero integer,
// AutoInc and Integer as qint64, String and Memo as QString, and NULL as a null QVariant.
QVariant Table::Impl::columnValue(const Statement& statement, int column, FieldType type) const {
  if (statement.isNull(column)) return {};
  switch (type) {
    case FieldType::Boolean:
      return statement.integer(column) != 0;
    case FieldType::AutoInc:
    case FieldType::Integer:
      return QVariant::fromValue(statement.integer(column));
    case FieldType::String:
    case FieldType::Memo:
      return statement.text(column);
  }
  // Reached only for a type outside the cases listed above.
  return {};
}

// Only String fields have a limit, and a null value is never checked. Length counts QString
// characters, so with size 10 a 12-character value raises kFieldTooLong.
void Table::Impl::checkLengths(const std::vector<QVariant>& values) const {
  for (int i = 0; i < schema.fields.size() && i < int(values.size()); ++i) {
    const FieldDef& field = schema.fields[i];
    if (field.type != FieldType::String || values[i].isNull()) continue;
    const qsizetype length = values[i].toString().size();
    if (length > field.size) {
      throw TableError(kFieldTooLong,
                       u"Der Wert im Feld \"%1\" ist %2 Zeichen lang; das Feld fasst höchstens %3 Zeichen."_s.arg(
                           field.name, QString::number(length), QString::number(field.size)));
    }
  }
}

void Table::Impl::loadRow(qint64 rowId, std::vector<QVariant>& values) const {
  // The buffer first gets one null per field, so a rowid that no longer exists loads as an
  // all-null record.
  values.assign(schema.fields.size(), QVariant());
  selectRow->bind(1, rowId);
  if (selectRow->step()) {
    for (int i = 0; i < schema.fields.size(); ++i) values[i] = columnValue(*selectRow, i, schema.fields[i].type);
  }
  // The reset frees selectRow for its next rowid and leaves no statement running, which the read
  // snapshot relies on.
  selectRow->reset();
}

void Table::Impl::loadCurrent() {
  // Outside the view, as at position -1 in an empty table, the buffer is all nulls.
  if (position < 0 || position >= count()) {
    buffer.assign(schema.fields.size(), QVariant());
    return;
  }
  loadRow(rowAt(position), buffer);
}

// Builds the four statements reused for every record. selectRow lists every field in schema order,
// so column i is field i; insert and update leave out the AutoInc field.
void Table::Impl::prepareStatements() {
  QStringList all;
  QStringList stored;
  QStringList placeholders;
  QStringList assignments;
  for (const FieldDef& field : schema.fields) {
    all.append(quoteName(field.name));
    if (field.type == FieldType::AutoInc) continue;
    stored.append(quoteName(field.name));
    placeholders.append(u"?"_s);
    assignments.append(quoteName(field.name) + u" = ?"_s);
  }
  selectRow =
      std::make_unique<Statement>(*connection, u"SELECT %1 FROM records WHERE rowid = ?"_s.arg(all.join(u", "_s)));
  // A table whose only field is AutoInc has no column to insert, so DEFAULT VALUES is used.
  insertRow = std::make_unique<Statement>(*connection, stored.isEmpty()
                                                           ? u"INSERT INTO records DEFAULT VALUES"_s
                                                           : u"INSERT INTO records (%1) VALUES (%2)"_s.arg(
                                                                 stored.join(u", "_s), placeholders.join(u", "_s)));
  // SET needs at least one assignment; rowid = rowid changes nothing.
  updateRow = std::make_unique<Statement>(
      *connection, stored.isEmpty() ? u"UPDATE records SET rowid = rowid WHERE rowid = ?"_s
                                    : u"UPDATE records SET %1 WHERE rowid = ?"_s.arg(assignments.join(u", "_s)));
  deleteRow = std::make_unique<Statement>(*connection, u"DELETE FROM records WHERE rowid = ?"_s);
}

Table::Table() : d_(std::make_unique<Impl>()) {}

// close may raise, but a destructor must not, so any error is dropped.
Table::~Table() {
  try {
    close();
  } catch (...) {
  }
}

void Table::setFolder(const QString& folder) { d_->folder = folder; }

void Table::setTableName(const QString& name) { splitTableName(name, d_->folder, d_->name); }

QString Table::folder() const { return d_->folder; }

QString Table::tableName() const { return d_->name; }

QString Table::filePath() const { return tableFilePath(d_->folder, d_->name); }

QList<FieldDef>& Table::fieldDefs() { return d_->fieldDefs; }

QList<IndexDef>& Table::indexDefs() { return d_->indexDefs; }

bool Table::exists() const { return QFileInfo(filePath()).isFile(); }

void Table::createTable(const QString& description) {
  const QString path = filePath();
  const QFileInfo info(path);
  // An existing empty file is accepted as the place to create the table; only a non-empty file
  // counts as an existing table.
  if (info.exists() && info.size() > 0) {
    throw TableError(kTableExists, u"Die Tabelle \"%1\" existiert bereits."_s.arg(path));
  }
  const detail::TableSchema definition{d_->fieldDefs, d_->indexDefs, description};
  // The definitions are checked before any file is touched.
  detail::checkSchema(definition);
  const bool existed = info.exists();
  try {
    detail::Connection connection(path, true);
    // BEGIN IMMEDIATE takes the write lock at once, and the schema appears only as a whole at
    // COMMIT.
    connection.exec(u"BEGIN IMMEDIATE"_s);
    detail::createSchema(connection, u"main"_s, definition);
    connection.exec(u"COMMIT"_s);
  } catch (...) {
    // Only a file that this call made is removed, together with its companions; a pre-existing
    // empty file is left in place.
    if (!existed) detail::removeTableFile(path);
    throw;
  }
}

// An inactive table reads its description from the file through a connection that lives only for
// this call; a missing file raises kNoSuchTable.
QString Table::description() const {
  if (active()) return d_->schema.description;
  const detail::Connection connection(filePath(), false);
  return detail::readSchema(connection, u"main"_s).description;
}

QList<IndexDef> Table::indexes() const {
  if (active()) return d_->schema.indexes;
  // Before the file exists, the definitions set for createTable are returned.
  if (!exists()) return d_->indexDefs;
  const detail::Connection connection(filePath(), false);
  return detail::readSchema(connection, u"main"_s).indexes;
}

void Table::open() { openImpl(nullptr); }

// When fixedRows is given, it is moved into the view and fixes the record set; rebuild then only
// drops rows that no longer exist.
void Table::openImpl(std::vector<qint64>* fixedRows) {
  if (active()) return;
  Impl& d = *d_;
  try {
    d.connection = std::make_unique<detail::Connection>(filePath(), false);
    d.schema = detail::readSchema(*d.connection, u"main"_s);
    d.fieldDefs = d.schema.fields;
    d.indexDefs = d.schema.indexes;
    d.autoIncField = d.schema.autoIncField();
    d.prepareStatements();
    d.fixedRows = fixedRows != nullptr;
    if (d.fixedRows) {
      d.view = std::move(*fixedRows);
      d.pending = false;
      d.viewInRowIdOrder = false;
    } else {
      d.startView();
    }
  } catch (...) {
    // The statements hold a reference to the connection, so they are released before it.
    d.selectRow.reset();
    d.insertRow.reset();
    d.updateRow.reset();
    d.deleteRow.reset();
    d.connection.reset();
    d.view.clear();
    throw;
  }
  d.state = TableState::Browse;
  // An empty view sits at position -1 with both bof and eof set.
  d.position = d.count() == 0 ? -1 : 0;
  d.bof = true;
  d.eof = d.count() == 0;
  d.modified = false;
  d.loadCurrent();
  d.notify(ViewChange::Kind::Reset, -1);
  // afterOpen runs before afterScroll, and both run after the Reset notice.
  if (afterOpen) afterOpen(*this);
  if (afterScroll) afterScroll(*this);
}

void Table::close() {
  Impl& d = *d_;
  if (d.state == TableState::Inactive) return;
  // The order matches openImpl's failure path: statements first, then the connection.
  d.selectRow.reset();
  d.insertRow.reset();
  d.updateRow.reset();
  d.deleteRow.reset();
  d.connection.reset();
  d.view.clear();
  // shrink_to_fit releases the view's memory, which clear alone keeps.
  d.view.shrink_to_fit();
  d.pending = false;
  d.buffer.clear();
  d.position = -1;
  d.bof = d.eof = true;
  d.fixedRows = false;
  d.state = TableState::Inactive;
  d.notify(ViewChange::Kind::Reset, -1);
}

bool Table::active() const { return d_->state != TableState::Inactive; }

TableState Table::state() const { return d_->state; }

int Table::recordCount() const {
  d_->requireActive();
  return d_->count();
}

int Table::recordNumber() const {
  d_->requireActive();
  // The number is 1-based and is 0 when the view is empty.
  return d_->position + 1;
}

// Counts capacity rather than size, so it reports the memory the view actually holds.
std::size_t Table::viewMemoryBytes() const { return d_->view.capacity() * sizeof(qint64); }

// --- Sort order and filter.

void Table::rebuild(bool stayOnRecord) {
  Impl& d = *d_;
  checkBrowseMode();
  const int oldPosition = d.position;
  // The rowid of the current record, or -1 when there is none, is what stayOnRecord looks for
  // afterwards.
  const qint64 current = d.position >= 0 && d.position < d.count() ? d.rowAt(d.position) : -1;
  if (d.fixedRows) {
    std::vector<qint64> rows;
    // A fixed view keeps its order and only loses rows deleted since it was made.
    Statement exists(*d.connection, u"SELECT 1 FROM records WHERE rowid = ?"_s);
    for (qint64 row : d.view) {
      exists.bind(1, row);
      if (exists.step()) rows.push_back(row);
      exists.reset();
    }
    d.view = std::move(rows);
  } else {
    d.startView();
  }
  int position = d.count() == 0 ? -1 : 0;
  if (stayOnRecord && current >= 0) {
    int found = -1;
    // A rowid-ordered view is sorted ascending, so a binary search finds the record. A lazy view
    // is first loaded up to the old position, and further through loadAll only if the record lies
    // past the last rowid read.
    if (d.viewInRowIdOrder) {
      d.ensure(std::max(oldPosition, 0));
      if (d.pending && !d.view.empty() && current > d.view.back()) d.loadAll();
      const auto it = std::lower_bound(d.view.begin(), d.view.end(), current);
      if (it != d.view.end() && *it == current) found = int(it - d.view.begin());
    } else {
      // Any other order needs a linear search.
      const auto it = std::find(d.view.begin(), d.view.end(), current);
      if (it != d.view.end()) found = int(it - d.view.begin());
    }
    // If the record is gone, the old position is kept, clamped to the last record. Old position 7
    // in a view of 5 gives 4, and an empty view gives -1.
    position = found >= 0 ? found : std::min(oldPosition, d.count() - 1);
  }
  d.position = position;
  d.bof = position <= 0;
  d.eof = d.count() == 0;
  d.loadCurrent();
  d.notify(ViewChange::Kind::Reset, -1);
  if (afterScroll) afterScroll(*this);
}

// change only sets the sort fields, and on an inactive table nothing else happens. If rebuild
// fails, the three saved settings are restored, so the settings match the view again.
void Table::changeSortOrder(const std::function<void()>& change) {
  Impl& d = *d_;
  // A sort order the engine refuses leaves the view as it was.
  const bool oldUse = d.useIndexName;
  const QString oldName = d.indexName;
  const QString oldList = d.indexFieldNames;
  change();
  if (!active()) return;
  try {
    rebuild(true);
  } catch (...) {
    d.useIndexName = oldUse;
    d.indexName = oldName;
    d.indexFieldNames = oldList;
    throw;
  }
}

void Table::setIndexName(const QString& name) {
  Impl& d = *d_;
  // A name is checked against the open schema or, before opening, against the index definitions
  // already set. With neither there is nothing to check against, and an empty name is always
  // accepted.
  if (active() || !d.indexDefs.isEmpty()) {
    const QList<IndexDef>& list = active() ? d.schema.indexes : d.indexDefs;
    const bool found = std::any_of(list.begin(), list.end(), [&](const IndexDef& index) {
      return name.isEmpty() ? index.primary : index.name.compare(name, Qt::CaseInsensitive) == 0;
    });
    if (!found && !name.isEmpty()) throw TableError(kIndexNotFound, u"Index \"%1\" nicht gefunden."_s.arg(name));
  }
  // The order the view has already (a group is opened in the primary order, then its first
  // index, usually the primary one, is made the active one): reading the view again would
  // double the open of a large group.
  const auto isPrimary = [&](const QString& indexName) {
    return indexName.isEmpty() ||
           std::any_of(d.schema.indexes.begin(), d.schema.indexes.end(), [&](const IndexDef& index) {
             return index.primary && index.name.compare(indexName, Qt::CaseInsensitive) == 0;
           });
  };
  // Switching between names of the primary order only stores the new name, because the view
  // already has that order.
  if (active() && d.useIndexName && isPrimary(d.indexName) && isPrimary(name)) {
    d.indexName = name;
    return;
  }
  changeSortOrder([&] {
    d.useIndexName = true;
    d.indexName = name;
  });
}

void Table::setIndexFieldNames(const QString& fieldList) {
  Impl& d = *d_;
  // The result is dropped; the call comes before any setting changes.
  if (active()) d.schema.resolveFieldList(fieldList);
  changeSortOrder([&] {
    d.useIndexName = false;
    d.indexFieldNames = fieldList;
  });
}

QString Table::indexName() const { return d_->useIndexName ? d_->indexName : QString(); }

QString Table::indexFieldNames() const { return d_->sortFieldList(); }

void Table::setFilter(const QString& text) {
  Impl& d = *d_;
  // Parsing, and translating against the fields when the table is open, happen before the filter
  // is stored, so a failing text changes nothing.
  filterbuilder::FilterExpression parsed = parseFilter(text);
  if (active()) translateFilter(parsed, d.schema.fields);
  // After the swap, parsed holds the old filter, ready to be put back if rebuild fails.
  std::swap(d.filter, parsed);
  const QString oldText = d.filterText;
  d.filterText = text;
  // A filter that is set but not switched on is only stored; setFiltered applies it later.
  if (!active() || !d.filtered) return;
  try {
    rebuild(false);
  } catch (...) {
    std::swap(d.filter, parsed);
    d.filterText = oldText;
    throw;
  }
}

QString Table::filter() const { return d_->filterText; }

void Table::setFiltered(bool on) {
  Impl& d = *d_;
  if (d.filtered == on) return;
  d.filtered = on;
  if (!active()) return;
  try {
    rebuild(false);
  } catch (...) {
    d.filtered = !on;
    throw;
  }
}

bool Table::filtered() const { return d_->filtered; }

void Table::refresh() {
  d_->requireActive();
  // Re-reads the view and keeps the current record when it still exists.
  rebuild(true);
}

// --- Attached views.

int Table::attachView(ViewObserver observer) {
  // Ids only grow, so an id that has been detached is never handed out again.
  const int id = d_->nextObserverId++;
  d_->observers.emplace(id, std::move(observer));
  return id;
}

void Table::detachView(int id) { d_->observers.erase(id); }

void Table::disableControls() { ++d_->disableCount; }

void Table::enableControls() {
  if (d_->disableCount == 0) return;
  // The count nests: only the call that brings it back to 0 sends a Reset, and a call at 0 is
  // ignored.
  if (--d_->disableCount == 0) d_->notify(ViewChange::Kind::Reset, -1);
}

bool Table::controlsDisabled() const { return d_->disableCount > 0; }

}  // namespace kalmora::tablestore
