/*
 * Checks IniFile, which is built from a list of text lines and read or written by section and key.
 * The tests cover lookup without regard to case, values kept verbatim, numbers and booleans with
 * their defaults, writes that change only their own line, refusal of line breaks, and a load and
 * save round trip in a temporary folder. Saving writes CRLF line ends and single Windows-1252
 * bytes.
 */
#include <gtest/gtest.h>

#include "TestFiles.h"
#include "core/platform/IniFile.h"
#include "core/platform/TextFile.h"
#include "core/platform/errors.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora {
namespace {

// Lets each test state its input inline; splitLines accepts \n, \r\n and \r alike.
IniFile fromText(const QString& text) { return IniFile(textfile::splitLines(text)); }

// The "; Port=99" line must survive writes untouched, and the Port key in [Fremd] must not be
// confused with the one in [Versand].
const QString kSample =
    uR"([Versand]
Server=smtp.example.com
Port=587
; Port=99
Flag=2

[Fremd]
Port=1
)"_s;

TEST(IniFile, FindsSectionsAndKeysWithoutRegardToCase) {
  const IniFile ini = fromText(kSample);
  EXPECT_EQ(ini.readString(u"versand", u"SERVER", u"x"_s), u"smtp.example.com"_s);
  EXPECT_EQ(ini.readString(u"Versand", u"Missing", u"x"_s), u"x"_s);
  EXPECT_EQ(ini.readString(u"Missing", u"Server", u"x"_s), u"x"_s);
  EXPECT_EQ(ini.readInteger(u"Fremd", u"Port", 0), 1);
  EXPECT_TRUE(ini.hasSection(u"FREMD"));
}

TEST(IniFile, KeepsValuesVerbatim) {
  const IniFile ini = fromText(u"[S]\nA= mit Leerzeichen \nB=a=b\nC=\n"_s);
  EXPECT_EQ(ini.value(u"S", u"A"), u" mit Leerzeichen "_s);
  EXPECT_EQ(ini.value(u"S", u"B"), u"a=b"_s);
  EXPECT_EQ(ini.value(u"S", u"C"), QString());
  EXPECT_EQ(ini.value(u"S", u"D"), std::nullopt);
}

TEST(IniFile, ReadsNumbersAndBooleansOrTheDefault) {
  struct Case {
    QString value;
    int number;  // with default 7
    bool flag;   // with default true
  };
  // " 3 " gives 3, so integers are read with surrounding spaces trimmed; "12abc", "1.5" and
  // "99999999999" (beyond int) fall back to 7. A number reads as false only when it is 0, so "2"
  // and "-1" are true, and text that is no number gives the default.
  const Case cases[] = {
      {u"12"_s, 12, true}, {u" 3 "_s, 3, true},         {u"-1"_s, -1, true},   {u"0"_s, 0, false},
      {u"2"_s, 2, true},   {u"abc"_s, 7, true},         {u"12abc"_s, 7, true}, {QString(), 7, true},
      {u"1.5"_s, 7, true}, {u"99999999999"_s, 7, true},
  };
  for (const Case& c : cases) {
    const IniFile ini = fromText(u"[S]\nK="_s + c.value);
    EXPECT_EQ(ini.readInteger(u"S", u"K", 7), c.number) << c.value.toStdString();
    EXPECT_EQ(ini.readBool(u"S", u"K", true), c.flag) << c.value.toStdString();
  }
  EXPECT_FALSE(fromText(u"[S]\nK=abc"_s).readBool(u"S", u"K", false));
}

// A key new to its section goes after that section's last key line, before the blank line; a
// missing section is added at the end of the file, and writeBool stores false as 0.
TEST(IniFile, WritesInPlaceAndLeavesEveryOtherLineAsItWas) {
  IniFile ini = fromText(kSample);
  ini.writeString(u"versand", u"Port", u"25"_s);  // replaced in place
  ini.writeString(u"Versand", u"Neu", u"1"_s);    // added at the end of its section
  ini.writeBool(u"Main", u"3D", false);           // missing section added at the end
  ini.writeInteger(u"main", u"Layout", 4);        // into the section just added
  const QString expected =
      uR"([Versand]
Server=smtp.example.com
Port=25
; Port=99
Flag=2
Neu=1

[Fremd]
Port=1
[Main]
3D=0
Layout=4
)"_s;
  // joinLines ends each line with CRLF, so the expected text is converted before comparing.
  EXPECT_EQ(textfile::joinLines(ini.lines()), QString(expected).replace(u"\n"_s, u"\r\n"_s));
}

// A section without keys takes the new key directly under its header, and the blank line after it
// stays where it was.
TEST(IniFile, AddsAKeyDirectlyBelowAnEmptySectionLine) {
  IniFile ini = fromText(u"[A]\n\n[B]\nx=1\n"_s);
  ini.writeString(u"A", u"k", u"v"_s);
  EXPECT_EQ(ini.lines(), (QStringList{u"[A]"_s, u"k=v"_s, QString(), u"[B]"_s, u"x=1"_s}));
}

TEST(IniFile, RefusesValuesWithLineBreaks) {
  IniFile ini;
  EXPECT_THROW(ini.writeString(u"S", u"K", u"a\r\nb"_s), ValueError);
  // The refused write changed nothing: not even the section header was added.
  EXPECT_TRUE(ini.lines().isEmpty());
}

TEST(IniFile, LoadsAMissingFileAsEmptyAndSavesWithCrLf) {
  test::TempFolder folder;
  const QString path = folder.path(u"k.ini"_s);
  IniFile ini = IniFile::load(path);
  EXPECT_TRUE(ini.lines().isEmpty());
  ini.writeString(u"User", u"Name", u"Jörg"_s);
  ini.save(path);
  // "ö" becomes the single byte F6 with no byte-order mark, since the text fits Windows-1252.
  EXPECT_EQ(test::readFile(path), QByteArray("[User]\r\nName=J\xF6rg\r\n"));
  EXPECT_EQ(IniFile::load(path).readString(u"User", u"Name", QString()), u"Jörg"_s);
}

}  // namespace
}  // namespace kalmora
