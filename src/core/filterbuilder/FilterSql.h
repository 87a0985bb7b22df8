#pragma once

#include <QList>
#include <QVariant>

#include "filterbuilder/FilterExpression.h"
#include "tablestore/TableDefs.h"

namespace kalmora::filterbuilder {

// A WHERE condition over the records table with ? placeholders, and the values to bind to them
// in order. Field names are resolved without regard to case and quoted; strings compare under
// the German collation of their columns; a Boolean field takes 'true' / 'false' / 'Wahr' /
// 'Falsch' (any case); an integer field takes a number.
struct FilterSql {
  QString where;
  QVariantList parameters;
};

// Raises TableError (kBadFilter) naming the position for an unknown field or a value that the
// field's type cannot take.
FilterSql TranslateFilter(const FilterExpression& filter, const QList<tablestore::FieldDef>& fields);

}  // namespace kalmora::filterbuilder
