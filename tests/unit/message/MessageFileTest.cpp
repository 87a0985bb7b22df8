/*
 * Tests the message store, which keeps subject, attachment paths and attributes in one file and
 * the RTF body in a second file at bodyPath of the first. The example and the byte checks show the
 * layout: a subject line, a count line, one line per attachment, then a [Main] section, written in
 * Windows-1252 with CR LF. The tests cover the name checks, loading the example, saving and
 * reading back, the exact bytes, missing files, broken count lines, default attributes with UTF-8
 * input, and the refusal of line breaks. Each test works in its own temporary folder from the
 * fixture.
 */
#include <gtest/gtest.h>

#include <QFile>

#include "TestFiles.h"
#include "core/message/MessageFile.h"
#include "core/platform/errors.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora {
namespace {

class MessageFileTest : public ::testing::Test {
 protected:
  // A message file with the given bytes and an RTF body beside it.
  QString writeMessage(const QString& name, QByteArrayView bytes) {
    // Both files are written, so a load sees the body present and can fail only on the given
    // message bytes.
    const QString path = folder.path(name);
    test::writeFile(path, bytes);
    test::writeFile(MessageFile::bodyPath(path), kBody);
    return path;
  }

  // A minimal RTF body; none of the tests below checks its content.
  static constexpr QByteArrayView kBody = "{\\rtf1\\ansi Text\\par\r\n}\r\n";
  test::TempFolder folder;
};

// Only the next-to-last character changes, with no regard for an extension: "Angebot" becomes
// "Angebxt".
TEST_F(MessageFileTest, TheBodyFileReplacesTheNextToLastCharacterWithX) {
  EXPECT_EQ(MessageFile::bodyPath(u"/daten/Angebot.kbr"_s), u"/daten/Angebot.kxr"_s);
  EXPECT_EQ(MessageFile::bodyPath(u"/daten/Angebot"_s), u"/daten/Angebxt"_s);
}

TEST_F(MessageFileTest, NamesWhoseBodyWouldOverwriteTheMessageAreRefused) {
  // "kxr" and "kXr" already have x in that place, so their body path would be the message path;
  // the check ignores letter case. The single-letter name is refused too, while "ab" below is
  // accepted.
  for (const QString& name : {u"Angebot.kxr"_s, u"Angebot.kXr"_s, u"a"_s}) {
    EXPECT_THROW(MessageFile::checkName(folder.path(name)), ValueError) << name.toStdString();
    Message message;
    message.bodyRtf = "x";
    EXPECT_THROW(MessageFile::save(folder.path(name), message), ValueError) << name.toStdString();
    // save throws before it writes anything.
    EXPECT_FALSE(QFile::exists(folder.path(name)));
  }
  EXPECT_NO_THROW(MessageFile::checkName(folder.path(u"ab"_s)));
}

TEST_F(MessageFileTest, ReadsTheExampleMessage) {
  const QString path = folder.path(u"Angebot.kbr"_s);
  QFile::copy(test::testData(u"messages/Angebot.kbr"_s), path);
  QFile::copy(test::testData(u"messages/Angebot.kxr"_s), MessageFile::bodyPath(path));
  Message message;
  // Both flags are set beforehand so the test can see that load clears them.
  message.subjectModified = message.bodyModified = true;
  ASSERT_EQ(MessageFile::load(path, message), MessageFile::LoadResult::Loaded);
  EXPECT_EQ(message.subject, u"Angebot für [Name]"_s);
  EXPECT_EQ(message.attachments, (QStringList{u"C:\\Daten\\Preisliste.pdf"_s, u"C:\\Daten\\Anfahrt.doc"_s}));
  const MessageAttributes expected{0, 0, u"X-Kampagne"_s, u"Herbst"_s, false};
  EXPECT_EQ(message.attributes, expected);
  EXPECT_EQ(message.bodyRtf, test::readFile(test::testData(u"messages/Angebot.kxr"_s)));
  EXPECT_EQ(message.currentFile, path);
  EXPECT_FALSE(message.isModified());
}

// Each case is saved and loaded again, and every part must come back unchanged.
TEST_F(MessageFileTest, WritesAndReadsBackEveryPart) {
  // Builds a message without the file and the modified flags.
  const auto message = [](QString subject, QStringList attachments, QByteArray body, MessageAttributes attributes) {
    Message m;
    m.subject = std::move(subject);
    m.attachments = std::move(attachments);
    m.bodyRtf = std::move(body);
    m.attributes = std::move(attributes);
    return m;
  };
  struct Case {
    const char* name;
    Message message;
  };
  // A subject and attachments that look like "[Main]" or a key line must be read by position, not
  // taken as the section. A body with a NUL byte must come back byte for byte, and text outside
  // Windows-1252 must still round-trip.
  const Case cases[] = {
      {"umlauts", message(u"Angebot für [Name] – Größen"_s, {u"/home/jörg/Preisliste März.pdf"_s}, "{\\rtf1 \\'e4}",
                          {2, 3, u"X-Kampagne"_s, u"Herbst süß"_s, true})},
      {"subject looks like the section", message(u"[Main]"_s, {u"[Main]"_s, u"Dringlichkeit=2"_s}, "{}", {})},
      {"subject begins with a bracket", message(u"[Name], Ihr Angebot"_s, {}, "{}", {0, 1, {}, {}, false})},
      {"empty subject, no attachments", message(QString(), {}, QByteArray("\0binary\r\n", 9), {})},
      {"text outside Windows-1252", message(u"Zażółć gęślą jaźń"_s, {u"/tmp/Łódź.pdf"_s}, "{}", {})},
  };
  for (const Case& c : cases) {
    Message written = c.message;
    // Marking the message as modified shows that save records the path and clears the flag.
    written.subjectModified = true;
    const QString path = folder.path(u"Nachricht.kbr"_s);
    MessageFile::save(path, written);
    EXPECT_EQ(written.currentFile, path);
    EXPECT_FALSE(written.isModified());

    Message read;
    // Non-default attributes are set first, so load must overwrite each field, including the empty
    // ones of the cases.
    read.attributes = {2, 2, u"alt"_s, u"alt"_s, true};
    ASSERT_EQ(MessageFile::load(path, read), MessageFile::LoadResult::Loaded) << c.name;
    EXPECT_EQ(read.subject, c.message.subject) << c.name;
    EXPECT_EQ(read.attachments, c.message.attachments) << c.name;
    EXPECT_EQ(read.attributes, c.message.attributes) << c.name;
    EXPECT_EQ(read.bodyRtf, c.message.bodyRtf) << c.name;
  }
}

// The saved file must match the example file byte for byte, and the body must go to the .kxr file
// beside it.
TEST_F(MessageFileTest, WritesTheFormatOfTheExample) {
  Message message;
  message.subject = u"Angebot für [Name]"_s;
  message.attachments = {u"C:\\Daten\\Preisliste.pdf"_s, u"C:\\Daten\\Anfahrt.doc"_s};
  message.attributes = {0, 0, u"X-Kampagne"_s, u"Herbst"_s, false};
  message.bodyRtf = test::readFile(test::testData(u"messages/Angebot.kxr"_s));
  const QString path = folder.path(u"Angebot.kbr"_s);
  MessageFile::save(path, message);
  EXPECT_EQ(test::readFile(path), test::readFile(test::testData(u"messages/Angebot.kbr"_s)));
  EXPECT_EQ(test::readFile(folder.path(u"Angebot.kxr"_s)), message.bodyRtf);

  message.attachments.clear();
  MessageFile::save(path, message);
  // With no attachments, the count line "0" is followed directly by the section; the ü of the
  // subject is the single Windows-1252 byte 0xFC.
  EXPECT_TRUE(test::readFile(path).startsWith("Angebot f\xFCr [Name]\r\n0\r\n[Main]\r\n"));
}

TEST_F(MessageFileTest, MissingFilesLeaveAnEmptyMessageWithThePath) {
  const QString withoutBody = folder.path(u"OhneText.kbr"_s);
  // This message file has no body file beside it.
  test::writeFile(withoutBody, "Betreff\r\n0\r\n");
  for (const QString& path : {withoutBody, folder.path(u"Fehlt.kbr"_s)}) {
    Message message;
    message.subject = u"vorher"_s;
    message.attachments = {u"/a.pdf"_s};
    message.bodyRtf = "{}";
    // A missing message file or body file both give NotFound. The path is still recorded and
    // attachments and body are cleared, while the subject stays as it was before.
    EXPECT_EQ(MessageFile::load(path, message), MessageFile::LoadResult::NotFound);
    EXPECT_EQ(message.currentFile, path);
    EXPECT_EQ(message.subject, u"vorher"_s);
    EXPECT_TRUE(message.attachments.isEmpty());
    EXPECT_TRUE(message.bodyRtf.isEmpty());
  }
}

TEST_F(MessageFileTest, ABrokenCountLineStopsAfterTheSubject) {
  // Each file has a bad count line: not a number, empty, negative, promising more attachment lines
  // than follow, or a huge count.
  const QByteArray files[] = {
      "Betreff\r\nzwei\r\n/a.pdf\r\n[Main]\r\nDringlichkeit=0\r\n",
      "Betreff\r\n\r\n",
      "Betreff\r\n-1\r\n",
      "Betreff\r\n3\r\n/a.pdf\r\n",  // ends before its attachments
      "Betreff\r\n2147483647\r\n[Main]\r\nDringlichkeit=0\r\n",
  };
  for (const QByteArray& bytes : files) {
    const QString path = writeMessage(u"Kaputt.kbr"_s, bytes);
    Message message;
    // The priority is set as a marker to show that a failed load leaves the attributes alone.
    message.attributes.priority = 2;
    // load throws FormatError after it has taken the subject, before it sets attachments or body.
    EXPECT_THROW(MessageFile::load(path, message), FormatError) << bytes.toStdString();
    EXPECT_EQ(message.subject, u"Betreff"_s);
    EXPECT_TRUE(message.attachments.isEmpty());
    EXPECT_TRUE(message.bodyRtf.isEmpty());
    EXPECT_EQ(message.attributes.priority, 2);
  }
}

TEST_F(MessageFileTest, MissingAttributesReadAsDefaultsAndUtf8IsAccepted) {
  // A UTF-8 byte order mark and UTF-8 bytes, with no [Main] section after the count.
  const QString path = writeMessage(u"Utf8.kbr"_s,
                                    "\xEF\xBB\xBFGr\xC3\xBC\xC3\x9F"
                                    "e\r\n0\r\n");
  Message message;
  message.attributes = {0, 3, u"a"_s, u"b"_s, true};
  ASSERT_EQ(MessageFile::load(path, message), MessageFile::LoadResult::Loaded);
  EXPECT_EQ(message.subject, u"Grüße"_s);
  // Without a section, every prefilled attribute is reset to the default.
  EXPECT_EQ(message.attributes, MessageAttributes{});
}

// A line break in the subject or in a path would split a line of the format, so save throws
// ValueError. The check at the end shows that neither refused save created the file.
TEST_F(MessageFileTest, LineBreaksInSubjectOrPathsAreRefused) {
  Message message;
  message.subject = u"zwei\r\nZeilen"_s;
  EXPECT_THROW(MessageFile::save(folder.path(u"a.kbr"_s), message), ValueError);
  message.subject.clear();
  message.attachments = {u"/a\n.pdf"_s};
  EXPECT_THROW(MessageFile::save(folder.path(u"a.kbr"_s), message), ValueError);
  EXPECT_FALSE(QFile::exists(folder.path(u"a.kbr"_s)));
}

}  // namespace
}  // namespace kalmora
