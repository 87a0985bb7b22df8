/*
 * Checks that WorkingFolders::forProgram ends the program folder with exactly one separator,
 * whether it is given none, one or two. The message folder, group folder, settings file and
 * text-block file all derive from that folder, while the hand-over file goes into the temporary
 * folder. The root "/" stays "/".
 */
#include <gtest/gtest.h>

#include "core/settings/WorkingFolders.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora {
namespace {

TEST(WorkingFolders, EndWithOneSeparatorEach) {
  for (const QString& program : {u"/opt/kalmora"_s, u"/opt/kalmora/"_s, u"/opt/kalmora//"_s}) {
    const WorkingFolders folders = WorkingFolders::forProgram(program, u"/tmp/"_s);
    EXPECT_EQ(folders.programDir, u"/opt/kalmora/"_s);
    EXPECT_EQ(folders.messageDir, u"/opt/kalmora/Nachrichten/"_s);
    EXPECT_EQ(folders.groupDir, u"/opt/kalmora/Empfänger/"_s);
    EXPECT_EQ(folders.tempDir, u"/tmp/"_s);
    EXPECT_EQ(folders.settingsFile(), u"/opt/kalmora/Kalmora.ini"_s);
    EXPECT_EQ(folders.textBlockTable(), u"/opt/kalmora/Texte.dat"_s);
    EXPECT_EQ(folders.handOverFile(), u"/tmp/VDprm.tmp"_s);
  }
  EXPECT_EQ(WorkingFolders::forProgram(u"/"_s, u"/"_s).programDir, u"/"_s);
}

}  // namespace
}  // namespace kalmora
