#pragma once

// The group and message the send command's benchmarks share.

#include <QString>

namespace bench {

// A group of n recipients in dir: the four standard fields and six user fields, every one filled.
QString makeDispatchGroup(const QString& dir, int n);

// A plain-text body of about 2 KB with merge fields of every user field.
QString dispatchBodyText();

}  // namespace bench
