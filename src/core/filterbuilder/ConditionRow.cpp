/*
 * Captions, comparison lists per value kind and indent clamping for condition rows; the dialog and
 * ConditionText.cpp use them to offer comparisons, to check a field's comparison and to keep
 * indents in range.
 */
#include "core/filterbuilder/ConditionRow.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace kalmora::filterbuilder {

QString operatorCaption(RowOperator op) {
  switch (op) {
    case RowOperator::Equal:
      return u"gleich"_s;
    case RowOperator::NotEqual:
      return u"ungleich"_s;
    case RowOperator::Less:
      return u"kleiner"_s;
    case RowOperator::Greater:
      return u"größer"_s;
    case RowOperator::LessEqual:
      return u"kleiner gleich"_s;
    case RowOperator::GreaterEqual:
      return u"größer gleich"_s;
    case RowOperator::Contains:
      return u"enthält"_s;
    case RowOperator::ContainsNot:
      return u"enthält nicht"_s;
    case RowOperator::BeginsWith:
      return u"beginnt mit"_s;
    case RowOperator::EndsWith:
      return u"endet mit"_s;
    case RowOperator::Matches:
      return u"entspricht Muster"_s;
    case RowOperator::IsEmpty:
      return u"ist leer"_s;
    case RowOperator::IsNotEmpty:
      return u"ist nicht leer"_s;
  }
  // An enum value outside the listed ones gets an empty caption.
  return {};
}

QString connectorCaption(Connector connector) { return connector == Connector::And ? u"und"_s : u"oder"_s; }

const QList<RowOperator>& operatorsFor(ValueKind kind) {
  using enum RowOperator;
  // The lists are static, so the returned references stay valid; number fields lack the text
  // comparisons, yes/no fields keep only equality and emptiness.
  static const QList<RowOperator> kText{Equal,       NotEqual,   Less,     Greater, LessEqual, GreaterEqual, Contains,
                                        ContainsNot, BeginsWith, EndsWith, Matches, IsEmpty,   IsNotEmpty};
  static const QList<RowOperator> kNumber{Equal, NotEqual, Less, Greater, LessEqual, GreaterEqual, IsEmpty, IsNotEmpty};
  static const QList<RowOperator> kYesNo{Equal, NotEqual, IsEmpty, IsNotEmpty};
  switch (kind) {
    case ValueKind::Text:
      return kText;
    case ValueKind::Number:
      return kNumber;
    case ValueKind::YesNo:
      return kYesNo;
  }
  // A kind outside the three listed falls back to the full text list.
  return kText;
}

bool takesValue(RowOperator op) { return op != RowOperator::IsEmpty && op != RowOperator::IsNotEmpty; }

// Each row may go at most one level deeper than the row before it. For example, indents 2, 3, 1, 5
// become 0, 1, 1, 2.
void normalizeIndents(QList<ConditionRow>& rows) {
  int limit = 0;
  for (ConditionRow& row : rows) {
    row.indent = std::clamp(row.indent, 0, limit);
    limit = row.indent + 1;
  }
}

}  // namespace kalmora::filterbuilder
