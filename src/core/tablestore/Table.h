#pragma once

// A table of the engine: one SQLite file per table (TableDefs.h: tableFilePath), opened by a
// Table object that keeps a cursor over its current view.
//
// The view is the table's records under the active filter and sort order, held as an ordered
// list of row ids (8 bytes per record). Moving, the record number, the record count and
// Locate on the auto-increment field work on that list; only the current record is read from
// the file, and an item model reads the rows it shows with rowValues().
//
// Writes are durable at once: every post is its own transaction, and the file runs in WAL mode
// with full synchronisation, so a record that was posted survives a crash. Bulk writers may
// group posts with a Transaction (Transaction.h).
//
// Errors are kalmora::TableError with a code of TableErrors.h. An event handler cancels the
// operation that fired it by raising kalmora::SilentAbort, which then reaches the caller.

#include <QList>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/tablestore/TableDefs.h"

namespace kalmora::tablestore {

class Field;
class Query;

enum class TableState { Inactive, Browse, Edit, Insert };

// What a view attached to the table (a grid's item model) is told.
struct ViewChange {
  enum class Kind {
    Reset,         // the view changed as a whole: open, close, sort, filter, refresh, resume
    CurrentMoved,  // the cursor moved to `row`
    RowChanged,    // the record at `row` was stored or its edit began or ended
    RowInserted,   // a posted new record now stands at `row`
    RowRemoved,    // the record at `row` left the view
  };
  Kind kind = Kind::Reset;
  int row = -1;  // 0-based position in the view; -1 for Reset
};

class Table {
 public:
  using Event = std::function<void(Table&)>;
  using ViewObserver = std::function<void(const ViewChange&)>;

  Table();
  ~Table();
  Table(const Table&) = delete;
  Table& operator=(const Table&) = delete;

  // --- Location. A name that contains a folder is split into folder and name.
  void setFolder(const QString& folder);
  void setTableName(const QString& name);
  QString folder() const;
  QString tableName() const;  // as assigned, with or without ".dat"
  QString filePath() const;   // the file that folder and name address

  // --- Definitions for createTable; open() fills them from the file.
  QList<FieldDef>& fieldDefs();
  QList<IndexDef>& indexDefs();
  // Creates the file from the definitions. Raises kTableExists when a table is there already
  // (an empty file, such as a fresh scratch file, counts as no table).
  void createTable(const QString& description = {});
  bool exists() const;
  // The table description (up to 255 characters), read from the file when closed.
  QString description() const;

  // --- Opening. open() builds the view (all records, or the filter's, in the sort order), goes
  // to the first record and fires afterOpen, then afterScroll.
  void open();
  void close();
  bool active() const;
  TableState state() const;

  // --- The cursor over the view.
  void first();
  void next();
  void prior();
  void last();
  bool eof() const;  // after next() on the last record, after last(), or on an empty view
  bool bof() const;  // after first(), or prior() on the first record
  int recordCount() const;
  int recordNumber() const;  // 1-based; 0 on an empty view
  void setRecordNumber(int number);
  // Moves to the first record of the view whose field equals the value (strings compare under
  // the German collation). False, and the cursor stays, when there is none. On the
  // auto-increment field (LfdNr) and the record order, a binary search of the view.
  bool locate(const QString& fieldName, const QVariant& value);

  // --- Sort order: an index by name ("" is the primary index) or a field list "Name;Ort".
  void setIndexName(const QString& name);
  void setIndexFieldNames(const QString& fieldList);
  QString indexName() const;
  QString indexFieldNames() const;
  // The indexes in their order, the primary one first, each with its field list as text.
  QList<IndexDef> indexes() const;

  // --- Filter text (filterbuilder/FilterExpression.h), case-insensitive. A text that the
  // language refuses raises kBadFilter; filter and view stay as they were.
  void setFilter(const QString& text);
  QString filter() const;
  void setFiltered(bool on);
  bool filtered() const;

  // --- Editing. Moving the cursor while editing posts a modified record and cancels an
  // unmodified one. post() refuses a value longer than its field (kFieldTooLong, naming the
  // field) and keeps the record in editing.
  void insert();  // a new record before the current one
  void append();  // a new record at the end of the view
  void edit();    // on an empty view: insert()
  void post();
  void cancel();
  void remove();   // the current record; kEmptyTable on an empty view
  void refresh();  // reads the view anew, staying on the current record when it is still there
  bool modified() const;

  // --- Fields, by name without regard to case.
  int fieldCount() const;
  QList<FieldInfo> fields() const;
  std::optional<Field> findField(const QString& name);
  Field field(const QString& name);  // raises kFieldNotFound
  Field field(int index);

  // A record of the view without moving the cursor (for item models): its values in field
  // order, null for empty. The record in editing shows its buffered values; the pending record
  // of insert/append joins the view when it is posted.
  QList<QVariant> rowValues(int row) const;

  // --- Events: assign to attach, assign nullptr to detach.
  Event beforeInsert;
  Event beforePost;
  Event onNewRecord;
  Event afterOpen;
  Event afterScroll;

  // --- Attached views. While controls are disabled no view is told anything; the last
  // enableControls() tells every view to reset.
  int attachView(ViewObserver observer);
  void detachView(int id);
  void disableControls();
  void enableControls();
  bool controlsDisabled() const;

  // Bytes held by the view's row-id list (its capacity), for the benchmarks.
  std::size_t viewMemoryBytes() const;

  struct Impl;  // internal: TableImpl.h

 private:
  void changeSortOrder(const std::function<void()>& change);
  friend class BulkWriter;
  friend class Field;
  friend class Query;
  friend class ReadSnapshot;
  friend class Transaction;
  std::unique_ptr<Impl> d_;

  // Opens with a fixed list of rows as the view (a query's live result), or with the view the
  // filter and sort order give.
  void openImpl(std::vector<qint64>* fixedRows);
  // Reads the view anew, keeping the old one when that fails.
  void rebuild(bool stayOnRecord);
  void checkBrowseMode();
};

// A field of the open table, reading and writing the current record.
class Field {
 public:
  const QString& name() const;
  FieldType type() const;
  int size() const;
  int index() const { return index_; }

  bool isNull() const;
  QVariant value() const;
  void setValue(const QVariant& value);
  void clear();

  // Booleans as "Wahr" / "Falsch", integers in decimal, empty for null.
  QString asString() const;
  // Empty text stores null; a Boolean takes "Wahr", "Falsch", "true", "false" (any case).
  void setAsString(const QString& text);
  qint64 asInteger() const;
  void setAsInteger(qint64 value);
  bool asBoolean() const;  // null is false
  void setAsBoolean(bool value);

 private:
  friend class Table;
  Field(Table* table, int index) : table_(table), index_(index) {}
  Table* table_;
  int index_;
};

}  // namespace kalmora::tablestore
