// The bulk writer of imports: batches commit as they fill, a refused record leaves the batch
// intact, and whatever was written stays when the writer ends without finishing.
#include <gtest/gtest.h>

#include "Groups.h"
#include "TestFiles.h"
#include "core/platform/errors.h"
#include "core/tablestore/BulkWriter.h"
#include "core/tablestore/Table.h"
#include "core/tablestore/TableErrors.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora::tablestore {
namespace {

// Each test starts from a group Kunden with an extra field Ort and one record named Alt, opened in
// table.
class BulkWriterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path = test::makeGroup(folder.dir(), u"Kunden"_s, {u"Ort"_s}, {{{u"Name"_s, u"Alt"_s}}});
    table.setTableName(path);
    table.open();
  }
  // Reads Name from the group's path rather than through table, so it shows only what the writer
  // has already committed.
  QStringList namesSeenElsewhere() const { return test::groupValues(path, u"Name"_s); }
  // Selektiert, LfdNr, Name, EMail Adresse, Ort.
  static std::vector<QVariant> record(const QString& name, const QVariant& town = {}) {
    // The empty first two values leave Selektiert and LfdNr to the table, which numbers LfdNr
    // itself (4 for the fourth record here).
    return {QVariant(), QVariant(), name, QVariant(), town};
  }

  test::TempFolder folder;
  QString path;
  Table table;
};

TEST_F(BulkWriterTest, BatchesCommitAsTheyFillAndTheViewFollowsAtTheEnd) {
  std::vector<ViewChange::Kind> changes;
  table.attachView([&](const ViewChange& change) { changes.push_back(change.kind); });
  {
    // With a batch size of 2, the first append stays pending and the second commits both, so A and
    // B appear together.
    BulkWriter writer(table, 2);
    writer.append(record(u"A"_s, u"Köln"_s));
    EXPECT_EQ(namesSeenElsewhere(), QStringList{u"Alt"_s});
    writer.append(record(u"B"_s));
    EXPECT_EQ(namesSeenElsewhere(), (QStringList{u"Alt"_s, u"A"_s, u"B"_s}));
    // Too long for Name (50): refused before anything is written; the batch goes on.
    try {
      writer.append(record(QString(51, u'x')));
      ADD_FAILURE() << "a value too long was written";
    } catch (const TableError& e) {
      EXPECT_EQ(e.code(), kFieldTooLong);
    }
    writer.append(record(u"C"_s));
    // The table still counts only Alt because its view is reset only by finish.
    EXPECT_EQ(table.recordCount(), 1) << "the view is read anew only at the end";
    writer.finish();
  }
  EXPECT_EQ(table.recordCount(), 4);
  EXPECT_EQ(changes.back(), ViewChange::Kind::Reset);
  table.last();
  EXPECT_EQ(table.field(u"Name"_s).asString(), u"C"_s);
  EXPECT_EQ(table.field(u"LfdNr"_s).asInteger(), 4);
  table.first();
  table.next();
  EXPECT_EQ(table.field(u"Ort"_s).asString(), u"Köln"_s);
}

// A batch of 1000 never fills, yet when the writer is destroyed during unwinding, A and B stay in
// the file and the table's count follows.
TEST_F(BulkWriterTest, WhatWasWrittenStaysWhenTheWriterEndsByAnError) {
  try {
    BulkWriter writer(table, 1000);
    writer.append(record(u"A"_s));
    writer.append(record(u"B"_s));
    throw FormatError(u"Datei abgeschnitten"_s);
  } catch (const FormatError&) {
  }
  EXPECT_EQ(namesSeenElsewhere(), (QStringList{u"Alt"_s, u"A"_s, u"B"_s}));
  EXPECT_EQ(table.recordCount(), 3);
}

// findExact(2, name) searches column 2 (Name), including the pending append, and returns 1 for Alt
// and 2 for Groß. It is sensitive to case and to ß against ss, and an empty name matches nothing.
TEST_F(BulkWriterTest, FindsNamesExactlyAndUpdatesOnlyTheGivenFields) {
  BulkWriter writer(table);
  writer.append(record(u"Groß"_s, u"Bonn"_s));
  const struct {
    QString name;
    std::optional<qint64> row;
  } cases[] = {
      {u"Alt"_s, 1}, {u"alt"_s, std::nullopt}, {u"Groß"_s, 2}, {u"Gross"_s, std::nullopt}, {u""_s, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(writer.findExact(2, c.name), c.row) << c.name.toStdString();
  // The list {4} names the columns to write, here Ort only.
  writer.update(2, record(u"Groß"_s, u"Ulm"_s), {4});
  writer.finish();
  table.last();
  EXPECT_EQ(table.field(u"Ort"_s).asString(), u"Ulm"_s);
  EXPECT_EQ(table.field(u"Name"_s).asString(), u"Groß"_s);
}

}  // namespace
}  // namespace kalmora::tablestore
