#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace kalmora::test {

// One run of kalmora-cli as a script sees it.
struct CliRun {
  int exitCode;      // -1 when it crashed or did not end within its time
  QByteArray bytes;  // standard output as written
  QString out;       // standard output read as UTF-8
  QString err;
};

CliRun cli(const QStringList& args, int timeoutMs = 30000);

}  // namespace kalmora::test
