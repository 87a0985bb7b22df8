#pragma once

#include <QString>
#include <QStringList>
#include <iosfwd>

namespace kalmora::cli {

// Exit codes of the command-line front end.
constexpr int kOk = 0;
constexpr int kInvalid = 1;  // the command ran and found something invalid
constexpr int kFailed = 2;   // an error, reported on standard error

// The streams a command writes to; output is UTF-8.
struct Io {
  std::ostream& out;
  std::ostream& err;

  void line(const QString& text) const;
  void errorLine(const QString& text) const;
};

// A command's arguments after its name; each command checks its own count.
using Args = QStringList;

// Raised for a call with the wrong arguments; the text says how to call the command.
struct UsageError {
  QString usage;
};

}  // namespace kalmora::cli
