// kalmora-cli rtf-rewrite: the body file as the editor reads and writes it, on standard output.
#include <gtest/gtest.h>

#include "CliRunner.h"
#include "TestFiles.h"
#include "core/rtf/RtfReader.h"
#include "core/rtf/RtfWriter.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora {
namespace {

// Every call runs the rtf-rewrite subcommand with the given arguments.
test::CliRun rtfRewrite(const QStringList& args) { return test::cli(QStringList{u"rtf-rewrite"_s} + args); }

TEST(RtfCli, RewritesABodyFileToStandardOutput) {
  const QString sample = test::testData(u"rtf/samples/richedit20-v10/020-bullets-numbered-15063.rtf"_s);
  const test::CliRun foreign = rtfRewrite({sample});
  ASSERT_EQ(foreign.exitCode, 0) << foreign.err.toStdString();
  // The command's output must equal the in-process read-then-write of the same file.
  EXPECT_EQ(foreign.bytes, RtfWriter::write(*RtfReader::read(test::readFile(sample))));
  // The writer puts out its own fixed header, whatever the sample's header was.
  EXPECT_TRUE(foreign.bytes.startsWith("{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1031{\\fonttbl"));

  // A body of our own comes out byte for byte.
  test::TempFolder folder;
  const QString own = folder.path(u"Angebot.kxr"_s);
  test::writeFile(own, foreign.bytes);
  const test::CliRun again = rtfRewrite({own});
  EXPECT_EQ(again.exitCode, 0);
  // Rewriting the writer's own output must give identical bytes, so a second pass changes nothing.
  EXPECT_EQ(again.bytes, foreign.bytes);
}

TEST(RtfCli, ReportsFilesItCannotRead) {
  test::TempFolder folder;
  const QString text = folder.path(u"brief.txt"_s);
  test::writeFile(text, "Hallo");
  const test::CliRun notRtf = rtfRewrite({text});
  // Input that is not RTF gives exit code 2, nothing on stdout, and a German error on stderr.
  EXPECT_EQ(notRtf.exitCode, 2);
  EXPECT_TRUE(notRtf.bytes.isEmpty());
  EXPECT_TRUE(notRtf.err.startsWith(u"Der Text ist kein RTF-Dokument"_s)) << notRtf.err.toStdString();

  const test::CliRun missing = rtfRewrite({folder.path(u"fehlt.kxr"_s)});
  EXPECT_EQ(missing.exitCode, 2);
  EXPECT_FALSE(missing.err.isEmpty());

  // Called with no file, the command prints its usage text and exits with 2.
  const test::CliRun usage = rtfRewrite({});
  EXPECT_EQ(usage.exitCode, 2);
  EXPECT_TRUE(usage.err.startsWith(u"Aufruf: kalmora-cli rtf-rewrite"_s)) << usage.err.toStdString();
}

}  // namespace
}  // namespace kalmora
