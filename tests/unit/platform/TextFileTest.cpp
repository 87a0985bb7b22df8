/*
 * Checks the textfile helpers: decode reads bytes as Windows-1252 unless they start with a UTF-8
 * byte-order mark, and encode writes Windows-1252 unless a character would be lost, falling back
 * to UTF-8 with a byte-order mark. splitLines and joinLines convert between text and lines, and
 * the writers replace a file as a whole, throwing FileError with the path in its message on
 * failure.
 */
#include <gtest/gtest.h>

#include <QDir>

#include "TestFiles.h"
#include "core/platform/TextFile.h"
#include "core/platform/errors.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora {
namespace {

TEST(TextFile, DecodesWindows1252AndUtf8) {
  struct Case {
    QByteArray bytes;
    QString text;
  };
  // The "a\xD3\xA2" case is valid UTF-8 yet decodes as Windows-1252, so the byte-order mark alone
  // decides the encoding.
  const Case cases[] = {
      {"plain ascii", u"plain ascii"_s},
      {"Gr\xFC\xDF"
       "e \x80",
       u"Grüße €"_s},  // Windows-1252
      {"\xEF\xBB\xBFGr\xC3\xBC\xC3\x9F"
       "e",
       u"Grüße"_s},             // UTF-8 with byte-order mark
      {"a\xD3\xA2", u"aÓ¢"_s},  // Windows-1252 that happens to form UTF-8 (a scrambled "aÖ§")
      {"", QString()},
  };
  for (const Case& c : cases) EXPECT_EQ(textfile::decode(c.bytes), c.text) << c.bytes.toStdString();
}

TEST(TextFile, EncodesAsWindows1252UnlessTextWouldBeLost) {
  EXPECT_EQ(textfile::encode(u"Grüße €"), QByteArray("Gr\xFC\xDF"
                                                     "e \x80"));
  // Ł and ź have no Windows-1252 byte, so the whole text goes out as UTF-8 after EF BB BF, even ó,
  // which Windows-1252 could hold.
  EXPECT_EQ(textfile::encode(u"Łódź"), QByteArray("\xEF\xBB\xBF\xC5\x81\xC3\xB3"
                                                  "d\xC5\xBA"));
  EXPECT_EQ(textfile::decode(textfile::encode(u"Łódź ü")), u"Łódź ü"_s);
}

TEST(TextFile, SplitsLinesAtEveryLineEnd) {
  struct Case {
    QString text;
    QStringList lines;
  };
  // A final line end adds no empty last line, so "\r\n" is one empty line and an empty text has
  // none; joinLines, in turn, ends every line with CRLF, the last one included.
  const Case cases[] = {
      {u"a\r\nb"_s, {u"a"_s, u"b"_s}}, {u"a\nb\n"_s, {u"a"_s, u"b"_s}},
      {u"a\rb"_s, {u"a"_s, u"b"_s}},   {u"a\r\n\r\nb"_s, {u"a"_s, QString(), u"b"_s}},
      {u"\r\n"_s, {QString()}},        {QString(), {}},
  };
  for (const Case& c : cases) EXPECT_EQ(textfile::splitLines(c.text), c.lines) << c.text.toStdString();
  EXPECT_EQ(textfile::joinLines({u"a"_s, QString(), u"b"_s}), u"a\r\n\r\nb\r\n"_s);
}

TEST(TextFile, ReplacesAFileAsAWholeAndLeavesNoScratchFiles) {
  test::TempFolder folder;
  const QString path = folder.path(u"a.txt"_s);
  // The old content is longer than the new one, so any leftover tail would show in the bytes read
  // back.
  test::writeFile(path, "old content that is longer");
  textfile::writeLines(path, {u"neu"_s, u"ä"_s});
  EXPECT_EQ(test::readFile(path), QByteArray("neu\r\n\xE4\r\n"));
  // Only a.txt is left in the folder, so no scratch file remains after the write.
  EXPECT_EQ(QDir(folder.dir()).entryList(QDir::Files), QStringList{u"a.txt"_s});
}

TEST(TextFile, FailuresNameThePath) {
  test::TempFolder folder;
  // Three folder levels are missing, so the write cannot create the file in place.
  const QString missing = folder.path(u"no/such/folder/a.txt"_s);
  try {
    textfile::writeAtomically(missing, "x");
    FAIL() << "writing into a missing folder succeeded";
  } catch (const FileError& e) {
    EXPECT_TRUE(e.message().contains(missing)) << e.message().toStdString();
  }
  EXPECT_THROW(textfile::readBytes(missing), FileError);
}

}  // namespace
}  // namespace kalmora
