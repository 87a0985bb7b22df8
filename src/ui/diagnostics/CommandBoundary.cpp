#include "ui/diagnostics/CommandBoundary.h"

#include <QDebug>
#include <utility>

#include "core/platform/errors.h"

namespace kalmora {

namespace {

ErrorReporter& reporter() {
  static ErrorReporter installed;
  return installed;
}

void reportToDebugOutput(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    qCritical("Unbehandelter Fehler: %s", e.what());
  } catch (...) {
    qCritical("Unbehandelter Fehler");
  }
}

}  // namespace

void runCommand(const std::function<void()>& command) {
  try {
    command();
  } catch (const SilentAbort&) {
    // The command has shown its own message already.
  } catch (...) {
    const auto error = std::current_exception();
    try {
      if (reporter())
        reporter()(error);
      else
        reportToDebugOutput(error);
    } catch (...) {
      // A reporter that fails must not take the event loop down with it.
      reportToDebugOutput(error);
    }
  }
}

ErrorReporter setErrorReporter(ErrorReporter reporter_) { return std::exchange(reporter(), std::move(reporter_)); }

}  // namespace kalmora
