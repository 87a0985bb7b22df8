/*
 * Runs the program at KALMORA_CLI with the arguments, waits up to timeoutMs, and returns the exit
 * code, the output as bytes and text, and the error text.
 */
#include "CliRunner.h"

#include <QProcess>

namespace kalmora::test {

CliRun cli(const QStringList& args, int timeoutMs) {
  QProcess process;
  process.start(QString::fromUtf8(KALMORA_CLI), args);
  if (!process.waitForFinished(timeoutMs)) {
    process.kill();
    // Waits for the killed process to end before returning.
    process.waitForFinished();
    return {-1, {}, {}, QStringLiteral("timed out")};
  }
  const QByteArray bytes = process.readAllStandardOutput();
  return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1, bytes, QString::fromUtf8(bytes),
          QString::fromUtf8(process.readAllStandardError())};
}

}  // namespace kalmora::test
