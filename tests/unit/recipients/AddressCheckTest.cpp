/*
 * Checks the address checks over a group view: scanAddresses walks on from the current record,
 * calls the given callback while it goes, stops on the first failing address and returns its error
 * code, or 0 when none fails. findQuestionableAddresses lists each failing record with LfdNr,
 * address, code and message. Both look only at the records the table's filter lets through.
 */
#include <gtest/gtest.h>

#include "Groups.h"
#include "TestFiles.h"
#include "core/recipients/AddressCheck.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora::recipients {
namespace {

TEST(AddressCheck, StopsAtEachQuestionableAddressOfTheView) {
  test::TempFolder folder;
  const QString path = test::makeGroup(folder.dir(), u"Kunden"_s, {},
                                       {
                                           {{u"EMail Adresse"_s, u"a@example.com"_s}, {u"Selektiert"_s, true}},
                                           {{u"Selektiert"_s, false}},
                                           {{u"EMail Adresse"_s, u"max.muster"_s}, {u"Selektiert"_s, true}},
                                           {{u"EMail Adresse"_s, u"b@example.com"_s}, {u"Selektiert"_s, true}},
                                           {{u"EMail Adresse"_s, u"max@abc@example.com"_s}, {u"Selektiert"_s, false}},
                                       });
  tablestore::Table table;
  table.setTableName(path);
  table.open();

  int steps = 0;
  table.first();
  // Record 1 is valid and record 2 has no address, so the scan stops at record 2 with code 2, "too
  // short".
  EXPECT_EQ(scanAddresses(table, u"EMail Adresse"_s, [&] { ++steps; }), 2);
  EXPECT_EQ(table.recordNumber(), 2);
  EXPECT_EQ(steps, 1);
  table.next();  // "Weiter" without a correction
  // The field name matches without regard to case; record 3 lacks an "@", code 1.
  EXPECT_EQ(scanAddresses(table, u"email adresse"_s), 1);
  EXPECT_EQ(table.recordNumber(), 3);

  // Without a filter the unselected records 2 and 5 count as well; records 1 and 4 are valid.
  const QList<QuestionableAddress> all = findQuestionableAddresses(table, u"EMail Adresse"_s);
  ASSERT_EQ(all.size(), 3);
  EXPECT_EQ(all[0].lfdNr, u"2"_s);
  EXPECT_EQ(all[0].address, QString());
  EXPECT_EQ(all[0].text, u"Adresse zu kurz"_s);
  EXPECT_EQ(all[1].lfdNr, u"3"_s);
  EXPECT_EQ(all[1].code, 1);
  EXPECT_EQ(all[2].lfdNr, u"5"_s);
  // Record 5 has two "@" signs, code 10.
  EXPECT_EQ(all[2].code, 10);

  // With the view "alle selektierten" only the selected recipients are tested.
  table.setFilter(u"Selektiert = 'true'"_s);
  table.setFiltered(true);
  const QList<QuestionableAddress> selected = findQuestionableAddresses(table, u"EMail Adresse"_s);
  ASSERT_EQ(selected.size(), 1);
  // Only record 3 is both selected and failing.
  EXPECT_EQ(selected[0].address, u"max.muster"_s);

  // A group whose addresses are all valid runs straight through.
  table.setFilter(u"LfdNr = 1 OR LfdNr = 4"_s);
  table.first();
  // When nothing fails the scan returns 0 and leaves the table past its last record.
  EXPECT_EQ(scanAddresses(table, u"EMail Adresse"_s), 0);
  EXPECT_TRUE(table.eof());
}

}  // namespace
}  // namespace kalmora::recipients
