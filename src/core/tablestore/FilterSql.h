#pragma once

#include <QList>
#include <QVariant>

#include "core/filterbuilder/FilterExpression.h"
#include "core/tablestore/TableDefs.h"

namespace kalmora::tablestore {

// A WHERE condition over the records table with ? placeholders, and the values to bind to them
// in order. Field names are resolved without regard to case and quoted; strings compare under
// the German collation of their columns; a Boolean field takes 'true' / 'false' / 'Wahr' /
// 'Falsch' (any case); an integer field takes a number.
struct FilterSql {
  QString where;
  QVariantList parameters;
};

// The filter text parsed for a table; a malformed text raises TableError (kBadFilter) with the
// filter language's message, as every other refusal of the table engine is a TableError.
filterbuilder::FilterExpression parseFilter(const QString& text);

// Raises TableError (kBadFilter) naming the position for an unknown field or a value that the
// field's type cannot take.
FilterSql translateFilter(const filterbuilder::FilterExpression& filter, const QList<FieldDef>& fields);

}  // namespace kalmora::tablestore
