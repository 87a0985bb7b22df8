#pragma once

// The group and message the send command's benchmarks share.

#include <QString>
#include <cstdio>

#include "core/platform/NoDialogPrompter.h"

namespace kalmora {
class Settings;
}

namespace bench {

// Answers every question Yes and says only errors and warnings, on standard error.
class QuietPrompter final : public kalmora::NoDialogPrompter {
 public:
  void error(const QString& text) override { std::fprintf(stderr, "Fehler: %s\n", qPrintable(text)); }
  void warning(const QString& text) override { std::fprintf(stderr, "Warnung: %s\n", qPrintable(text)); }
  void information(const QString&) override {}
  kalmora::Answer confirm(const QString&) override { return kalmora::Answer::Yes; }
};

// The settings of a benchmark's send command: SMTP to 127.0.0.1:port, no dialling, no pauses, no
// footer, the send log on in logFolder.
void configureSend(kalmora::Settings& settings, const QString& logFolder, int port);

// A group of n recipients in dir: the four standard fields and six user fields, every one filled.
QString makeDispatchGroup(const QString& dir, int n);

// A plain-text body of about 2 KB with merge fields of every user field.
QString dispatchBodyText();

}  // namespace bench
