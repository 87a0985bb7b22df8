// Table: the cursor over the view, editing and the fields.
#include <sqlite3.h>

#include <algorithm>
#include <unordered_set>

#include "core/platform/errors.h"
#include "core/tablestore/Table.h"
#include "core/tablestore/TableErrors.h"
#include "core/tablestore/TableImpl.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora::tablestore {

using detail::quoteName;
using detail::Statement;

// Called first by every cursor move and by insert and append, so leaving a record never silently
// drops input. A modified record is posted, and a raise from post (for example kFieldTooLong)
// stops the move. An untouched one is cancelled. In Browse state it does nothing.
void Table::checkBrowseMode() {
  if (d_->state != TableState::Edit && d_->state != TableState::Insert) return;
  if (d_->modified)
    post();
  else
    cancel();
}

namespace {

// Shared by every cursor move. It sets the position (-1 on an empty view), reads that record
// through loadCurrent and tells the views. bof, eof and afterScroll are left to each caller,
// because they differ per move.
void moveTo(Table::Impl& d, int position) {
  d.position = position;
  d.loadCurrent();
  d.notify(ViewChange::Kind::CurrentMoved, position);
}

}  // namespace

void Table::first() {
  d_->requireActive();
  checkBrowseMode();
  Impl& d = *d_;
  // On an empty view the position becomes -1 and both bof and eof end up true.
  moveTo(d, d.count() == 0 ? -1 : 0);
  d.bof = true;
  d.eof = d.count() == 0;
  if (afterScroll) afterScroll(*this);
}

void Table::next() {
  d_->requireActive();
  checkBrowseMode();
  Impl& d = *d_;
  // On the last record, or on an empty view (position -1, count 0), next() only sets eof. The
  // cursor stays and afterScroll does not fire.
  if (d.position + 1 >= d.count()) {
    d.eof = true;
    return;
  }
  moveTo(d, d.position + 1);
  d.bof = d.eof = false;
  if (afterScroll) afterScroll(*this);
}

void Table::prior() {
  d_->requireActive();
  checkBrowseMode();
  Impl& d = *d_;
  // On the first record, or with position -1 on an empty view, prior() only sets bof, without a
  // move or an event.
  if (d.position <= 0) {
    d.bof = true;
    return;
  }
  moveTo(d, d.position - 1);
  d.bof = d.eof = false;
  if (afterScroll) afterScroll(*this);
}

void Table::last() {
  d_->requireActive();
  checkBrowseMode();
  Impl& d = *d_;
  // On an empty view, count() - 1 gives -1, so both flags end up true, as with first().
  moveTo(d, d.count() - 1);
  d.eof = true;
  d.bof = d.count() == 0;
  if (afterScroll) afterScroll(*this);
}

bool Table::eof() const { return d_->eof; }

bool Table::bof() const { return d_->bof; }

void Table::setRecordNumber(int number) {
  d_->requireActive();
  checkBrowseMode();
  Impl& d = *d_;
  // Out-of-range numbers are ignored without a move, flag change or event. With 5 records, 6
  // returns at once and 5 moves to position 4.
  if (number < 1 || number > d.count()) return;
  moveTo(d, number - 1);
  d.bof = d.eof = false;
  if (afterScroll) afterScroll(*this);
}

bool Table::locate(const QString& fieldName, const QVariant& value) {
  d_->requireActive();
  checkBrowseMode();
  Impl& d = *d_;
  const int column = d.schema.fieldIndex(fieldName);
  // An unknown field raises kFieldNotFound before the view is read or the cursor is touched.
  if (column < 0) throw TableError(kFieldNotFound, u"Feld \"%1\" nicht gefunden."_s.arg(fieldName));
  int found = -1;
  // On the auto-increment field the value is the row id itself, so the view's own list is searched
  // and the file is not queried. A value that does not convert to an integer finds nothing.
  if (column == d.autoIncField) {
    bool ok = false;
    const qint64 rowId = value.toLongLong(&ok);
    if (!ok) return false;
    // While part of the view is still unread, an id beyond the last one held (or any id, when none
    // is held) makes the rest be read first, so a later record is not missed.
    if (d.pending && (d.view.empty() || rowId > d.view.back())) d.loadAll();
    // The binary search holds only while the view is sorted by row id; otherwise the list is
    // scanned from the front.
    if (d.viewInRowIdOrder) {
      const auto it = std::lower_bound(d.view.begin(), d.view.end(), rowId);
      if (it != d.view.end() && *it == rowId) found = int(it - d.view.begin());
    } else {
      const auto it = std::find(d.view.begin(), d.view.end(), rowId);
      if (it != d.view.end()) found = int(it - d.view.begin());
    }
  } else {
    // Other fields: every matching row id is gathered from the file, then the view is walked in
    // order. The first record in view order wins, and matches outside the filter are never
    // reached.
    Statement statement(*d.connection,
                        u"SELECT rowid FROM records WHERE %1 = ?"_s.arg(quoteName(d.schema.fields[column].name)));
    statement.bind(1, value.isNull() ? QVariant() : value);
    std::unordered_set<qint64> rows;
    while (statement.step()) rows.insert(statement.integer(0));
    // The whole view is read only when some record matches at all.
    if (!rows.empty()) d.loadAll();
    for (std::size_t i = 0; i < d.view.size() && !rows.empty(); ++i) {
      if (rows.count(d.view[i])) {
        found = int(i);
        break;
      }
    }
  }
  if (found < 0) return false;
  moveTo(d, found);
  d.bof = d.eof = false;
  if (afterScroll) afterScroll(*this);
  return true;
}

// --- Editing.

namespace {

// Enters Insert with an all-null buffer; the record joins the view only on post. onNewRecord may
// set defaults. If it raises, the new record is cancelled and the exception passes on.
void beginNew(Table& table, Table::Impl& d, int position) {
  d.state = TableState::Insert;
  d.insertPosition = position;
  d.buffer.assign(d.schema.fields.size(), QVariant());
  d.modified = false;
  if (table.onNewRecord) {
    try {
      table.onNewRecord(table);
    } catch (...) {
      table.cancel();
      throw;
    }
  }
  // Cleared after the handler so its defaults alone do not count as a change. An untouched new
  // record is then cancelled, not posted, when the cursor moves.
  d.modified = false;
}

}  // namespace

void Table::insert() {
  d_->requireActive();
  checkBrowseMode();
  if (beforeInsert) beforeInsert(*this);
  // insert takes the current position, or 0 on an empty view where the position is -1. append
  // takes the end of the view.
  beginNew(*this, *d_, std::max(d_->position, 0));
}

void Table::append() {
  d_->requireActive();
  checkBrowseMode();
  if (beforeInsert) beforeInsert(*this);
  beginNew(*this, *d_, d_->count());
}

void Table::edit() {
  d_->requireActive();
  Impl& d = *d_;
  // Calling edit while already editing keeps the buffer and the modified flag as they are.
  if (d.state == TableState::Edit || d.state == TableState::Insert) return;
  if (d.count() == 0) {
    insert();
    return;
  }
  d.state = TableState::Edit;
  d.modified = false;
  d.notify(ViewChange::Kind::RowChanged, d.position);
}

void Table::post() {
  d_->requireActive();
  Impl& d = *d_;
  if (d.state != TableState::Edit && d.state != TableState::Insert) return;
  // beforePost may raise SilentAbort to stop the post. Like a kFieldTooLong from checkLengths,
  // this leaves the record in editing with its buffer intact.
  if (beforePost) beforePost(*this);
  d.checkLengths(d.buffer);
  // A lazy view is read whole before a new record joins it, so the record is not read twice.
  if (d.state == TableState::Insert) d.loadAll();
  Statement& statement = d.state == TableState::Insert ? *d.insertRow : *d.updateRow;
  int parameter = 1;
  // Parameters are numbered from 1 in field order, skipping the auto-increment field that SQLite
  // assigns. An edit binds the row id after them. With fields LfdNr, Name, Ort: Name is 1, Ort is
  // 2, and the row id is 3.
  for (int i = 0; i < d.schema.fields.size(); ++i) {
    if (i != d.autoIncField) statement.bind(parameter++, d.buffer[i]);
  }
  if (d.state == TableState::Edit) statement.bind(parameter, d.rowAt(d.position));
  statement.execute();
  if (d.state == TableState::Edit && sqlite3_changes(d.connection->handle()) == 0) {
    // The record left the file meanwhile (another program deleted it): the edit stays open so
    // the input is not lost silently.
    throw TableError(kRecordGone,
                     u"Der Datensatz wurde inzwischen von einem anderen Programm gelöscht; die Änderung kann "
                     "nicht gespeichert werden."_s);
  }
  if (d.state == TableState::Insert) {
    // The new row id is written into the buffer's auto-increment field, so the record shows its
    // number right after posting without a reread.
    const qint64 rowId = sqlite3_last_insert_rowid(d.connection->handle());
    if (d.autoIncField >= 0) d.buffer[d.autoIncField] = QVariant::fromValue(rowId);
    // For view ids [3,5,9], append gives position 3: id 10 goes last and the order flag stays.
    // insert at position 1 puts 10 between 3 and 5 and clears the flag.
    const int position = std::min(d.insertPosition, int(d.view.size()));
    // A record appended in record order keeps the view in record order.
    if (d.viewInRowIdOrder && position < int(d.view.size())) d.viewInRowIdOrder = false;
    d.view.insert(d.view.begin() + position, rowId);
    d.position = position;
    d.bof = d.eof = false;
    d.state = TableState::Browse;
    d.modified = false;
    d.notify(ViewChange::Kind::RowInserted, position);
    return;
  }
  d.state = TableState::Browse;
  d.modified = false;
  d.notify(ViewChange::Kind::RowChanged, d.position);
}

void Table::cancel() {
  d_->requireActive();
  Impl& d = *d_;
  if (d.state != TableState::Edit && d.state != TableState::Insert) return;
  // Buffered values are dropped by rereading the record at the cursor. For an Insert, that is the
  // record the cursor stood on before.
  d.state = TableState::Browse;
  d.modified = false;
  d.loadCurrent();
  d.notify(ViewChange::Kind::RowChanged, d.position);
}

void Table::remove() {
  d_->requireActive();
  Impl& d = *d_;
  // A pending new record is not in the file, so removing it just discards it. An open edit is
  // discarded before deleting.
  if (d.state == TableState::Insert) {
    cancel();
    return;
  }
  if (d.state == TableState::Edit) cancel();
  if (d.count() == 0 || d.position < 0) {
    throw TableError(kEmptyTable, u"Die Tabelle \"%1\" ist leer; es gibt keinen Datensatz zum Löschen."_s.arg(d.name));
  }
  // The position is saved before the rest of the view is read. If the reread view no longer
  // reaches it, nothing is deleted and the cursor goes to the last record.
  const int removed = d.position;
  d.loadAll();
  if (removed >= int(d.view.size())) {
    d.position = int(d.view.size()) - 1;
    d.loadCurrent();
    return;
  }
  d.deleteRow->bind(1, d.view[removed]);
  d.deleteRow->execute();
  // The id leaves the list directly, without rebuilding the view. The cursor keeps its index, so
  // the next record moves up. Removing position 2 of 3 leaves position 1; removing the only record
  // leaves -1 with eof set.
  d.view.erase(d.view.begin() + removed);
  d.position = std::min(removed, int(d.view.size()) - 1);
  d.eof = d.view.empty();
  d.loadCurrent();
  d.notify(ViewChange::Kind::RowRemoved, removed);
  if (afterScroll) afterScroll(*this);
}

bool Table::modified() const { return d_->modified; }

// --- Fields.

int Table::fieldCount() const { return int(d_->schema.fields.size()); }

QList<FieldInfo> Table::fields() const {
  QList<FieldInfo> result;
  // Every field is reported as visible and as a data field.
  for (const FieldDef& field : d_->schema.fields) result.append({field.name, field.type, field.size, true, true});
  return result;
}

std::optional<Field> Table::findField(const QString& name) {
  const int index = d_->schema.fieldIndex(name);
  // An inactive table gives nullopt here instead of raising, unlike field().
  if (index < 0 || !active()) return std::nullopt;
  return Field(this, index);
}

Field Table::field(const QString& name) {
  d_->requireActive();
  const int index = d_->schema.fieldIndex(name);
  if (index < 0) throw TableError(kFieldNotFound, u"Feld \"%1\" nicht gefunden."_s.arg(name));
  return Field(this, index);
}

Field Table::field(int index) {
  d_->requireActive();
  if (index < 0 || index >= fieldCount()) {
    throw TableError(kFieldNotFound, u"Feld Nummer %1 nicht gefunden."_s.arg(index));
  }
  return Field(this, index);
}

QList<QVariant> Table::rowValues(int row) const {
  d_->requireActive();
  const Impl& d = *d_;
  if (row < 0 || row >= d.count()) return {};
  // Only an edited record shows its buffer. During Insert the pending record is not in the view,
  // so the row at the cursor still shows its stored values.
  if (row == d.position && d.state == TableState::Edit) return QList<QVariant>(d.buffer.begin(), d.buffer.end());
  std::vector<QVariant> values;
  d.loadRow(d.rowAt(row), values);
  return QList<QVariant>(values.begin(), values.end());
}

const QString& Field::name() const { return table_->d_->schema.fields[index_].name; }

FieldType Field::type() const { return table_->d_->schema.fields[index_].type; }

int Field::size() const { return table_->d_->schema.fields[index_].size; }

// Reads go to the table's shared buffer, so a Field follows the cursor: after a move, the same
// Field gives the new record's value.
bool Field::isNull() const { return table_->d_->buffer[index_].isNull(); }

QVariant Field::value() const { return table_->d_->buffer[index_]; }

namespace {

[[noreturn]] void badValue(const QString& field, const QString& text, const QString& kind) {
  throw TableError(kBadValue, u"'%1' ist kein gültiger Wert für das Feld \"%2\" (%3)."_s.arg(text, field, kind));
}

// Spaces around the text and letter case are ignored, so " wahr " gives true. Any other text gives
// nullopt.
std::optional<bool> parseBoolean(const QString& text) {
  const QString v = text.trimmed();
  if (v.compare(u"Wahr"_s, Qt::CaseInsensitive) == 0 || v.compare(u"true"_s, Qt::CaseInsensitive) == 0) return true;
  if (v.compare(u"Falsch"_s, Qt::CaseInsensitive) == 0 || v.compare(u"false"_s, Qt::CaseInsensitive) == 0) {
    return false;
  }
  return std::nullopt;
}

}  // namespace

void Field::setValue(const QVariant& value) {
  Table::Impl& d = *table_->d_;
  const FieldDef& def = d.schema.fields[index_];
  // Values are written only in Edit or Insert state, and never to the auto-increment field.
  if (d.state != TableState::Edit && d.state != TableState::Insert) {
    throw TableError(kNotEditing, u"Das Feld \"%1\" kann nur im Bearbeitungsmodus geändert werden."_s.arg(def.name));
  }
  if (def.type == FieldType::AutoInc) {
    throw TableError(kReadOnlyField, u"Das Zählerfeld \"%1\" vergibt die Tabelle selbst."_s.arg(def.name));
  }
  // stored stays null unless a conversion gives a value. A null input, empty text, or empty text
  // for String and Memo all store null.
  QVariant stored;
  if (!value.isNull()) {
    switch (def.type) {
      case FieldType::Boolean:
        if (value.typeId() == QMetaType::Bool) {
          stored = value.toBool();
        } else if (value.typeId() == QMetaType::QString) {
          if (value.toString().isEmpty()) break;
          const auto parsed = parseBoolean(value.toString());
          if (!parsed) badValue(def.name, value.toString(), u"Wahr oder Falsch"_s);
          stored = *parsed;
        } else {
          // Values that are neither bool nor text count as true when they are nonzero.
          stored = value.toLongLong() != 0;
        }
        break;
      case FieldType::AutoInc:
      case FieldType::Integer: {
        bool ok = false;
        const QString text = value.toString().trimmed();
        // Text is trimmed: " 42 " stores 42, "" stores null, and "4x" raises kBadValue naming the
        // field. Other values convert through toLongLong.
        if (value.typeId() == QMetaType::QString && text.isEmpty()) break;
        const qint64 number = value.typeId() == QMetaType::QString ? text.toLongLong(&ok) : value.toLongLong(&ok);
        if (!ok) badValue(def.name, value.toString(), u"ganze Zahl"_s);
        stored = QVariant::fromValue(number);
        break;
      }
      case FieldType::String:
      case FieldType::Memo:
        // Text is stored untrimmed; its length is checked only on post.
        if (!value.toString().isEmpty()) stored = value.toString();
        break;
    }
  }
  d.buffer[index_] = stored;
  // Set on every write, even one that leaves the value unchanged, so a later move posts the
  // record.
  d.modified = true;
}

void Field::clear() { setValue(QVariant()); }

QString Field::asString() const {
  const QVariant v = value();
  if (v.isNull()) return {};
  if (type() == FieldType::Boolean) return v.toBool() ? u"Wahr"_s : u"Falsch"_s;
  return v.toString();
}

void Field::setAsString(const QString& text) { setValue(text); }

// Null reads as 0 and a Boolean as 1 or 0. Text held by the field is trimmed and parsed, and it
// raises kBadValue when it is not a whole number.
qint64 Field::asInteger() const {
  const QVariant v = value();
  if (v.isNull()) return 0;
  if (type() == FieldType::Boolean) return v.toBool() ? 1 : 0;
  bool ok = false;
  const qint64 number = v.typeId() == QMetaType::QString ? v.toString().trimmed().toLongLong(&ok) : v.toLongLong(&ok);
  if (!ok) badValue(name(), v.toString(), u"ganze Zahl"_s);
  return number;
}

void Field::setAsInteger(qint64 value) {
  // Text fields receive the decimal digits as text.
  if (type() == FieldType::String || type() == FieldType::Memo)
    setValue(QString::number(value));
  else
    setValue(QVariant::fromValue(value));
}

bool Field::asBoolean() const {
  const QVariant v = value();
  if (v.isNull()) return false;
  // Text fields are parsed like setValue's Boolean text. Other non-null values are true when
  // nonzero.
  if (type() == FieldType::String || type() == FieldType::Memo) {
    const auto parsed = parseBoolean(v.toString());
    if (!parsed) badValue(name(), v.toString(), u"Wahr oder Falsch"_s);
    return *parsed;
  }
  return v.toLongLong() != 0 || v.toBool();
}

void Field::setAsBoolean(bool value) {
  if (type() == FieldType::String || type() == FieldType::Memo)
    setValue(value ? u"Wahr"_s : u"Falsch"_s);
  else
    setValue(value);
}

}  // namespace kalmora::tablestore
