/*
 * Checks that opening text blocks in an empty folder creates an empty two-field table file, that
 * records posted in one session are still there after reopening, and that lookup by name matches
 * entries by a case-insensitive leading match.
 */
#include <gtest/gtest.h>

#include <QDir>

#include "TestFiles.h"
#include "core/platform/errors.h"
#include "core/tablestore/Table.h"
#include "core/textblocks/TextBlocks.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora::textblocks {
namespace {

TEST(TextBlocks, CreatedEmptyWhenMissingThenKeptAndSearched) {
  test::TempFolder folder;
  {
    // Leaving this scope closes the first table, so the second open below has to read back what
    // was posted here.
    tablestore::Table table;
    openTextBlocks(table, folder.dir());
    EXPECT_EQ(table.filePath(), QDir(folder.dir()).filePath(u"Texte.dat"_s));
    EXPECT_EQ(table.recordCount(), 0);
    ASSERT_EQ(table.fields().size(), 2);
    EXPECT_EQ(table.fields()[1].type, tablestore::FieldType::Memo);
    EXPECT_THROW(table.remove(), TableError) << "deleting from an empty table reports the engine's error";
    // The entries cover a line break, a 5000-character memo and an empty text.
    for (const auto& [name, text] : {std::pair{u"Gruß"_s, u"Mit freundlichen Grüßen\r\nIhr Team"_s},
                                     std::pair{u"Signatur"_s, QString(5000, u'x')}, std::pair{u"gross"_s, u""_s}}) {
      table.append();
      table.field(kFieldName).setAsString(name);
      table.field(kFieldBaustein).setAsString(text);
      table.post();
    }
  }
  tablestore::Table table;
  openTextBlocks(table, folder.dir());
  EXPECT_EQ(table.recordCount(), 3);
  EXPECT_TRUE(findTextBlock(table, u"GR"_s));
  EXPECT_EQ(table.field(kFieldBaustein).asString(), u"Mit freundlichen Grüßen\r\nIhr Team"_s);
  EXPECT_TRUE(findTextBlock(table, u"si"_s));
  EXPECT_EQ(table.field(kFieldBaustein).asString().size(), 5000);
  EXPECT_FALSE(findTextBlock(table, u"xyz"_s));
  // The position left by the successful "si" search must survive the failed search for "xyz".
  EXPECT_EQ(table.recordNumber(), 2) << "the current entry stays";
}

}  // namespace
}  // namespace kalmora::textblocks
