#pragma once

// The filter-text language of the group table (subsystem 11's conditions and the program's own
// "Selektiert = 'true'"). A filter text is parsed into a tree, never pasted into SQL; the tree
// can be printed back as text (the filter builder dialog keeps conditions as trees); the table
// engine translates it into SQL with bound parameters (core/tablestore/FilterSql.h).
//
//   filter     := [ or ]                              an empty text filters nothing
//   or         := and { OR and }
//   and        := not { AND not }
//   not        := NOT not | "(" or ")" | condition
//   condition  := field ( op value | [NOT] LIKE value | IS [NOT] NULL )
//   op         := = | <> | < | > | <= | >=
//   field      := Name | "Name mit Blanks" | [Name mit Blanks]    ("" and ]] inside quotes)
//   value      := 'Text' ('' for a quote inside) | number
//
// Keywords are recognised without regard to case. LIKE patterns use * for any run of
// characters and ? for one character; [*], [?] and [[] stand for the character itself
// (LikePattern.h). A malformed text raises FilterSyntaxError with a German
// message that names the 1-based position of the fault.

#include <QString>
#include <vector>

#include "core/platform/errors.h"

namespace kalmora::filterbuilder {

// A filter text that the language refuses; the text names the 1-based position of the fault.
class FilterSyntaxError : public Error {
 public:
  FilterSyntaxError(int position, QString message) : Error(std::move(message)), position_(position) {}
  int position() const noexcept { return position_; }
  const char* className() const noexcept override { return "FilterSyntaxError"; }

 private:
  int position_;
};

enum class CompareOp { Equal, NotEqual, Less, Greater, LessEqual, GreaterEqual };

struct FilterNode {
  enum class Kind { And, Or, Not, Compare, Like, IsNull };

  Kind kind = Kind::Compare;
  CompareOp op = CompareOp::Equal;   // Compare
  bool negated = false;              // Like: NOT LIKE; IsNull: IS NOT NULL
  QString field;                     // Compare, Like, IsNull: the name as written
  QString value;                     // Compare, Like: the literal's text
  bool numeric = false;              // the literal was written as a number
  int position = 0;                  // 1-based position of the field name (or of NOT / "(")
  int valuePosition = 0;             // 1-based position of the literal
  std::vector<FilterNode> children;  // And, Or: two or more; Not: one

  bool operator==(const FilterNode& other) const;
};

class FilterExpression {
 public:
  FilterExpression() = default;
  // Raises FilterSyntaxError for a malformed text.
  static FilterExpression parse(const QString& text);

  bool isEmpty() const { return nodes_.empty(); }
  const FilterNode& root() const { return nodes_.front(); }
  // The text in canonical form: keywords upper case, names quoted only when needed.
  QString print() const;

  bool operator==(const FilterExpression&) const = default;

 private:
  std::vector<FilterNode> nodes_;  // empty, or the root
};

// The printed form of one node.
QString printFilter(const FilterNode& node);

// The operator as the filter language and SQL both write it ("=", "<>", "<", ">", "<=", ">=").
QString compareOpText(CompareOp op);

}  // namespace kalmora::filterbuilder
