// A read snapshot over a long run of reads: the reads see the table, a write in its middle
// commits at once, as it would without the snapshot, and a renewed or released snapshot lets the
// reads see other writers again and the WAL be checkpointed.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "Groups.h"
#include "TestFiles.h"
#include "core/tablestore/ReadSnapshot.h"
#include "core/tablestore/Table.h"
#include "core/tablestore/Transaction.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora::tablestore {
namespace {

class ReadSnapshotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QList<QVariantMap> rows;
    for (int i = 1; i <= 5; ++i) rows.append({{u"Name"_s, u"Kunde %1"_s.arg(i)}});
    path = test::makeGroup(folder.dir(), u"Kunden"_s, {u"Ort"_s}, rows);
    table.setTableName(path);
    table.open();
  }
  // What another connection sees: a write counts only once it is committed.
  QStringList namesSeenElsewhere() {
    Table other;
    other.setTableName(path);
    other.open();
    QStringList names;
    for (other.first(); !other.eof(); other.next()) names.append(other.field(u"Name"_s).asString());
    return names;
  }

  // Another program changes the second record.
  void renameSecondElsewhere(const QString& name) {
    Table other;
    other.setTableName(path);
    other.open();
    other.first();
    other.next();
    other.edit();
    other.field(u"Name"_s).setAsString(name);
    other.post();
  }
  // Whether a full checkpoint of the WAL gets through, as another connection sees it.
  bool checkpointPasses() {
    sqlite3* db = nullptr;
    sqlite3_open_v2(table.filePath().toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);  // opens the WAL
    int log = -1, done = -1;
    const int rc = sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, &log, &done);
    sqlite3_close_v2(db);
    return rc == SQLITE_OK;
  }

  test::TempFolder folder;
  QString path;
  Table table;
};

TEST_F(ReadSnapshotTest, RenewedItSeesOtherWritersAndLetsCheckpointsPass) {
  ReadSnapshot snapshot(table);
  table.first();
  renameSecondElsewhere(u"Extern"_s);
  table.next();
  EXPECT_EQ(table.field(u"Name"_s).asString(), u"Kunde 2"_s);  // as the snapshot was taken
  EXPECT_FALSE(checkpointPasses());

  snapshot.release();
  EXPECT_TRUE(checkpointPasses());
  snapshot.keepFresh();
  table.prior();
  table.next();
  EXPECT_EQ(table.field(u"Name"_s).asString(), u"Extern"_s);
}

TEST_F(ReadSnapshotTest, WritesInItsMiddleCommitAtOnce) {
  const ReadSnapshot snapshot(table);
  QStringList read;
  for (table.first(); !table.eof(); table.next()) {
    read.append(table.field(u"Name"_s).asString());
    if (read.size() == 2) {
      table.edit();
      table.field(u"Name"_s).setAsString(u"Geändert"_s);
      table.post();
      EXPECT_TRUE(namesSeenElsewhere().contains(u"Geändert"_s));
    }
  }
  EXPECT_EQ(read, QStringList({u"Kunde 1"_s, u"Kunde 2"_s, u"Kunde 3"_s, u"Kunde 4"_s, u"Kunde 5"_s}));
  // Appends and a transaction of their own work as well.
  table.append();
  table.field(u"Name"_s).setAsString(u"Neu"_s);
  table.post();
  {
    Transaction transaction(table);
    table.append();
    table.field(u"Name"_s).setAsString(u"Im Block"_s);
    table.post();
    transaction.commit();
  }
  EXPECT_TRUE(namesSeenElsewhere().contains(u"Neu"_s));
  EXPECT_TRUE(namesSeenElsewhere().contains(u"Im Block"_s));
}

TEST_F(ReadSnapshotTest, InsideATransactionItStandsAside) {
  Transaction transaction(table);
  {
    const ReadSnapshot snapshot(table);
    table.first();
    table.edit();
    table.field(u"Name"_s).setAsString(u"Offen"_s);
    table.post();
  }
  // The snapshot did not end the transaction: the change is still uncommitted.
  EXPECT_FALSE(namesSeenElsewhere().contains(u"Offen"_s));
  transaction.commit();
  EXPECT_TRUE(namesSeenElsewhere().contains(u"Offen"_s));
}

TEST_F(ReadSnapshotTest, SurvivesTheTableClosingUnderIt) {
  const ReadSnapshot snapshot(table);
  table.first();
  table.close();
  table.open();
  table.first();
  EXPECT_EQ(table.field(u"Name"_s).asString(), u"Kunde 1"_s);
}

}  // namespace
}  // namespace kalmora::tablestore
