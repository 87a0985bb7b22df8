/*
 * Checks DuplicateFinder, which searches the open group for records sharing a value in a chosen
 * field and offers them as its own result table. search takes the field name and an optional
 * progress callback, returns false when it cannot run, uses a scratch file whose path it keeps,
 * and leaves the temp folder empty. It can be rerun on the same finder after the group changes,
 * and close deactivates its query.
 */
#include <gtest/gtest.h>

#include <QDir>

#include "Groups.h"
#include "TestFiles.h"
#include "core/recipients/DuplicateFinder.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora::recipients {
namespace {

using tablestore::Table;

QVariantMap person(const QString& name, const QString& address) {
  return {{u"Name"_s, name}, {u"EMail Adresse"_s, address}};
}

class DuplicateFinderTest : public ::testing::Test {
 protected:
  // The group lives in its own folder apart from temp, so tempFiles sees only what the finder
  // leaves behind.
  void open(const QList<QVariantMap>& records) {
    test::makeGroup(groups.dir(), u"Kunden"_s, {}, records);
    table.setFolder(groups.dir());
    table.setTableName(u"Kunden"_s);
    table.open();
  }
  // LfdNr and address of each result row, in order.
  QStringList rows(Table& result, const QString& field) {
    QStringList lines;
    for (result.first(); !result.eof(); result.next()) {
      lines.append(result.field(u"LfdNr"_s).asString() + u' ' + result.field(field).asString());
    }
    return lines;
  }
  // Hidden files are listed as well, so no leftover is missed.
  QStringList tempFiles() const { return QDir(temp.dir()).entryList(QDir::Files | QDir::Hidden); }

  test::TempFolder groups;
  test::TempFolder temp;
  Table table;
};

TEST_F(DuplicateFinderTest, ListsEveryRecordOfARepeatedAddressOrderedByAddress) {
  open({person(u"a"_s, u"y@example.com"_s), person(u"b"_s, u"x@example.com"_s), person(u"c"_s, u"z@example.com"_s),
        person(u"d"_s, u"Y@Example.com"_s), person(u"e"_s, u"x@example.com"_s), person(u"f"_s, u"y@example.com"_s),
        person(u"g"_s, u"w@example.com"_s)});
  DuplicateFinder finder(table, temp.dir());
  QList<int> progress;
  ASSERT_TRUE(finder.search(u"EMail Adresse"_s, [&](int p) { progress.append(p); }));
  EXPECT_EQ(rows(finder.result(), u"EMail Adresse"_s),
            (QStringList{u"2 x@example.com"_s, u"5 x@example.com"_s, u"1 y@example.com"_s, u"4 Y@Example.com"_s,
                         u"6 y@example.com"_s}));
  EXPECT_EQ(progress.front(), 0);
  EXPECT_EQ(progress.back(), 100);
  // The scratch file's path is kept after the search, though the file itself is gone.
  EXPECT_TRUE(finder.lastScratchFile().contains(u"KR$"_s));
  EXPECT_TRUE(tempFiles().isEmpty()) << tempFiles().join(u' ').toStdString();

  // The follow step: the group moves to the row's LfdNr.
  finder.result().setRecordNumber(3);
  ASSERT_TRUE(table.locate(u"LfdNr"_s, finder.result().field(u"LfdNr"_s).asInteger()));
  EXPECT_EQ(table.field(u"Name"_s).asString(), u"a"_s);

  // Deleting one of a pair and searching again: the other one is no longer listed.
  ASSERT_TRUE(table.locate(u"LfdNr"_s, 5));
  table.remove();
  ASSERT_TRUE(finder.search(u"EMail Adresse"_s));
  EXPECT_EQ(rows(finder.result(), u"EMail Adresse"_s),
            (QStringList{u"1 y@example.com"_s, u"4 Y@Example.com"_s, u"6 y@example.com"_s}));
  finder.close();
  EXPECT_FALSE(finder.query().active());
  EXPECT_TRUE(tempFiles().isEmpty());
}

TEST_F(DuplicateFinderTest, UniqueAddressesGiveAnEmptyResult) {
  open({person(u"a"_s, u"a@example.com"_s), person(u"b"_s, u"b@example.com"_s), person(u"a"_s, u"c@example.com"_s)});
  DuplicateFinder finder(table, temp.dir());
  ASSERT_TRUE(finder.search(u"EMail Adresse"_s));
  // With no repeated address the result table is empty but the search still succeeds.
  EXPECT_EQ(finder.result().recordCount(), 0);
  EXPECT_TRUE(tempFiles().isEmpty());
  // With the e-mail field switched to Name, doubled names are found.
  ASSERT_TRUE(finder.search(u"Name"_s));
  // Switching the field on the same finder pairs the two records named "a".
  EXPECT_EQ(rows(finder.result(), u"Name"_s), (QStringList{u"1 a"_s, u"3 a"_s}));
}

TEST_F(DuplicateFinderTest, ARefusedFirstStatementEndsSilentlyAndLeavesNoFile) {
  open({person(u"a"_s, u"a@example.com"_s)});
  DuplicateFinder finder(table, temp.dir());
  // An empty field name and a field the group lacks both make search return false without
  // throwing.
  EXPECT_FALSE(finder.search(QString()));
  EXPECT_FALSE(finder.search(u"Gibtsnicht"_s));
  EXPECT_TRUE(tempFiles().isEmpty());
}

}  // namespace
}  // namespace kalmora::recipients
