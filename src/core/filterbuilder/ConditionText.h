#pragma once

// Rows of conditions and the filter language, both ways.
//
// Within one indent level "und" binds closer than "oder", as in the language. A row followed by
// rows indented deeper forms a group with them, written in parentheses where the language needs
// them. The text is printed in canonical form (FilterExpression::print), so parentheses that
// change nothing are left out.
//
// Comparisons take the value as it stands; "enthält", "enthält nicht", "beginnt mit" and
// "endet mit" match the value literally, its * and ? included; "entspricht Muster" takes it as a
// LIKE pattern. A number field's value that is an integer is written as a number.

#include <QList>

#include "core/filterbuilder/ConditionRow.h"
#include "core/filterbuilder/FilterExpression.h"

namespace kalmora::filterbuilder {

// The filter for the rows (empty for none); the rows' indents are normalised first.
FilterExpression conditionFilter(QList<ConditionRow> rows, const QList<ConditionField>& fields);
QString conditionText(const QList<ConditionRow>& rows, const QList<ConditionField>& fields);

// The rows a filter stands for, their field names spelt as in `fields`. Raises
// FilterSyntaxError naming the position of what rows cannot show: an unknown field, NOT, a
// comparison the field does not offer, or a group that does not begin with a condition.
QList<ConditionRow> conditionRows(const FilterExpression& filter, const QList<ConditionField>& fields);

}  // namespace kalmora::filterbuilder
