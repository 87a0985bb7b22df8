/*
 * Tests ImportRun, which reads rows from a RowSource and writes them into a group table through
 * field assignments, counting imported rows and errors and reporting through a prompter. The
 * fixture builds a group with an extra integer field so that conversions can fail, and gives it
 * one record (Berg, Kundennummer 1) that updates can match. ListSource feeds rows from memory and
 * can throw partway through, as a broken file would. Each test checks the prompter's recorded
 * lines for the questions and summaries shown, and the table's rows for what was appended or
 * changed.
 */
#include <gtest/gtest.h>

#include <optional>

#include "../importers/ImportTestSupport.h"
#include "Groups.h"
#include "TestFiles.h"
#include "core/importers/RowSource.h"
#include "core/importing/ImportRun.h"
#include "core/platform/errors.h"
#include "core/recipients/GroupSchema.h"
#include "core/tablestore/Table.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora::importing {
namespace {

using tablestore::Table;

// Rows from memory; with `failAt` the reader cannot read on at that row, as a file cut off.
class ListSource final : public importers::RowSource {
 public:
  // failAt is the zero-based index of the row at which next throws instead of returning that row.
  ListSource(QStringList columns, QList<QStringList> rows, std::optional<int> failAt = std::nullopt)
      : columns_(std::move(columns)), rows_(std::move(rows)), failAt_(failAt) {}
  QStringList columnNames() const override { return columns_; }
  bool next(QStringList& row) override {
    if (failAt_ && next_ == *failAt_) {
      // The reported line is the index plus two, one for the header line and one for counting from
      // 1; index 2 becomes "Zeile 4", as the reader-error test expects.
      throw importers::rowError(u"kunden.csv"_s, next_ + 2, u"Anführungszeichen nicht geschlossen"_s);
    }
    if (next_ >= rows_.size()) return false;
    row = rows_[next_++];
    return true;
  }
  // After next has returned the row at index i, next_ is i+1, so this gives i+2, that row's file
  // line behind a header; the first row "A" is asked about as "Zeile 2".
  qint64 sourceRow() const override { return next_ + 1; }  // after a header line
  // Counts the rows handed out; the cancel callback and the refusal test rely on it.
  int rowsRead() const { return next_; }

 private:
  QStringList columns_;
  QList<QStringList> rows_;
  std::optional<int> failAt_;
  int next_ = 0;
};

class ImportRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A group with a number field, for conversion errors.
    table.setFolder(folder.dir());
    table.setTableName(u"Kunden"_s);
    // The group's own fields come first and Kundennummer is appended last, which is why records()
    // reads it from column 4.
    table.fieldDefs() = recipients::groupFieldDefs({});
    table.fieldDefs().append({u"Kundennummer"_s, tablestore::FieldType::Integer, 0});
    table.indexDefs() = recipients::groupIndexDefs();
    table.createTable();
    table.open();
    // Every test starts with this one record, so record counts include it and the update test has
    // a "Berg" to match.
    table.append();
    table.field(u"Name"_s).setAsString(u"Berg"_s);
    table.field(u"Kundennummer"_s).setAsInteger(1);
    table.post();
  }
  // Name, address and Kundennummer of every record, in record order.
  QStringList records() {
    // Column 0 holds Selektiert, shown as "-" while null, so a changed flag shows up as "true" in
    // the update test.
    QStringList lines;
    for (int row = 0; row < table.recordCount(); ++row) {
      const QList<QVariant> values = table.rowValues(row);
      lines.append(u"%1|%2|%3|%4"_s.arg(values[0].isNull() ? u"-"_s : values[0].toString(), values[2].toString(),
                                        values[3].toString(), values[4].toString()));
    }
    return lines;
  }
  ImportRun makeRun() {
    ImportRun run(table, prompter);
    // The Ort column is left unassigned, so "Köln" in the first test's row reaches no field.
    run.assignments = {{u"Name"_s, u"Nachname"_s}, {u"EMail Adresse"_s, u"Mail"_s}, {u"Kundennummer"_s, u"Nr"_s}};
    return run;
  }

  test::TempFolder folder;
  Table table;
  test::RecordingPrompter prompter;
  const QStringList columns{u"Nachname"_s, u"Mail"_s, u"Nr"_s, u"Ort"_s};
};

TEST_F(ImportRunTest, AppendsARecordPerRowWithUnassignedFieldsEmpty) {
  ListSource source(columns, {{u"Adler"_s, u"a@example.com"_s, u"2"_s, u"Köln"_s},
                              {u" Zander "_s, u""_s, u"1.003"_s},  // short row: the rest is empty
                              {u"Berg"_s, u"b@example.com"_s, u""_s, u""_s}});
  ImportRun run = makeRun();
  const ImportResult result = run.run(source);
  EXPECT_EQ(result.imported, 3);
  EXPECT_EQ(result.errors, 0);
  EXPECT_FALSE(result.aborted || result.cancelled);
  // " Zander " is stored trimmed, "1.003" becomes 1003 with the dot as a thousands separator, and
  // an empty Nr leaves Kundennummer empty.
  EXPECT_EQ(records(), (QStringList{u"-|Berg||1"_s, u"-|Adler|a@example.com|2"_s, u"-|Zander||1003"_s,
                                    u"-|Berg|b@example.com|"_s}));
  EXPECT_EQ(prompter.shown, QStringList{u"information: 3 Datensätze importiert, dabei Fehler: 0"_s});
  // The view is the table's again: the cursor works on the new records.
  table.last();
  EXPECT_EQ(table.field(u"Name"_s).asString(), u"Berg"_s);
  EXPECT_EQ(table.field(u"LfdNr"_s).asInteger(), 4);
}

// Names match only with the exact same case: "Berg" updates the existing record, "BERG" is
// appended, and the second "Adler" updates the "Adler" appended earlier in the same run, which
// leaves three records. imported counts all four rows, including the updates.
TEST_F(ImportRunTest, UpdatesRecordsWhoseNameMatchesExactly) {
  ListSource source(columns, {{u"Berg"_s, u"neu@example.com"_s, u"7"_s},
                              {u"BERG"_s, u"gross@example.com"_s, u"8"_s},
                              {u"Adler"_s, u"a@example.com"_s, u""_s},
                              {u"Adler"_s, u"zweit@example.com"_s, u"9"_s}});
  ImportRun run = makeRun();
  run.mode = ImportMode::UpdateByName;
  // Only the assigned fields change: Selektiert keeps its value.
  table.first();
  table.edit();
  table.field(u"Selektiert"_s).setAsBoolean(true);
  table.post();
  const ImportResult result = run.run(source);
  EXPECT_EQ(result.imported, 4);
  EXPECT_EQ(records(), (QStringList{u"true|Berg|neu@example.com|7"_s, u"-|BERG|gross@example.com|8"_s,
                                    u"-|Adler|zweit@example.com|9"_s}));
}

// Rows A, C and D have a Nr that is not a number, and each raises a question. Yes goes on asking,
// YesToAll stops asking, and No or a closed dialog aborts while keeping the earlier records. For
// example, with {Yes, No}, A is asked (Yes), B is imported, and C is asked (No), giving imported
// 1, errors 2 and aborted.
TEST_F(ImportRunTest, ErrorQuestionAnswersDecideHowFarTheImportGoes) {
  const QList<QStringList> rows = {{u"A"_s, u""_s, u"x"_s},
                                   {u"B"_s, u""_s, u"1"_s},
                                   {u"C"_s, u""_s, u"y"_s},
                                   {u"D"_s, u""_s, u"z"_s},
                                   {u"E"_s, u""_s, u"2"_s}};
  const QString question =
      u"Zeile %1: Der Wert \"%2\" passt nicht in das Zahlenfeld \"Kundennummer\".\n"
      "Import mit nächstem Datensatz fortsetzen?"_s;
  const struct {
    QList<Answer> answers;
    int questions;
    qint64 imported, errors;
    bool aborted;
    QStringList names;  // of the records added
  } cases[] = {
      {{Answer::Yes, Answer::Yes, Answer::Yes}, 3, 2, 3, false, {u"B"_s, u"E"_s}},
      {{Answer::Yes, Answer::YesToAll}, 2, 2, 3, false, {u"B"_s, u"E"_s}},
      {{Answer::YesToAll}, 1, 2, 3, false, {u"B"_s, u"E"_s}},
      {{Answer::Yes, Answer::No}, 2, 1, 2, true, {u"B"_s}},
      {{Answer::No}, 1, 0, 1, true, {}},
      {{Answer::Closed}, 1, 0, 1, true, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.questions);
    // The table is shared across the cases, so only the records added after this count belong to
    // the current case.
    const int before = table.recordCount();
    prompter.shown.clear();
    prompter.answers = c.answers;
    ListSource source(columns, rows);
    ImportRun run = makeRun();
    const ImportResult result = run.run(source);
    EXPECT_EQ(result.imported, c.imported);
    EXPECT_EQ(result.errors, c.errors);
    EXPECT_EQ(result.aborted, c.aborted);
    QStringList names;
    for (int row = before; row < table.recordCount(); ++row) names.append(table.rowValues(row)[2].toString());
    EXPECT_EQ(names, c.names);
    QStringList expected = {u"confirm: "_s + question.arg(u"2"_s, u"x"_s),
                            u"confirm: "_s + question.arg(u"4"_s, u"y"_s),
                            u"confirm: "_s + question.arg(u"5"_s, u"z"_s)};
    // Only as many questions appear as there were answers to give, and the summary is shown only
    // when something was imported; the {No} case therefore shows a single question.
    expected = expected.mid(0, c.questions);
    if (c.imported > 0)
      expected.append(u"information: %1 Datensätze importiert, dabei Fehler: %2"_s.arg(c.imported).arg(c.errors));
    EXPECT_EQ(prompter.shown, expected);
  }
}

// With failAt 2, rows A and B are written and reading C throws. The reader error counts as one
// error, is shown once, and aborts the run, leaving 1 + 2 records.
TEST_F(ImportRunTest, ReaderErrorMidFileKeepsTheRowsBeforeAndIsReported) {
  ListSource source(columns, {{u"A"_s}, {u"B"_s}, {u"C"_s}}, 2);
  ImportRun run = makeRun();
  const ImportResult result = run.run(source);
  EXPECT_EQ(result.imported, 2);
  EXPECT_EQ(result.errors, 1);
  EXPECT_TRUE(result.aborted);
  EXPECT_EQ(table.recordCount(), 3);
  EXPECT_EQ(prompter.shown,
            (QStringList{u"error: Fehler in der Datei \"kunden.csv\", Zeile 4: Anführungszeichen nicht geschlossen"_s,
                         u"information: 2 Datensätze importiert, dabei Fehler: 1"_s}));
  // Committed: another connection sees them.
  Table other;
  other.setTableName(table.filePath());
  other.open();
  EXPECT_EQ(other.recordCount(), 3);
}

TEST_F(ImportRunTest, CancelBetweenRowsKeepsWhatWasWritten) {
  QList<QStringList> rows;
  for (int i = 0; i < 10; ++i) rows.append({u"N%1"_s.arg(i)});
  ListSource source(columns, rows);
  ImportRun run = makeRun();
  // Cancellation is checked between rows and becomes true once four rows have been read, so
  // exactly four are written; together with the fixture's record that makes five.
  run.cancelRequested = [&] { return source.rowsRead() == 4; };
  const ImportResult result = run.run(source);
  EXPECT_TRUE(result.cancelled);
  EXPECT_EQ(result.imported, 4);
  EXPECT_EQ(table.recordCount(), 5);
  EXPECT_EQ(prompter.shown, QStringList{u"information: 4 Datensätze importiert, dabei Fehler: 0"_s});
}

// An empty source imports nothing, and no summary is shown.
TEST_F(ImportRunTest, NothingImportedShowsNothing) {
  ListSource source(columns, {});
  ImportRun run = makeRun();
  EXPECT_EQ(run.run(source).imported, 0);
  EXPECT_TRUE(prompter.shown.isEmpty());
}

// Assignments are checked against the group's fields and the source's columns before any row is
// read, so rowsRead stays 0 and the table keeps only its one record.
TEST_F(ImportRunTest, AssignmentsToMissingFieldsOrColumnsAreRefusedBeforeReading) {
  const struct {
    FieldAssignment assignment;
    QString message;
  } cases[] = {
      {{u"Telefon"_s, u"Nr"_s}, u"Die Gruppe hat kein Feld \"Telefon\"."_s},
      {{u"Name"_s, u"Vorname"_s}, u"Die Importdatei hat keine Spalte \"Vorname\"."_s},
  };
  for (const auto& c : cases) {
    ListSource source(columns, {{u"A"_s}});
    ImportRun run(table, prompter);
    run.assignments = {c.assignment};
    EXPECT_EQ(importers::test::errorText([&] { run.run(source); }), c.message);
    EXPECT_EQ(source.rowsRead(), 0);
  }
  EXPECT_EQ(table.recordCount(), 1);
}

}  // namespace
}  // namespace kalmora::importing
