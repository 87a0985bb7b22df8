#pragma once

#include <QString>

namespace kalmora {

// The text with every occurrence of one character removed.
QString removeChar(const QString& text, QChar ch);

// Creates a new, unique, empty file in the folder whose name begins with the first (up to)
// three characters of the prefix, and returns its full path. Raises FileError on failure.
QString makeTempFileName(const QString& folder, const QString& prefix);

// Waits more than the given milliseconds while the event loop keeps processing input,
// so windows stay responsive and network notifications arrive (an EventWait).
void delay(int milliseconds);

}  // namespace kalmora
