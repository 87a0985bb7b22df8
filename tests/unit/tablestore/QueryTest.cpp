/*
 * Checks the restricted SQL dialect parsed by parseSql and the Query class that runs it over group
 * tables. parseSql accepts only DELETE FROM a quoted table and SELECT with columns, COUNT,
 * aliases, INTO, GROUP BY, HAVING, a WHERE ... IN sub-select and ORDER BY, in any case and
 * spacing. It refuses everything else with kBadSql and a 1-based position. Query takes its text
 * through setSql, may be prepared and unprepared, and runs either with execSql, which reports
 * rowsAffected, or with open, which makes result() a live view when the statement yields rows. The
 * cancelRequested and onProgress callbacks let a long statement stop or report percent.
 */
#include <gtest/gtest.h>

#include <QFile>

#include "Groups.h"
#include "TestFiles.h"
#include "core/platform/errors.h"
#include "core/tablestore/Query.h"
#include "core/tablestore/TableErrors.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora::tablestore {
namespace {

// Table names keep their case and may contain $, and havingValue comes back as the number 1.
TEST(SqlDialect, ParsesTheStatementFormsInAnySpacingAndCase) {
  const SqlStatement del = parseSql(u"  delete   from \"/g/Kunden\" ;"_s);
  EXPECT_EQ(del.kind, SqlStatement::Kind::Delete);
  EXPECT_EQ(del.from, u"/g/Kunden"_s);

  const SqlStatement into = parseSql(
      u"SELECT \"EMail Adresse\" AS Concat, COUNT(\"EMail Adresse\") AS Dup INTO \"/tmp/KR$1.tmp\" FROM "
      "\"/g/Kunden.dat\"\nGROUP BY Concat HAVING Dup >1"_s);
  EXPECT_EQ(into.kind, SqlStatement::Kind::Select);
  ASSERT_EQ(into.columns.size(), 2);
  EXPECT_EQ(into.columns[0].name, u"EMail Adresse"_s);
  EXPECT_EQ(into.columns[0].alias, u"Concat"_s);
  EXPECT_TRUE(into.columns[1].count);
  EXPECT_EQ(into.columns[1].alias, u"Dup"_s);
  EXPECT_EQ(into.into, u"/tmp/KR$1.tmp"_s);
  EXPECT_EQ(into.from, u"/g/Kunden.dat"_s);
  EXPECT_EQ(into.groupBy, u"Concat"_s);
  EXPECT_EQ(into.havingName, u"Dup"_s);
  EXPECT_EQ(into.havingOp, u">"_s);
  EXPECT_EQ(into.havingValue, 1);

  // Lower-case keywords are accepted, while names inside the sub-select keep their spelling
  // (concat).
  const SqlStatement sub = parseSql(
      u"select * from \"/g/K\"\nwhere \"Name\" in(select concat from \"/t/s\")\norder by \"Name\" desc, LfdNr"_s);
  EXPECT_TRUE(sub.columns.front().star);
  EXPECT_EQ(sub.whereField, u"Name"_s);
  EXPECT_EQ(sub.inColumn, u"concat"_s);
  EXPECT_EQ(sub.inTable, u"/t/s"_s);
  ASSERT_EQ(sub.orderBy.size(), 2);
  EXPECT_TRUE(sub.orderBy[0].descending);
  EXPECT_EQ(sub.orderBy[1].name, u"LfdNr"_s);
}

// For example, in "DELETE FROM x" the unquoted x sits at position 13, and in the WHERE case
// position 27 is the '=' where IN was expected. Empty text is reported at position 1.
TEST(SqlDialect, RefusesEverythingElse) {
  const struct {
    QString sql;
    QString message;
  } cases[] = {
      {u"DROP TABLE \"x\""_s, u"SQL-Fehler an Position 1: Erlaubt sind nur SELECT und DELETE FROM."_s},
      {u"DELETE FROM \"x\" WHERE 1"_s, u"SQL-Fehler an Position 17: Unerwartetes \"WHERE\"."_s},
      {u"DELETE FROM x"_s, u"SQL-Fehler an Position 13: Tabellenname in Anführungszeichen erwartet."_s},
      {u"DELETE FROM \"x\"; DELETE FROM \"y\""_s, u"SQL-Fehler an Position 16: Unerwartetes \";\"."_s},
      {u"SELECT * FROM \"x\" WHERE a = 1"_s, u"SQL-Fehler an Position 27: IN erwartet."_s},
      {u"SELECT FROM \"x\""_s, u"SQL-Fehler an Position 8: Name erwartet."_s},
      {u"SELECT a FROM \"x"_s, u"SQL-Fehler an Position 15: Der Name ab hier ist nicht mit \" abgeschlossen."_s},
      {u""_s, u"SQL-Fehler an Position 1: Erlaubt sind nur SELECT und DELETE FROM."_s},
  };
  for (const auto& c : cases) {
    try {
      parseSql(c.sql);
      ADD_FAILURE() << "accepted: " << c.sql.toStdString();
    } catch (const TableError& e) {
      EXPECT_EQ(e.code(), kBadSql);
      EXPECT_EQ(e.message(), c.message) << c.sql.toStdString();
    }
  }
}

class QueryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path = test::makeGroup(folder.dir(), u"Kunden"_s, {},
                           {
                               {{u"Name"_s, u"a1"_s}, {u"EMail Adresse"_s, u"x@example.com"_s}},
                               {{u"Name"_s, u"b1"_s}, {u"EMail Adresse"_s, u"y@example.com"_s}},
                               {{u"Name"_s, u"a2"_s}, {u"EMail Adresse"_s, u"X@Example.com"_s}},
                               {{u"Name"_s, u"c1"_s}, {u"EMail Adresse"_s, u"z@example.com"_s}},
                               {{u"Name"_s, u"b2"_s}, {u"EMail Adresse"_s, u"y@example.com"_s}},
                               {{u"Name"_s, u"a3"_s}, {u"EMail Adresse"_s, u"x@example.com"_s}},
                           });
    // The group as the program addresses it: folder, separator, name without ".dat".
    group = folder.dir() + u"/Kunden"_s;
  }
  test::TempFolder folder;
  QString path;
  QString group;
};

// The duplicate finder's grouping statement over a large group: asked to stop, it fails at its
// first chance; never asked to stop, it is asked again and again and runs to the end.
TEST(QueryCancel, AStatementAskedToStopFails) {
  test::TempFolder folder;
  QList<QVariantMap> records;
  // 5000 records over 2500 addresses, each address exactly twice, so a full run yields 2500
  // grouped rows.
  for (int i = 0; i < 5000; ++i) {
    records.append({{u"Name"_s, u"n%1"_s.arg(i)}, {u"EMail Adresse"_s, u"a%1@b.de"_s.arg(i % 2500)}});
  }
  const QString path = test::makeGroup(folder.dir(), u"Gross"_s, {}, records);
  for (const bool stop : {true, false}) {
    const QString scratch = folder.path(stop ? u"KR$1.tmp"_s : u"KR$2.tmp"_s);
    Query query;
    int asked = 0;
    // Counts every ask. Returning true makes the statement fail with kEngineError after the first
    // ask, while false lets it ask repeatedly and finish.
    query.cancelRequested = [&] {
      ++asked;
      return stop;
    };
    query.setSql(
        u"SELECT \"EMail Adresse\" AS Concat, COUNT(\"EMail Adresse\") AS Dup INTO \"%1\" FROM \"%2\"\n"
        "GROUP BY Concat HAVING Dup >1"_s.arg(scratch, path));
    if (stop) {
      try {
        query.execSql();
        ADD_FAILURE() << "the statement ran to the end";
      } catch (const TableError& e) {
        EXPECT_EQ(e.code(), kEngineError);
      }
      EXPECT_EQ(asked, 1);
    } else {
      query.execSql();
      EXPECT_GT(asked, 1);
      EXPECT_EQ(query.rowsAffected(), 2500);
    }
  }
}

// The INTO target already exists as an empty file and is accepted. open on a statement without a
// result runs it but leaves the query inactive. rowsAffected is 2, one row each for the x and y
// addresses, and progress runs from 0 to 100.
TEST_F(QueryTest, SelectIntoWritesTheGroupedRowsIntoANewTable) {
  const QString scratch = folder.path(u"KR$test.tmp"_s);
  test::writeFile(scratch, "");
  Query query;
  QList<int> progress;
  query.onProgress = [&](int percent) { progress.append(percent); };
  query.setSql(
      u"SELECT \"EMail Adresse\" AS Concat, COUNT(\"EMail Adresse\") AS Dup INTO \"%1\" FROM \"%2\"\n"
      "GROUP BY Concat HAVING Dup >1"_s.arg(scratch, group));
  EXPECT_FALSE(query.prepared());
  query.prepare();
  EXPECT_TRUE(query.prepared());
  query.open();
  EXPECT_FALSE(query.active()) << "a statement without a result opens nothing";
  EXPECT_EQ(query.rowsAffected(), 2);
  ASSERT_FALSE(progress.isEmpty());
  EXPECT_EQ(progress.front(), 0);
  EXPECT_EQ(progress.back(), 100);

  Table result;
  result.setTableName(scratch);
  result.open();
  EXPECT_EQ(result.fields().size(), 2);
  EXPECT_EQ(result.fields()[0].name, u"Concat"_s);
  EXPECT_EQ(result.fields()[1].type, FieldType::Integer);
  // Ordering by Concat puts the x address first. Its stored letter case is left open, hence
  // toLower. Dup is 3 for x because case is ignored, and 2 for y.
  result.setIndexFieldNames(u"Concat"_s);
  EXPECT_EQ(result.field(u"Concat"_s).asString().toLower(), u"x@example.com"_s);
  EXPECT_EQ(result.field(u"Dup"_s).asInteger(), 3) << "letter case does not count";
  result.next();
  EXPECT_EQ(result.field(u"Dup"_s).asInteger(), 2);
}

// Fills the scratch table with the duplicated addresses, then selects the group records whose
// address is in it, ordered by address: a1 to a3 (x in either case), then b1 and b2. c1, whose
// address is unique, is left out.
TEST_F(QueryTest, SelectWithSubSelectOpensALiveViewOfTheGroup) {
  const QString scratch = folder.path(u"KR$test.tmp"_s);
  test::writeFile(scratch, "");
  Query query;
  query.setSql(
      u"SELECT \"EMail Adresse\" AS Concat, COUNT(\"EMail Adresse\") AS Dup INTO \"%1\" FROM \"%2\" "
      "GROUP BY Concat HAVING Dup >1"_s.arg(scratch, group));
  query.execSql();
  query.setSql(
      u"SELECT * FROM \"%1\"\nWHERE \"EMail Adresse\" IN (SELECT Concat FROM \"%2\")\nORDER BY \"EMail Adresse\""_s.arg(
          group, scratch));
  query.open();
  ASSERT_TRUE(query.active());
  Table& result = query.result();
  QStringList names;
  for (result.first(); !result.eof(); result.next()) names.append(result.field(u"Name"_s).asString());
  EXPECT_EQ(names, (QStringList{u"a1"_s, u"a2"_s, u"a3"_s, u"b1"_s, u"b2"_s}));
  // Live: the rows are the group's records.
  EXPECT_TRUE(result.locate(u"LfdNr"_s, 5));
  result.remove();
  Table table;
  table.setTableName(path);
  table.open();
  EXPECT_EQ(table.recordCount(), 5);
  EXPECT_FALSE(table.locate(u"LfdNr"_s, 5));
  query.close();
  EXPECT_FALSE(query.active());
  // The scratch table is not held open by the query.
  EXPECT_TRUE(QFile::remove(scratch));
}

// DELETE ignores the filter on the open table and removes all six records. After refresh the table
// is empty, at eof, and remove throws.
TEST_F(QueryTest, DeleteRemovesEveryRecordWhateverTheView) {
  Table table;
  table.setTableName(path);
  table.open();
  table.setFilter(u"Name = 'a1'"_s);
  table.setFiltered(true);
  Query query;
  query.setSql(u"DELETE FROM \"%1\""_s.arg(group));
  query.prepare();
  query.execSql();
  EXPECT_EQ(query.rowsAffected(), 6);
  query.unprepare();
  table.setFiltered(false);
  table.refresh();
  EXPECT_EQ(table.recordCount(), 0);
  EXPECT_TRUE(table.eof());
  EXPECT_THROW(table.remove(), TableError);
}

// The three cases are a missing table, an unknown ORDER BY field, and a grouping form outside the
// dialect, each with its own code.
TEST_F(QueryTest, RefusesMissingTablesAndFieldsAndMisuse) {
  const struct {
    QString sql;
    int code;
  } cases[] = {
      {u"DELETE FROM \"%1/Fehlt\""_s.arg(folder.dir()), kNoSuchTable},
      {u"SELECT * FROM \"%1\" ORDER BY \"Gibtsnicht\""_s.arg(group), kFieldNotFound},
      {u"SELECT Name, COUNT(*) FROM \"%1\" GROUP BY Name"_s.arg(group), kBadSql},
  };
  for (const auto& c : cases) {
    Query query;
    query.setSql(c.sql);
    try {
      query.open();
      ADD_FAILURE() << "ran: " << c.sql.toStdString();
    } catch (const TableError& e) {
      EXPECT_EQ(e.code(), c.code) << c.sql.toStdString() << ": " << e.message().toStdString();
    }
  }
  // execSql refuses a plain SELECT, which yields rows; such a statement is run with open.
  Query select;
  select.setSql(u"SELECT * FROM \"%1\""_s.arg(group));
  EXPECT_THROW(select.execSql(), TableError);
}

}  // namespace
}  // namespace kalmora::tablestore
