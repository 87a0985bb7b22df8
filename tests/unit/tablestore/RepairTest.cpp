// A damaged table raises one of the repair codes, and Repair rebuilds it from what can be read.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>

#include "Groups.h"
#include "TestFiles.h"
#include "core/platform/errors.h"
#include "core/tablestore/Repair.h"
#include "core/tablestore/Table.h"
#include "core/tablestore/TableErrors.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora::tablestore {
namespace {

// Record count for the large group; the repair checks below bound the number of saved records by
// fractions of it, so with 2000 a third is 666.
constexpr int kRecords = 2000;

// Builds a group of kRecords long records so the file spans enough pages that its middle third can
// be damaged while pages at both ends stay readable; every even record is selected, which the
// filter check after the repair relies on.
QString makeLargeGroup(const test::TempFolder& folder) {
  QList<QVariantMap> records;
  for (int i = 1; i <= kRecords; ++i) {
    records.append({{u"Name"_s, u"Empfänger %1 mit einem längeren Namen"_s.arg(i)},
                    {u"EMail Adresse"_s, u"nutzer%1@example.com"_s.arg(i)},
                    {u"Selektiert"_s, i % 2 == 0}});
  }
  return test::makeGroup(folder.dir(), u"Gross"_s, {u"Ort"_s}, records);
}

// Overwrites every fourth page of the file's middle third.
void damagePages(const QString& path) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadWrite));
  // Bytes 16 and 17 of the 100-byte SQLite header hold the page size, high byte first: bytes 0x10
  // and 0x00 give 4096.
  const QByteArray header = file.read(100);
  const int pageSize = (uchar(header[16]) << 8) | uchar(header[17]);
  // Whole pages only, so a partial tail page is never counted or touched.
  const qint64 pages = file.size() / pageSize;
  // Pages are numbered from zero and offset page * pageSize; with 300 pages this writes pages 100,
  // 104 … 196, 25 in all, and leaves the header page and the last third intact.
  for (qint64 page = pages / 3; page < 2 * pages / 3; page += 4) {
    file.seek(page * pageSize);
    file.write(QByteArray(pageSize, char(0xA5)));
  }
}

// Reads every record's Name after opening, since damage to record pages may only show when those
// pages are read; on a TableError it closes the table so it can be opened again and returns the
// code, and 0 means open and full read both passed.
int openError(Table& table) {
  try {
    table.open();
    for (table.first(); !table.eof(); table.next()) table.field(u"Name"_s).asString();
  } catch (const TableError& e) {
    table.close();
    return e.code();
  }
  return 0;
}

TEST(Repair, DamagedRecordPagesAreRepairedWithTheReadableRecords) {
  test::TempFolder folder;
  const QString path = makeLargeGroup(folder);
  damagePages(path);
  Table table;
  table.setTableName(path);
  const int code = openError(table);
  // Only a repair code means the damage is of the kind repairTable handles; the streamed code
  // names the one actually raised.
  ASSERT_TRUE(isRepairCode(code)) << code;

  const int saved = repairTable(path);
  // More than a third must survive because only every fourth page of the middle third was hit, yet
  // some records must be lost with those pages.
  EXPECT_GT(saved, kRecords / 3);
  EXPECT_LT(saved, kRecords);
  // The damaged original is kept beside the rebuilt file under the .defekt suffix.
  EXPECT_TRUE(QFileInfo::exists(path + u".defekt"_s));

  ASSERT_EQ(openError(table), 0);
  table.open();
  EXPECT_EQ(table.recordCount(), saved);
  // The rebuilt file gets the same three indexes a freshly made group has.
  EXPECT_EQ(table.indexes().size(), 3);
  // Every saved record keeps its running number and its values.
  table.first();
  EXPECT_EQ(table.field(u"LfdNr"_s).asInteger(), 1);
  EXPECT_EQ(table.field(u"EMail Adresse"_s).asString(), u"nutzer1@example.com"_s);
  table.last();
  // The first and last records lie outside the damaged range, so both keep their original LfdNr 1
  // and 2000.
  EXPECT_EQ(table.field(u"LfdNr"_s).asInteger(), kRecords);
  EXPECT_EQ(table.field(u"Name"_s).asString(), u"Empfänger 2000 mit einem längeren Namen"_s);
  // Numbers go on after the highest one ever given.
  table.append();
  table.field(u"Name"_s).setAsString(u"Neu"_s);
  table.post();
  // The next number is 2001, after the highest saved, not after the count of saved records.
  EXPECT_EQ(table.field(u"LfdNr"_s).asInteger(), kRecords + 1);
  table.setIndexName(u"ByName"_s);
  table.setFilter(u"Selektiert = 'true'"_s);
  table.setFiltered(true);
  EXPECT_GT(table.recordCount(), 0);
}

TEST(Repair, DamagedHeaderIsMendedAndEveryRecordSaved) {
  test::TempFolder folder;
  const QString path = makeLargeGroup(folder);
  {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // Zeroes only the first 16 bytes at the start of the header, so every page of records stays
    // readable and all 2000 can be saved.
    file.write(QByteArray(16, '\0'));
  }
  Table table;
  table.setTableName(path);
  EXPECT_EQ(openError(table), kHeaderCorrupt);
  EXPECT_EQ(repairTable(path), kRecords);
  table.open();
  EXPECT_EQ(table.recordCount(), kRecords);
}

TEST(Repair, NothingReadableRaisesRepairFailed) {
  test::TempFolder folder;
  const QString path = folder.path(u"Kaputt.dat"_s);
  // 8192 bytes of one repeated value carry no header and no readable page, so nothing can be
  // rebuilt.
  test::writeFile(path, QByteArray(8192, char(0x5A)));
  try {
    repairTable(path);
    FAIL() << "repaired garbage";
  } catch (const TableError& e) {
    EXPECT_EQ(e.code(), kRepairFailed);
  }
  EXPECT_TRUE(QFileInfo::exists(path)) << "the file is left as it was";
  // A failed repair leaves no .neu file behind.
  EXPECT_FALSE(QFileInfo::exists(path + u".neu"_s));
}

}  // namespace
}  // namespace kalmora::tablestore
