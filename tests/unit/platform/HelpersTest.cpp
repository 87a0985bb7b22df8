#include <gtest/gtest.h>

#include <QFileInfo>
#include <QTimer>

#include "TestFiles.h"
#include "core/platform/Helpers.h"
#include "core/platform/errors.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora {
namespace {

TEST(RemoveChar, RemovesEveryOccurrence) {
  EXPECT_EQ(removeChar(u"0171-123 45 67"_s, u' '), u"0171-1234567"_s);
  EXPECT_EQ(removeChar(u"aaa"_s, u'a'), QString());
  EXPECT_EQ(removeChar(u"Straße"_s, u'x'), u"Straße"_s);
  EXPECT_EQ(removeChar(QString(), u'x'), QString());
}

TEST(MakeTempFileName, CreatesANewEmptyFileWithTheFirstThreeCharactersOfThePrefix) {
  test::TempFolder folder;
  const QString first = makeTempFileName(folder.dir(), u"KR$Duplikate"_s);
  const QString second = makeTempFileName(folder.dir(), u"KR$"_s);
  EXPECT_NE(first, second);
  for (const QString& path : {first, second}) {
    const QFileInfo info(path);
    EXPECT_TRUE(info.isFile());
    EXPECT_EQ(info.size(), 0);
    EXPECT_TRUE(info.fileName().startsWith(u"KR$"_s));
    EXPECT_EQ(info.fileName().size(), 3 + 6 + 4) << info.fileName().toStdString();  // "KR$" + unique part + ".tmp"
  }
  EXPECT_THROW(makeTempFileName(folder.path(u"missing"_s), u"Buf"_s), FileError);
}

// A timer due when the asked time is up has fired by the time Delay returns: the wait is not
// shorter than asked, and events are delivered meanwhile.
TEST(Delay, WaitsLongerThanAskedWhileEventsAreProcessed) {
  QObject context;
  bool posted = false;
  bool due = false;
  QTimer::singleShot(0, &context, [&posted] { posted = true; });
  QTimer::singleShot(30, Qt::PreciseTimer, &context, [&due] { due = true; });
  delay(30);
  EXPECT_TRUE(posted);
  EXPECT_TRUE(due);
  delay(-1);  // no time to wait: returns (a deadline made of it would never come)
}

}  // namespace
}  // namespace kalmora
