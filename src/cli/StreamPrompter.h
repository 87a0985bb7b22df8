#pragma once

#include <functional>

#include "CliIo.h"
#include "core/platform/NoDialogPrompter.h"

namespace kalmora::cli {

// The message boxes of a command as lines on standard error with their kind ("Fehler: …");
// the information that is the command's result goes to standard output. Questions are printed
// with their answer, Yes with --yes and No without; input is cancelled.
class StreamPrompter final : public NoDialogPrompter {
 public:
  StreamPrompter(const Io& io, bool yes, std::function<bool(const QString&)> isResult)
      : io_(io), yes_(yes), isResult_(std::move(isResult)) {}
  void error(const QString& text) override { io_.errorLine(QStringLiteral("Fehler: ") + text); }
  void warning(const QString& text) override { io_.errorLine(QStringLiteral("Warnung: ") + text); }
  void information(const QString& text) override {
    if (isResult_(text)) {
      io_.line(text);
    } else {
      io_.errorLine(QStringLiteral("Information: ") + text);
    }
  }
  Answer confirm(const QString& text) override {
    io_.errorLine(QStringLiteral("Frage: ") + text + (yes_ ? QStringLiteral(" Ja") : QStringLiteral(" Nein")));
    return yes_ ? Answer::Yes : Answer::No;
  }

 private:
  const Io& io_;
  bool yes_;
  std::function<bool(const QString&)> isResult_;
};

}  // namespace kalmora::cli
