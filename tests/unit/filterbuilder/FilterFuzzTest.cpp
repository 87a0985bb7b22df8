// The two parsers of typed text (filter language, SQL dialect) take any input: they either
// accept it or refuse it with their own error, and what the filter parser accepts prints back to a
// text that parses to the same tree.
#include <gtest/gtest.h>

#include <QRandomGenerator>

#include "core/filterbuilder/FilterExpression.h"
#include "core/platform/errors.h"
#include "core/tablestore/SqlDialect.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora {
namespace {

// Joins 1 to 11 pieces, because bounded(1, 12) excludes 12. A space follows each piece in two of
// three draws, so neighbouring pieces are sometimes glued together.
QString randomText(QRandomGenerator& random, const QStringList& pieces) {
  QString text;
  const int count = random.bounded(1, 12);
  for (int i = 0; i < count; ++i) {
    text += pieces[random.bounded(int(pieces.size()))];
    if (random.bounded(3) != 0) text += u' ';
  }
  return text;
}

// Half of the draws lower the whole word, which tests that keywords are matched without regard to
// case.
QString keyword(QRandomGenerator& random, const QString& word) { return random.bounded(2) ? word : word.toLower(); }

// A well-formed filter text with random structure, spacing and keyword case.
QString randomFilter(QRandomGenerator& random, int depth) {
  // The third field is double-quoted with doubled inner quotes, and the values include an empty
  // literal and an unquoted number.
  static const QStringList kFields = {u"Name"_s, u"[EMail Adresse]"_s, u"\"Ort mit \"\"x\"\"\""_s, u"Größe"_s};
  static const QStringList kOps = {u"="_s, u"<>"_s, u"<"_s, u">"_s, u"<="_s, u">="_s};
  static const QStringList kValues = {u"'x'"_s, u"'O''Neil'"_s, u"''"_s, u"42"_s, u"'*a?'"_s};
  const QString field = kFields[random.bounded(int(kFields.size()))];
  // At depth 0 only the leaf forms 0 to 2 can be drawn, which ends the recursion. Above that,
  // forms 3 to 6 recurse with depth - 1, so a depth of 4 nests at most five levels.
  switch (depth > 0 ? random.bounded(7) : random.bounded(3)) {
    case 0:
      // No spaces are placed around the operator, so the parser must split "Name<>'x'" into its
      // tokens by itself.
      return field + kOps[random.bounded(int(kOps.size()))] + kValues[random.bounded(int(kValues.size()))];
    case 1:
      return field + u' ' + (random.bounded(2) ? keyword(random, u"NOT "_s) : QString()) + keyword(random, u"LIKE"_s) +
             u' ' + kValues[random.bounded(int(kValues.size()))];
    case 2:
      return field + u' ' + keyword(random, u"IS"_s) + (random.bounded(2) ? keyword(random, u" NOT"_s) : QString()) +
             u' ' + keyword(random, u"NULL"_s);
    case 3:
      return randomFilter(random, depth - 1) + u' ' + keyword(random, u"AND"_s) + u' ' +
             randomFilter(random, depth - 1);
    case 4:
      return randomFilter(random, depth - 1) + u' ' + keyword(random, u"OR"_s) + u' ' + randomFilter(random, depth - 1);
    case 5:
      return keyword(random, u"NOT"_s) + u' ' + randomFilter(random, depth - 1);
    default:
      // An opening parenthesis followed by a space and a closing one with none tests that spacing
      // around parentheses does not matter.
      return u"( "_s + randomFilter(random, depth - 1) + u')';
  }
}

TEST(ParserFuzz, WellFormedFiltersPrintBackToTheSameTree) {
  // A fixed seed makes every run produce the same 5000 texts, so a failure can be reproduced.
  QRandomGenerator random(7);
  for (int i = 0; i < 5000; ++i) {
    const QString text = randomFilter(random, 4);
    const auto parsed = filterbuilder::FilterExpression::parse(text);
    ASSERT_EQ(filterbuilder::FilterExpression::parse(parsed.print()), parsed) << text.toStdString();
  }
}

TEST(ParserFuzz, FilterTextsAreAcceptedOrRefusedNeverBroken) {
  // A lone quote, a lone double quote, and unmatched brackets or parentheses make unterminated
  // tokens common among the random texts.
  const QStringList pieces = {u"Name"_s,    u"[EMail Adresse]"_s,
                              u"\"Ort\""_s, u"="_s,
                              u"<>"_s,      u"<="_s,
                              u"LIKE"_s,    u"NOT"_s,
                              u"AND"_s,     u"OR"_s,
                              u"IS"_s,      u"NULL"_s,
                              u"("_s,       u")"_s,
                              u"'x'"_s,     u"'"_s,
                              u"12"_s,      u"\""_s,
                              u"["_s,       u"]"_s,
                              u"ä"_s,       u"*"_s,
                              u"''"_s,      u"-3"_s};
  QRandomGenerator random(20261212);
  int accepted = 0;
  for (int i = 0; i < 20000; ++i) {
    const QString text = randomText(random, pieces);
    try {
      const auto parsed = filterbuilder::FilterExpression::parse(text);
      ++accepted;
      // Any text that gets accepted must also survive the print-and-parse round trip.
      ASSERT_EQ(filterbuilder::FilterExpression::parse(parsed.print()), parsed) << text.toStdString();
    } catch (const filterbuilder::FilterSyntaxError&) {
    }
  }
  // Makes sure the random mix yields at least one accepted text, so the round-trip check above
  // actually runs.
  EXPECT_GT(accepted, 0);
}

TEST(ParserFuzz, SqlTextsAreAcceptedOrRefusedNeverBroken) {
  const QStringList pieces = {u"SELECT"_s, u"DELETE"_s, u"FROM"_s,   u"INTO"_s,  u"WHERE"_s,    u"IN"_s,
                              u"GROUP"_s,  u"BY"_s,     u"HAVING"_s, u"ORDER"_s, u"AS"_s,       u"COUNT"_s,
                              u"*"_s,      u","_s,      u"("_s,      u")"_s,     u"\"/t/x\""_s, u"Concat"_s,
                              u">"_s,      u"1"_s,      u"\""_s,     u";"_s};
  QRandomGenerator random(4);
  for (int i = 0; i < 20000; ++i) {
    const QString text = randomText(random, pieces);
    try {
      // Only TableError is caught here, so any other exception or a crash fails the test.
      tablestore::parseSql(text);
    } catch (const TableError&) {
    }
  }
}

}  // namespace
}  // namespace kalmora
