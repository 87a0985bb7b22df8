/*
 * Turns unhandled command errors into a window and a log record. The constructor installs report
 * as runCommand's reporter and keeps the one it replaces, which the destructor puts back. report
 * builds a record with describe, shows ErrorForm modally, takes the notes, then appends the record
 * to the log.
 */
#include "ui/diagnostics/ExceptionLogger.h"

#include <cxxabi.h>

#include <QDebug>
#include <cstdlib>
#include <typeinfo>

#include "core/platform/errors.h"
#include "core/platform/ports.h"
#include "ui/diagnostics/ErrorForm.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora {

namespace {

QString demangled(const std::type_info& type) {
  int status = 0;
  char* name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  // A failed demangle falls back to the raw type name; freeing a null result does nothing.
  QString result = status == 0 && name ? QString::fromUtf8(name) : QString::fromUtf8(type.name());
  std::free(name);
  return result;
}

}  // namespace

ExceptionLogger::ExceptionLogger(const Clock& clock, QString fallbackDir, QWidget* parent)
    : clock_(clock), fallbackDir_(std::move(fallbackDir)), parent_(parent) {
  // The lambda captures this, which stays valid because the destructor puts the previous reporter
  // back.
  previous_ = setErrorReporter([this](std::exception_ptr error) { report(error); });
}

ExceptionLogger::~ExceptionLogger() { setErrorReporter(std::move(previous_)); }

ErrorRecord ExceptionLogger::describe(std::exception_ptr error) {
  ErrorRecord record;
  try {
    std::rethrow_exception(error);
  } catch (const Error& e) {
    record.className = QString::fromLatin1(e.className());
    record.message = e.message();
  } catch (const std::exception& e) {
    record.className = demangled(typeid(e));
    record.message = QString::fromUtf8(e.what());
  } catch (...) {
    record.className = u"Unknown"_s;
    record.message = u"Unbekannter Fehler"_s;
  }
  return record;
}

void ExceptionLogger::report(std::exception_ptr error) {
  ErrorRecord record = describe(error);
  {
    // The form lives in its own scope, so the window is gone before the log is written; a deleted
    // parent leaves the QPointer null and the form without a parent.
    ErrorForm form(record.className, record.message, parent_ ? parent_->window() : nullptr);
    form.exec();
    record.userNotes = form.notes();
  }
  const ExceptionLog::Outcome outcome = log_.append(record, clock_, fallbackDir_);
  // A log that cannot be written must not end the program; the record is in the debug output.
  if (!outcome.problem.isEmpty()) qWarning("errors.log: %s", qUtf8Printable(outcome.problem));
}

}  // namespace kalmora
