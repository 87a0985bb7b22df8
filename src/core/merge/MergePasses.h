#pragma once

#include <QString>

#include "core/merge/TextForm.h"

namespace kalmora {

class Clock;
class RecordSource;

// The merge as a sequence of passes over the whole text, each replacing from left to right
// without rescanning what it inserted: first every field in table order (an empty value also
// takes one neighbouring blank with it), then the three clock placeholders. This is the
// definition of the merge; the template merge must give the same text. Into HTML, each value is
// escaped as it is inserted.
QString mergeByPasses(const QString& text, const RecordSource& record, const Clock& clock,
                      TextForm form = TextForm::Plain);

}  // namespace kalmora
