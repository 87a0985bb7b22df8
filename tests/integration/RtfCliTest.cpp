// kalmora-cli rtf-rewrite: the body file as the editor reads and writes it, on standard output.
#include <gtest/gtest.h>

#include <QProcess>

#include "TestFiles.h"
#include "rtf/RtfReader.h"
#include "rtf/RtfWriter.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora {
namespace {

struct RewriteRun {
  int exitCode = -1;
  QByteArray out;
  QString err;
};

RewriteRun rtfRewrite(const QStringList& args) {
  QProcess process;
  process.start(QString::fromUtf8(KALMORA_CLI), QStringList{u"rtf-rewrite"_s} + args);
  if (!process.waitForFinished(30000)) {
    process.kill();
    process.waitForFinished();
    return {};
  }
  return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1, process.readAllStandardOutput(),
          QString::fromUtf8(process.readAllStandardError())};
}

TEST(RtfCli, RewritesABodyFileToStandardOutput) {
  const QString sample = test::testData(u"rtf/samples/richedit20-v10/020-bullets-numbered-15063.rtf"_s);
  const RewriteRun foreign = rtfRewrite({sample});
  ASSERT_EQ(foreign.exitCode, 0) << foreign.err.toStdString();
  EXPECT_EQ(foreign.out, RtfWriter::write(*RtfReader::read(test::readFile(sample))));
  EXPECT_TRUE(foreign.out.startsWith("{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1031{\\fonttbl"));

  // A body of our own comes out byte for byte.
  test::TempFolder folder;
  const QString own = folder.path(u"Angebot.kxr"_s);
  test::writeFile(own, foreign.out);
  const RewriteRun again = rtfRewrite({own});
  EXPECT_EQ(again.exitCode, 0);
  EXPECT_EQ(again.out, foreign.out);
}

TEST(RtfCli, ReportsFilesItCannotRead) {
  test::TempFolder folder;
  const QString text = folder.path(u"brief.txt"_s);
  test::writeFile(text, "Hallo");
  const RewriteRun notRtf = rtfRewrite({text});
  EXPECT_EQ(notRtf.exitCode, 2);
  EXPECT_TRUE(notRtf.out.isEmpty());
  EXPECT_TRUE(notRtf.err.startsWith(u"Der Text ist kein RTF-Dokument"_s)) << notRtf.err.toStdString();

  const RewriteRun missing = rtfRewrite({folder.path(u"fehlt.kxr"_s)});
  EXPECT_EQ(missing.exitCode, 2);
  EXPECT_FALSE(missing.err.isEmpty());

  const RewriteRun usage = rtfRewrite({});
  EXPECT_EQ(usage.exitCode, 2);
  EXPECT_TRUE(usage.err.startsWith(u"Aufruf: kalmora-cli rtf-rewrite"_s)) << usage.err.toStdString();
}

}  // namespace
}  // namespace kalmora
