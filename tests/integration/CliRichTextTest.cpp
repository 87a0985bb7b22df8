// kalmora-cli merge and rtf2html: exact output for scripts.
#include <gtest/gtest.h>

#include "CliRunner.h"
#include "TestFiles.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora {
namespace {

using test::cli;

TEST(CliMerge, PrintsTheMergedLinesOrSubject) {
  test::TempFolder folder;
  const QString text = folder.path(u"text.txt"_s);
  test::writeFile(text, "Hallo [Titel] [Name],\r\nam [Aktuelles Datum] um [Aktuelle Zeit].\r\n");
  // --now fixes the current time, so the date and time placeholders give a known output.
  const QStringList record{u"--field"_s,     u"Titel="_s, u"--field"_s,
                           u"Name=Müller"_s, u"--now"_s,  u"2026-12-12T09:05:07"_s};

  // With the footer off the output is exact: CR LF is kept, and the empty Titel leaves a single
  // space.
  auto run = cli(QStringList{u"merge"_s, u"--text-file"_s, text, u"--footer"_s, u"off"_s} + record);
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
  EXPECT_EQ(run.out, u"Hallo Müller,\r\nam 12.12.2026 um 09:05:07.\r\n"_s);

  run = cli(QStringList{u"merge"_s, u"--text-file"_s, text} + record);
  EXPECT_TRUE(run.out.startsWith(u"Hallo Müller,\r\nam 12.12.2026 um 09:05:07.\r\n\r\nDiese E-Mail wurde erstellt"_s))
      << run.out.toStdString();
  // Five line ends in all, two of them from the body; the rest come with the footer.
  EXPECT_EQ(run.out.count(u"\r\n"_s), 5);

  // --subject prints only the first merged line.
  run = cli(QStringList{u"merge"_s, u"--subject"_s, u"--text-file"_s, text} + record);
  EXPECT_EQ(run.out, u"Hallo Müller,\r\n"_s);
}

TEST(CliMerge, RefusesBadCalls) {
  EXPECT_EQ(cli({u"merge"_s}).exitCode, 2);
  EXPECT_EQ(cli({u"merge"_s, u"--text-file"_s, u"/nonexistent/x.txt"_s}).exitCode, 2);
  // An unreadable --now value fails the call, and the message repeats that value.
  const auto badTime = cli({u"merge"_s, u"--text-file"_s, u"x"_s, u"--now"_s, u"gestern"_s});
  EXPECT_EQ(badTime.exitCode, 2);
  EXPECT_TRUE(badTime.err.contains(u"gestern"_s)) << badTime.err.toStdString();
}

TEST(CliRtf2Html, WritesThePreviewPage) {
  test::TempFolder folder;
  const QString body = folder.path(u"Angebot.kxr"_s);
  test::writeFile(
      body,
      "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1031{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}}\r\n"
      "{\\colortbl ;\\red255\\green0\\blue0;}\r\n\\viewkind4\\uc1\\pard\\f0\\fs20 F\\'fcr \\cf1 Sie\\par\r\n}\r\n");
  // Compared as raw bytes, since the page declares iso8859-1; the RTF escape for ü appears as an
  // HTML entity.
  const auto run = cli({u"rtf2html"_s, body});
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
  EXPECT_EQ(
      run.bytes,
      "<HTML>\r\n<HEAD>\r\n<meta name=\"author\" content=\"morvane:it Kalmora\">\r\n"
      "<meta http-equiv=\"content-type\" content=\"text/html;CHARSET=iso8859-1\">\r\n</HEAD>\r\n"
      "<BODY><FONT FACE=\"Arial\" SIZE=2><FONT FACE=\"Arial,Helvetica\">F&uuml;r <FONT COLOR=\"#FF0000\">Sie<BR>\r\n"
      "</FONT></FONT></FONT>\r\n</BODY>\r\n</HTML>\r\n");

  test::writeFile(body, "kein RTF");
  const auto refused = cli({u"rtf2html"_s, body});
  EXPECT_EQ(refused.exitCode, 2);
  // Input without an RTF header is refused with exit code 2 and the converter's own message.
  EXPECT_EQ(refused.err, u"RtfHtml: RTF header is missing. Conversion aborted.\n"_s);
}

}  // namespace
}  // namespace kalmora
