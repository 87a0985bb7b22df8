/*
 * Converts in both directions between condition rows and filter trees. conditionFilter normalises
 * the rows' indents, builds a FilterNode tree with group and sequence, prints it and parses the
 * text back into a FilterExpression. conditionRows walks a tree level by level through items,
 * appendLevel and appendItem. Any shape the rows cannot show throws FilterSyntaxError through
 * refuse. Fields are matched by name, ignoring case, against the list the caller passes.
 */
#include "core/filterbuilder/ConditionText.h"

#include "core/filterbuilder/LikePattern.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora::filterbuilder {
namespace {

using Kind = FilterNode::Kind;

// Returns the first field whose name matches, ignoring case, or null when none does.
const ConditionField* findField(const QList<ConditionField>& fields, const QString& name) {
  for (const ConditionField& field : fields) {
    if (field.name.compare(name, Qt::CaseInsensitive) == 0) return &field;
  }
  return nullptr;
}

// --- Rows to a tree.

FilterNode like(const ConditionRow& row, QString pattern, bool negated = false) {
  FilterNode node;
  node.kind = Kind::Like;
  node.field = row.field;
  node.value = std::move(pattern);
  node.negated = negated;
  return node;
}

FilterNode compare(const ConditionRow& row, CompareOp op, const QList<ConditionField>& fields) {
  FilterNode node;
  node.kind = Kind::Compare;
  node.op = op;
  node.field = row.field;
  node.value = row.value;
  const ConditionField* field = findField(fields, row.field);
  bool isInteger = false;
  // The value becomes numeric only when the field is known as a Number field and the trimmed value
  // parses as an integer: " 042" becomes "42". An unknown field, or a value such as "4.5", keeps
  // its text as typed.
  const qint64 number = row.value.trimmed().toLongLong(&isInteger);
  if (field && field->kind == ValueKind::Number && isInteger) {
    node.value = QString::number(number);
    node.numeric = true;
  }
  return node;
}

FilterNode leaf(const ConditionRow& row, const QList<ConditionField>& fields) {
  switch (row.op) {
    case RowOperator::Equal:
      return compare(row, CompareOp::Equal, fields);
    case RowOperator::NotEqual:
      return compare(row, CompareOp::NotEqual, fields);
    case RowOperator::Less:
      return compare(row, CompareOp::Less, fields);
    case RowOperator::Greater:
      return compare(row, CompareOp::Greater, fields);
    case RowOperator::LessEqual:
      return compare(row, CompareOp::LessEqual, fields);
    case RowOperator::GreaterEqual:
      return compare(row, CompareOp::GreaterEqual, fields);
    case RowOperator::Contains:
      // The text is escaped so that its own * and ? are taken literally before the wildcards are
      // added; Matches below passes the value unescaped as a pattern.
      return like(row, u'*' + escapeLikeText(row.value) + u'*');
    case RowOperator::ContainsNot:
      return like(row, u'*' + escapeLikeText(row.value) + u'*', true);
    case RowOperator::BeginsWith:
      return like(row, escapeLikeText(row.value) + u'*');
    case RowOperator::EndsWith:
      return like(row, u'*' + escapeLikeText(row.value));
    case RowOperator::Matches:
      return like(row, row.value);
    case RowOperator::IsEmpty:
    case RowOperator::IsNotEmpty: {
      FilterNode node;
      node.kind = Kind::IsNull;
      node.field = row.field;
      node.negated = row.op == RowOperator::IsNotEmpty;
      return node;
    }
  }
  return {};
}

struct Item {
  Connector connector;
  FilterNode node;
};

FilterNode list(Kind kind, std::vector<FilterNode> children) {
  // A single child is returned as it is, so no And or Or with one child is built.
  if (children.size() == 1) return std::move(children.front());
  FilterNode node;
  node.kind = kind;
  node.children = std::move(children);
  return node;
}

// The items joined by their connectors: "oder" between runs of items joined by "und".
FilterNode sequence(std::vector<Item> items) {
  std::vector<FilterNode> runs;
  std::vector<FilterNode> run;
  for (Item& item : items) {
    // The connector of the first item is ignored, because an empty run starts no new branch. Items
    // A, and B, or C, and D give Or(And(A, B), And(C, D)).
    if (item.connector == Connector::Or && !run.empty()) runs.push_back(list(Kind::And, std::exchange(run, {})));
    run.push_back(std::move(item.node));
  }
  runs.push_back(list(Kind::And, std::move(run)));
  return list(Kind::Or, std::move(runs));
}

// The row at `index` with the rows indented under it; `index` moves past them.
FilterNode group(const QList<ConditionRow>& rows, qsizetype& index, const QList<ConditionField>& fields) {
  // Recursive: each deeper row starts its own group that consumes its deeper rows. Rows A(0), B(1,
  // oder), C(2, und) give Or(A, And(B, C)).
  const int level = rows[index].indent;
  std::vector<Item> items;
  // The row's own connector is read by the caller, which joins the whole group with it, so here
  // the first item gets And, which sequence ignores.
  items.push_back({Connector::And, leaf(rows[index], fields)});
  ++index;
  while (index < rows.size() && rows[index].indent > level) {
    const Connector connector = rows[index].connector;
    items.push_back({connector, group(rows, index, fields)});
  }
  return sequence(std::move(items));
}

// --- A tree to rows.

[[noreturn]] void refuse(const FilterNode& node, const QString& what) {
  throw FilterSyntaxError(node.position, u"Fehler im Filter an Position %1: %2"_s.arg(node.position).arg(what));
}

// Compare, Like and IsNull nodes count as leaves, as does any kind other than And, Or and Not.
bool isLeaf(const FilterNode& node) {
  return node.kind != Kind::And && node.kind != Kind::Or && node.kind != Kind::Not;
}

// The items of one level: "oder" between runs of items joined by "und"; an And inside an And,
// an Or inside an Or or an Or inside an And's run is a group.
std::vector<Item> items(const FilterNode& node) {
  // Or(And(A, B), C) gives A (oder), B (und), C (oder); appendLevel then overwrites the first
  // connector. A child that is not a plain run is kept as one item and becomes a group.
  std::vector<Item> result;
  const auto addRun = [&result](const FilterNode& run, Connector first) {
    if (run.kind != Kind::And) {
      result.push_back({first, run});
      return;
    }
    for (std::size_t i = 0; i < run.children.size(); ++i) {
      result.push_back({i == 0 ? first : Connector::And, run.children[i]});
    }
  };
  if (node.kind == Kind::Or) {
    for (std::size_t i = 0; i < node.children.size(); ++i) addRun(node.children[i], Connector::Or);
  } else {
    addRun(node, Connector::And);
  }
  return result;
}

RowOperator likeOperator(const FilterNode& node, QString& value) {
  std::vector<LikeToken> tokens = readLikePattern(node.value);
  const bool leading = !tokens.empty() && tokens.front().kind == LikeToken::Kind::AnyRun;
  // The size check keeps a lone "*" from counting as both a leading and a trailing wildcard.
  const bool trailing = tokens.size() > std::size_t(leading) && tokens.back().kind == LikeToken::Kind::AnyRun;
  const std::vector<LikeToken> inner(tokens.begin() + (leading ? 1 : 0), tokens.end() - (trailing ? 1 : 0));
  const std::optional<QString> literal = likeLiteral(inner);
  // "*abc*" gives Contains "abc", "abc*" gives BeginsWith and "*abc" gives EndsWith; any other
  // pattern stays Matches with its raw text.
  if (literal && leading && trailing) {
    value = *literal;
    return node.negated ? RowOperator::ContainsNot : RowOperator::Contains;
  }
  // A negated pattern can only be shown as "enthält nicht", so a negated pattern that is not of
  // the form *text* is refused.
  if (node.negated) refuse(node, u"NOT LIKE lässt sich nur als „enthält nicht“ in Zeilen zeigen."_s);
  if (literal && (leading != trailing)) {
    value = *literal;
    return leading ? RowOperator::EndsWith : RowOperator::BeginsWith;
  }
  value = node.value;
  return RowOperator::Matches;
}

ConditionRow row(const FilterNode& node, int indent, Connector connector, const QList<ConditionField>& fields) {
  const ConditionField* field = findField(fields, node.field);
  if (!field) refuse(node, u"Ein Feld \"%1\" gibt es in dieser Gruppe nicht."_s.arg(node.field));
  // The row takes the field's spelling from the fields list, not the spelling in the filter.
  ConditionRow result{connector, indent, field->name, RowOperator::Equal, {}};
  switch (node.kind) {
    case Kind::Compare: {
      static constexpr RowOperator kCompare[] = {RowOperator::Equal,     RowOperator::NotEqual,
                                                 RowOperator::Less,      RowOperator::Greater,
                                                 RowOperator::LessEqual, RowOperator::GreaterEqual};
      // The table is indexed by CompareOp's underlying value, so its order must stay the same as
      // CompareOp's declaration order.
      result.op = kCompare[int(node.op)];
      result.value = node.value;
      break;
    }
    case Kind::Like:
      result.op = likeOperator(node, result.value);
      break;
    case Kind::IsNull:
      result.op = node.negated ? RowOperator::IsNotEmpty : RowOperator::IsEmpty;
      break;
    default:
      break;
  }
  // A comparison the field's kind does not offer is refused, such as "enthält" on a Number field.
  if (!operatorsFor(field->kind).contains(result.op)) {
    refuse(node, u"Das Feld \"%1\" lässt den Vergleich „%2“ nicht zu."_s.arg(field->name, operatorCaption(result.op)));
  }
  return result;
}

void appendItem(const Item& item, int indent, const QList<ConditionField>& fields, QList<ConditionRow>& rows);

void appendLevel(const FilterNode& node, int indent, Connector first, const QList<ConditionField>& fields,
                 QList<ConditionRow>& rows) {
  std::vector<Item> level = items(node);
  // The caller's connector replaces the first item's connector, which joins the whole level to
  // what comes before it.
  level.front().connector = first;
  for (const Item& item : level) appendItem(item, indent, fields, rows);
}

void appendItem(const Item& item, int indent, const QList<ConditionField>& fields, QList<ConditionRow>& rows) {
  const FilterNode& node = item.node;
  // Not is refused here, before the group path below, which would otherwise take it because it is
  // no leaf.
  if (node.kind == Kind::Not) refuse(node, u"NOT lässt sich in Zeilen nicht zeigen."_s);
  if (isLeaf(node)) {
    rows.append(row(node, indent, item.connector, fields));
    return;
  }
  // A group: its first condition stays at this level, the rest are indented under it.
  if (!isLeaf(items(node).front().node)) {
    refuse(node,
           u"Eine Klammer muss mit einer einfachen Bedingung beginnen, damit sie sich als Zeilen zeigen lässt."_s);
  }
  const qsizetype first = rows.size();
  appendLevel(node, indent + 1, item.connector, fields, rows);
  // appendLevel writes every row of the group one level deeper. Lifting the first row back makes
  // Or(A, B) under an And into A(0), B(1, oder), which group reads back as the same Or.
  rows[first].indent = indent;
}

}  // namespace

FilterExpression conditionFilter(QList<ConditionRow> rows, const QList<ConditionField>& fields) {
  // The rows are taken by value, so normalising their indents does not change the caller's list;
  // no rows give an empty FilterExpression.
  if (rows.isEmpty()) return {};
  normalizeIndents(rows);
  std::vector<Item> top;
  qsizetype index = 0;
  while (index < rows.size()) {
    const Connector connector = rows[index].connector;
    top.push_back({connector, group(rows, index, fields)});
  }
  // Printing and parsing back gives the expression exactly as the parser builds it from that text.
  return FilterExpression::parse(printFilter(sequence(std::move(top))));
}

QString conditionText(const QList<ConditionRow>& rows, const QList<ConditionField>& fields) {
  return conditionFilter(rows, fields).print();
}

QList<ConditionRow> conditionRows(const FilterExpression& filter, const QList<ConditionField>& fields) {
  QList<ConditionRow> rows;
  // An empty filter gives no rows; the top level's And connector lands on the first row, where it
  // is unused.
  if (!filter.isEmpty()) appendLevel(filter.root(), 0, Connector::And, fields, rows);
  return rows;
}

}  // namespace kalmora::filterbuilder
