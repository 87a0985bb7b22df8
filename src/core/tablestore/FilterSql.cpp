/*
 * Turns a parsed filter tree into a SQL WHERE text with ? placeholders and a matching parameter
 * list, checking each field name and value against the table's field definitions. parseFilter
 * rewraps the filter language's syntax error as a TableError. translateFilter walks the tree
 * recursively through translate, which resolves fields, converts literals by field type and
 * appends each bound value as its placeholder is written, so the list order follows the text.
 * Every refusal goes through fail with the node's position.
 */
#include "core/tablestore/FilterSql.h"

#include <QStringList>

#include "core/platform/errors.h"
#include "core/tablestore/GermanCollation.h"
#include "core/tablestore/Sqlite.h"
#include "core/tablestore/TableErrors.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora::tablestore {
namespace {

using filterbuilder::CompareOp;
using filterbuilder::compareOpText;
using filterbuilder::FilterExpression;
using filterbuilder::FilterNode;

// Never returns, so callers may use it as the last statement of a path that must yield a value.
[[noreturn]] void fail(int position, const QString& what) {
  throw TableError(kBadFilter, u"Fehler im Filter an Position %1: %2"_s.arg(position).arg(what));
}

// Linear search by name without regard to case; if two fields differ only in case, the first in
// the list wins.
const FieldDef& resolve(const FilterNode& node, const QList<FieldDef>& fields) {
  for (const FieldDef& field : fields) {
    if (field.name.compare(node.field, Qt::CaseInsensitive) == 0) return field;
  }
  fail(node.position, u"Ein Feld \"%1\" gibt es in dieser Tabelle nicht."_s.arg(node.field));
}

// The QVariant's type follows the field: bool for Boolean, qint64 for Integer and AutoInc, the
// untrimmed text for String and Memo. Booleans and integers ignore surrounding spaces, so " 42 "
// binds as 42.
QVariant literal(const FilterNode& node, const FieldDef& field) {
  switch (field.type) {
    case FieldType::Boolean: {
      const QString v = node.value.trimmed();
      if (v.compare(u"true"_s, Qt::CaseInsensitive) == 0 || v.compare(u"Wahr"_s, Qt::CaseInsensitive) == 0) return true;
      if (v.compare(u"false"_s, Qt::CaseInsensitive) == 0 || v.compare(u"Falsch"_s, Qt::CaseInsensitive) == 0) {
        return false;
      }
      fail(node.valuePosition,
           u"Das Feld \"%1\" ist ein Ja/Nein-Feld; erlaubt sind 'true', 'false', 'Wahr' und 'Falsch'."_s.arg(
               field.name));
    }
    case FieldType::AutoInc:
    case FieldType::Integer: {
      bool ok = false;
      const qint64 number = node.value.trimmed().toLongLong(&ok);
      if (!ok)
        fail(node.valuePosition,
             u"Das Feld \"%1\" ist ein Zahlenfeld; '%2' ist keine ganze Zahl."_s.arg(field.name, node.value));
      return number;
    }
    case FieldType::String:
    case FieldType::Memo:
      return node.value;
  }
  // Reached only for a field type not listed in the switch; the text is passed through unchanged.
  return node.value;
}

QString translate(const FilterNode& node, const QList<FieldDef>& fields, QVariantList& parameters) {
  switch (node.kind) {
    case FilterNode::Kind::And:
    case FilterNode::Kind::Or: {
      QStringList parts;
      // Each child is parenthesized so an Or nested under an And keeps its grouping. An And of two
      // comparisons reads "(<a> = ?) AND (<b> > ?)", with the two values appended in that order.
      for (const FilterNode& child : node.children) parts.append(u'(' + translate(child, fields, parameters) + u')');
      return parts.join(node.kind == FilterNode::Kind::And ? u" AND "_s : u" OR "_s);
    }
    case FilterNode::Kind::Not:
      return u"NOT ("_s + translate(node.children.front(), fields, parameters) + u')';
    case FilterNode::Kind::IsNull: {
      const FieldDef& field = resolve(node, fields);
      return detail::quoteName(field.name) + (node.negated ? u" IS NOT NULL"_s : u" IS NULL"_s);
    }
    case FilterNode::Kind::Like: {
      const FieldDef& field = resolve(node, fields);
      if (field.type != FieldType::String && field.type != FieldType::Memo) {
        fail(node.position, u"LIKE vergleicht nur Textfelder; \"%1\" ist keines."_s.arg(field.name));
      }
      // The pattern is bound as raw text; the wildcard matching happens inside the registered LIKE
      // function.
      parameters.append(node.value);
      const QString call = QString::fromLatin1(kLikeFunction) + u'(' + detail::quoteName(field.name) + u", ?)"_s;
      // The function yields 1 or 0, so NOT turns a miss into true. A NULL field gives NULL in
      // either form, and the row is not selected.
      return node.negated ? u"NOT "_s + call : call + u" = 1"_s;
    }
    case FilterNode::Kind::Compare: {
      const FieldDef& field = resolve(node, fields);
      parameters.append(literal(node, field));
      return detail::quoteName(field.name) + u' ' + compareOpText(node.op) + u" ?"_s;
    }
  }
  return {};
}

}  // namespace

filterbuilder::FilterExpression parseFilter(const QString& text) {
  try {
    return FilterExpression::parse(text);
  } catch (const filterbuilder::FilterSyntaxError& error) {
    throw TableError(kBadFilter, error.message());
  }
}

FilterSql translateFilter(const FilterExpression& filter, const QList<FieldDef>& fields) {
  FilterSql result;
  // An empty filter leaves both the WHERE text and the parameter list empty.
  if (!filter.isEmpty()) result.where = translate(filter.root(), fields, result.parameters);
  return result;
}

}  // namespace kalmora::tablestore
