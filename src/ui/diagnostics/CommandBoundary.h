#pragma once

#include <exception>
#include <functional>

namespace kalmora {

// Where a command meets the window. Qt must never see an exception leave an event handler, so
// every command handler runs its work through runCommand: the silent cancellation ends the
// command quietly, every other error goes to the installed reporter (the error window in the
// program), and the handler returns normally.
void runCommand(const std::function<void()>& command);

// Wraps a handler without arguments so that it runs through runCommand, for connect():
// connect(button, &QPushButton::clicked, this, guarded([this] { … })).
template <typename F>
auto guarded(F handler) {
  return [handler = std::move(handler)] { runCommand(handler); };
}

using ErrorReporter = std::function<void(std::exception_ptr)>;

// Installs the reporter of unhandled errors; returns the one it replaces. Without one, errors are
// written to the debug output.
ErrorReporter setErrorReporter(ErrorReporter reporter);

}  // namespace kalmora
