/*
 * Writes each text to the Io's output or error stream as one UTF-8 line.
 */
#include "CliIo.h"

#include <ostream>

namespace kalmora::cli {

void Io::line(const QString& text) const { out << text.toUtf8().constData() << '\n'; }

void Io::errorLine(const QString& text) const { err << text.toUtf8().constData() << '\n'; }

}  // namespace kalmora::cli
