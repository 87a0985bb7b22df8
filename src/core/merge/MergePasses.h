#pragma once

#include <QString>

namespace kalmora {

class Clock;
class RecordSource;

// The merge as a sequence of passes over the whole text, each replacing from left to right
// without rescanning what it inserted: first every field in table order (an empty value also
// takes one neighbouring blank with it), then the three clock placeholders. This is the
// definition of the merge; the template merge must give the same text.
QString mergeByPasses(const QString& text, const RecordSource& record, const Clock& clock);

}  // namespace kalmora
