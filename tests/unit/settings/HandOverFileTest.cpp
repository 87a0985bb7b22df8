/*
 * Checks that HandOver::read takes the description and database from a CR LF file read as single
 * bytes (0xFC becomes ü). Section and key names match in any letter case. A missing description
 * reads "Unbekannt" and a missing database reads empty. A file that does not exist yields no value
 * at all.
 */
#include <gtest/gtest.h>

#include "TestFiles.h"
#include "core/settings/HandOverFile.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora {
namespace {

TEST(HandOver, ReadsDescriptionAndDatabaseWithDefaults) {
  struct Case {
    QByteArray file;
    QString description;
    QString database;
  };
  const Case cases[] = {
      {"[Main]\r\nDes=Kunden M\xFCnchen\r\nDB=/daten/kunden.dat\r\n", u"Kunden München"_s, u"/daten/kunden.dat"_s},
      {"[main]\r\ndb=/daten/kunden.dat\r\n", u"Unbekannt"_s, u"/daten/kunden.dat"_s},
      {"", u"Unbekannt"_s, QString()},
  };
  test::TempFolder folder;
  const QString path = folder.path(u"VDprm.tmp"_s);
  // One path is rewritten for each case, so each read sees only that case's bytes. Even the empty
  // file still yields a value.
  for (const Case& c : cases) {
    test::writeFile(path, c.file);
    const auto handOver = HandOver::read(path);
    ASSERT_TRUE(handOver.has_value());
    EXPECT_EQ(handOver->description, c.description);
    EXPECT_EQ(handOver->database, c.database);
  }
}

TEST(HandOver, IsAbsentWithoutItsFile) {
  test::TempFolder folder;
  EXPECT_FALSE(HandOver::read(folder.path(u"VDprm.tmp"_s)).has_value());
}

}  // namespace
}  // namespace kalmora
