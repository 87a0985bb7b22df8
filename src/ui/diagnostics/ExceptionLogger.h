#pragma once

#include <QPointer>
#include <QWidget>
#include <exception>
#include <memory>

#include "core/diagnostics/ExceptionLog.h"
#include "ui/diagnostics/CommandBoundary.h"

namespace kalmora {

class Clock;

// The handler of every error a command does not handle: shows it in the error window, takes the
// user's notes and appends a record to "errors.log". While it lives it is the command boundary's
// reporter; the silent cancellation never reaches it.
class ExceptionLogger {
 public:
  // fallbackDir takes the record when the log folder cannot be written (the temporary folder).
  ExceptionLogger(const Clock& clock, QString fallbackDir, QWidget* parent = nullptr);
  ~ExceptionLogger();
  ExceptionLogger(const ExceptionLogger&) = delete;
  ExceptionLogger& operator=(const ExceptionLogger&) = delete;

  ExceptionLog& log() { return log_; }

  // The error's class name and message as the log and the window show them.
  static ErrorRecord describe(std::exception_ptr error);

  void report(std::exception_ptr error);

 private:
  ExceptionLog log_;
  const Clock& clock_;
  QString fallbackDir_;
  QPointer<QWidget> parent_;
  ErrorReporter previous_;
};

}  // namespace kalmora
