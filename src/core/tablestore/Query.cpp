/*
 * Runs one statement of the SQL dialect by attaching the table files it names to a fresh private
 * SQLite connection and building SQLite SQL from the parsed statement. prepare parses the text and
 * checks the source tables. run then handles DELETE, SELECT ... INTO and a plain SELECT *; the
 * last collects the matching row ids in order and hands them to result_, which opens the source
 * table over them. Run holds the connection, each attached file's alias and schema, and a SQLite
 * progress handler that reports percentages and polls cancelRequested.
 */
#include "core/tablestore/Query.h"

#include <sqlite3.h>

#include <QFileInfo>
#include <QStringList>
#include <map>

#include "core/platform/errors.h"
#include "core/tablestore/Sqlite.h"
#include "core/tablestore/TableErrors.h"
#include "core/tablestore/TableSchema.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora::tablestore {

using detail::quoteName;

namespace {

// Maps a table name as written in SQL to its file path, used as the attach key and for existence
// checks.
QString filePathOf(const QString& path) {
  QString folder;
  QString name;
  splitTableName(path, folder, name);
  return tableFilePath(folder, name);
}

[[noreturn]] void badSql(const QString& text) { throw TableError(kBadSql, text); }

}  // namespace

// One run of a statement: the private connection with its attached tables.
struct Query::Run {
  // Run lives only as a local of run(), so the connection and all its attachments last for just
  // one statement.
  detail::Connection connection;
  std::map<QString, QString> aliases;  // file path -> schema alias
  std::map<QString, detail::TableSchema> schemas;
  std::function<void(int)> progress;
  std::function<bool()> cancelRequested;
  // estimate is the expected number of progress ticks; ticks counts those seen so far.
  qint64 estimate = 1;
  qint64 ticks = 0;
  int lastPercent = -1;

  // A file asked for twice, as when the IN subquery reads the FROM table, gets its first alias
  // back. New aliases are t0, t1, ... by count; none is ever removed, so they stay unique. The
  // path is bound, not spliced into the SQL.
  QString attach(const QString& path) {
    const QString file = filePathOf(path);
    const auto found = aliases.find(file);
    if (found != aliases.end()) return found->second;
    if (!QFileInfo(file).isFile()) throw TableError(kNoSuchTable, u"Die Tabelle \"%1\" existiert nicht."_s.arg(path));
    const QString alias = u"t%1"_s.arg(aliases.size());
    detail::Statement attach(connection, u"ATTACH DATABASE ? AS "_s + alias);
    attach.bind(1, file);
    attach.step();
    aliases.emplace(file, alias);
    // The schema is read once per alias, so column lookups check the attached file's own fields.
    schemas.emplace(alias, detail::readSchema(connection, alias));
    return alias;
  }

  // The quoted column of a source table, resolved without regard to case.
  QString column(const QString& alias, const QString& name, FieldDef* def = nullptr) const {
    const detail::TableSchema& schema = schemas.at(alias);
    const int index = schema.fieldIndex(name);
    if (index < 0) throw TableError(kFieldNotFound, u"Feld \"%1\" nicht gefunden."_s.arg(name));
    if (def) *def = schema.fields[index];
    // The name is qualified by alias and table, so same-named columns of two attached files cannot
    // be confused.
    return alias + u".records."_s + quoteName(schema.fields[index].name);
  }

  void report(int percent) {
    // Repeated percentages are dropped, so the callback never hears the same value twice in a row.
    if (percent == lastPercent || !progress) return;
    lastPercent = percent;
    progress(percent);
  }

  static int onTick(void* self) {
    auto* run = static_cast<Run*>(self);
    // This is SQLite's progress callback; a nonzero return aborts the running statement.
    if (run->cancelRequested && run->cancelRequested()) return 1;  // SQLite stops with SQLITE_INTERRUPT
    ++run->ticks;
    // Capped at 99, so 100 comes only from the explicit report after a statement finishes.
    // Example: a largest row id of 50000 gives an estimate of 2000 ticks, so 1000 ticks report 50.
    run->report(int(std::min<qint64>(99, run->ticks * 100 / run->estimate)));
    return 0;
  }

  void watch(const QString& alias) {
    // Only the FROM table is measured, and max(rowid) is taken as its record count; the floor of 1
    // keeps the division in onTick away from zero.
    detail::Statement count(connection, u"SELECT max(rowid) FROM %1.records"_s.arg(alias));
    count.step();
    // About 40 virtual-machine steps per record, reported every 1000 steps.
    estimate = std::max<qint64>(1, count.integer(0) * 40 / 1000);
    // this is passed to onTick; the connection is a member of Run, so the handler cannot run after
    // Run is gone.
    sqlite3_progress_handler(connection.handle(), 1000, &Run::onTick, this);
  }
};

Query::Query() = default;

Query::~Query() = default;

void Query::setSql(const QString& text) {
  // Closing and unpreparing first keeps a result or parsed statement of the old text from being
  // used with the new one.
  close();
  unprepare();
  text_ = text;
}

QString Query::sql() const { return text_; }

void Query::prepare() {
  // Text already parsed is not parsed or checked again until unprepare or setSql.
  if (statement_) return;
  SqlStatement statement = parseSql(text_);
  for (const QString& table : {statement.from, statement.inTable}) {
    if (!table.isEmpty() && !QFileInfo(filePathOf(table)).isFile()) {
      throw TableError(kNoSuchTable, u"Die Tabelle \"%1\" existiert nicht."_s.arg(table));
    }
  }
  // statement_ is set only after both source tables are found, so a failed prepare leaves the
  // query unprepared.
  statement_ = std::move(statement);
}

bool Query::prepared() const { return statement_.has_value(); }

void Query::unprepare() { statement_.reset(); }

void Query::execSql() {
  prepare();
  // Only a SELECT without INTO yields a result, and that must go through open().
  if (statement_->kind == SqlStatement::Kind::Select && statement_->into.isEmpty()) {
    badSql(u"Dieses SELECT liefert ein Ergebnis; es wird geöffnet, nicht ausgeführt."_s);
  }
  run(false);
}

void Query::open() {
  prepare();
  // Any previous result is closed before running, even when the new statement produces none.
  close();
  // wantResult is true only for a SELECT without INTO; open() on a DELETE or an INTO runs it as
  // execSql() would.
  run(statement_->kind == SqlStatement::Kind::Select && statement_->into.isEmpty());
}

void Query::close() { result_.close(); }

bool Query::active() const { return result_.active(); }

Table& Query::result() { return result_; }

int Query::rowsAffected() const { return rowsAffected_; }

void Query::run(bool wantResult) {
  const SqlStatement& s = *statement_;
  Run run;
  run.progress = onProgress;
  run.cancelRequested = cancelRequested;
  // 0 is reported before attaching, so listeners hear the start even when attaching fails.
  run.report(0);
  const QString from = run.attach(s.from);
  run.watch(from);
  const QString records = from + u".records"_s;

  // This path has no WHERE and empties the whole table; rowsAffected_ takes SQLite's count of
  // deleted rows.
  if (s.kind == SqlStatement::Kind::Delete) {
    run.connection.exec(u"DELETE FROM "_s + records);
    rowsAffected_ = sqlite3_changes(run.connection.handle());
    run.report(100);
    return;
  }

  QString where;
  if (!s.whereField.isEmpty()) {
    // The IN subquery reads the named column of inTable; both column names are resolved without
    // regard to case against their own schemas.
    const QString inAlias = run.attach(s.inTable);
    where = u" WHERE %1 IN (SELECT %2 FROM %3.records)"_s.arg(run.column(from, s.whereField),
                                                              run.column(inAlias, s.inColumn), inAlias);
  }

  // The select list: expressions and the fields they make in an INTO table.
  QStringList expressions;
  QList<FieldDef> targetFields;
  std::map<QString, QString> aliasExpressions;  // case-folded alias -> expression
  bool star = false;
  for (const SqlStatement::Column& column : s.columns) {
    if (column.star) {
      star = true;
      continue;
    }
    FieldDef def;
    QString expression;
    // COUNT(*) when no field is named, COUNT(field) otherwise. Its target field is an Integer
    // named Anzahl unless an alias is given.
    if (column.count) {
      expression = column.name.isEmpty() ? u"COUNT(*)"_s : u"COUNT(%1)"_s.arg(run.column(from, column.name));
      def = {column.alias.isEmpty() ? u"Anzahl"_s : column.alias, FieldType::Integer, 0};
    } else {
      expression = run.column(from, column.name, &def);
      // An AutoInc source field becomes a plain Integer field in an INTO table.
      if (def.type == FieldType::AutoInc) def.type = FieldType::Integer;
      if (!column.alias.isEmpty()) def.name = column.alias;
    }
    expressions.append(expression);
    targetFields.append(def);
    // Aliases are stored case folded, so GROUP BY, HAVING and ORDER BY may name them in any case.
    // For "COUNT(*) AS n ... ORDER BY N", the order clause becomes ORDER BY COUNT(*).
    if (!column.alias.isEmpty()) aliasExpressions[column.alias.toCaseFolded()] = expression;
  }
  // A name that is no alias is looked up as a column of the FROM table.
  const auto resolve = [&](const QString& name) {
    const auto found = aliasExpressions.find(name.toCaseFolded());
    return found != aliasExpressions.end() ? found->second : run.column(from, name);
  };

  QString tail;
  if (!s.groupBy.isEmpty()) tail += u" GROUP BY "_s + resolve(s.groupBy);
  if (!s.havingName.isEmpty()) {
    // havingOp is spliced in as parsed, and the value is written as a number.
    tail += u" HAVING %1 %2 %3"_s.arg(resolve(s.havingName), s.havingOp, QString::number(s.havingValue));
  }
  if (!s.orderBy.isEmpty()) {
    QStringList orders;
    for (const SqlStatement::Order& order : s.orderBy) {
      orders.append(resolve(order.name) + (order.descending ? u" DESC"_s : QString()));
    }
    tail += u" ORDER BY "_s + orders.join(u", "_s);
  }

  if (!s.into.isEmpty()) {
    // INTO needs an explicit column list, since targetFields is built only from named columns.
    if (star || expressions.isEmpty()) badSql(u"SELECT ... INTO braucht eine Liste von Spalten statt *."_s);
    const QString target = filePathOf(s.into);
    // A non-empty existing target file is removed before attaching, so the new table replaces what
    // it held.
    if (QFileInfo(target).size() > 0) detail::removeTableFile(target);
    detail::Statement attach(run.connection, u"ATTACH DATABASE ? AS tinto"_s);
    attach.bind(1, target);
    attach.step();
    QStringList names;
    for (const FieldDef& def : targetFields) names.append(quoteName(def.name));
    // Schema and rows go into one transaction around the create and the insert.
    run.connection.exec(u"BEGIN"_s);
    try {
      detail::createSchema(run.connection, u"tinto"_s, {targetFields, {}, {}});
      run.connection.exec(u"INSERT INTO tinto.records (%1) SELECT %2 FROM %3%4%5"_s.arg(
          names.join(u", "_s), expressions.join(u", "_s), records, where, tail));
      // rowsAffected_ counts the inserted rows.
      rowsAffected_ = sqlite3_changes(run.connection.handle());
      run.connection.exec(u"COMMIT"_s);
    } catch (...) {
      // The raw sqlite3_exec rolls back without throwing again, and the original exception is
      // rethrown.
      sqlite3_exec(run.connection.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
      throw;
    }
    run.report(100);
    return;
  }

  if (!wantResult) return;
  // A live result is possible only for SELECT * on its own, without GROUP BY or HAVING, because
  // each result row must be one record of the source table.
  if (!star || s.columns.size() != 1 || !s.groupBy.isEmpty() || !s.havingName.isEmpty()) {
    badSql(u"Als Ergebnis lässt sich nur SELECT * ohne GROUP BY öffnen."_s);
  }
  std::vector<qint64> rows;
  {
    // Row ids come out in the order set by the WHERE and ORDER BY tail; the statement's scope ends
    // before result_ opens the table.
    detail::Statement select(run.connection, u"SELECT %1.rowid FROM %1%2%3"_s.arg(records, where, tail));
    while (select.step()) rows.push_back(select.integer(0));
  }
  rows.shrink_to_fit();
  // For an opened result, rowsAffected_ is the number of matching records.
  rowsAffected_ = int(rows.size());
  run.report(100);
  result_.setTableName(filePathOf(s.from));
  // result_ gets the source file's path and the ordered row ids, and opens over those records.
  result_.openImpl(&rows);
}

}  // namespace kalmora::tablestore
