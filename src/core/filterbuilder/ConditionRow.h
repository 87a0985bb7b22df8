#pragma once

// The filter builder's conditions as the user sees them: rows of field, comparison and value,
// joined by "und" / "oder". A row indented under the row above forms a group with it, written
// in parentheses (ConditionText.h).

#include <QList>
#include <QString>

namespace kalmora::filterbuilder {

enum class RowOperator {
  Equal,
  NotEqual,
  Less,
  Greater,
  LessEqual,
  GreaterEqual,
  Contains,     // the value anywhere in the field, taken literally
  ContainsNot,  // not anywhere
  BeginsWith,
  EndsWith,
  Matches,  // the value as a pattern: * any run of characters, ? one character
  IsEmpty,
  IsNotEmpty,
};

enum class Connector { And, Or };

// What a field holds, as far as the comparisons care.
enum class ValueKind { Text, Number, YesNo };

struct ConditionField {
  QString name;
  ValueKind kind = ValueKind::Text;
};

struct ConditionRow {
  Connector connector = Connector::And;  // joins the row to the one above; unused on the first row
  int indent = 0;                        // 0 on the first row; at most one more than the row above
  QString field;
  RowOperator op = RowOperator::Equal;
  QString value;  // unused by IsEmpty and IsNotEmpty

  bool operator==(const ConditionRow&) const = default;
};

// The German captions the dialog offers ("gleich", "enthält", "ist leer", …; "und", "oder").
QString operatorCaption(RowOperator op);
QString connectorCaption(Connector connector);

// The comparisons a field of the kind offers, in the order of the dialog's list.
const QList<RowOperator>& operatorsFor(ValueKind kind);

bool takesValue(RowOperator op);

// Each row's indent limited to 0 on the first row and to one more than the row above.
void normalizeIndents(QList<ConditionRow>& rows);

}  // namespace kalmora::filterbuilder
