/*
 * Tests both directions of the filter builder. conditionText turns condition rows (connector,
 * indent, field, operator, value) into filter text using the group's field list. conditionRows
 * turns a FilterExpression parsed from text back into rows, and throws FilterSyntaxError for
 * anything rows cannot show. kFields supplies the names and value kinds that decide quoting and
 * which operators a field allows. Several tests check the round trip, so text the dialog writes
 * must read back as the same rows.
 */
#include <gtest/gtest.h>

#include "TestFiles.h"
#include "core/filterbuilder/ConditionText.h"
#include "core/filterbuilder/LikePattern.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora::filterbuilder {

// GoogleTest finds PrintTo by argument-dependent lookup, so it sits in the rows' own namespace,
// outside the anonymous one, to print failing rows readably.
inline void PrintTo(const ConditionRow& row, std::ostream* out) {
  *out << "{" << int(row.connector) << ", " << row.indent << ", " << row.field.toStdString() << ", " << int(row.op)
       << ", " << row.value.toStdString() << "}";
}

namespace {

using enum RowOperator;
constexpr Connector kAnd = Connector::And;
constexpr Connector kOr = Connector::Or;

// Text fields get quoted values, and the number field gets unquoted ones when the trimmed value
// parses. The yes-no field refuses ordering comparisons, and the name with a space is written in
// double quotes.
const QList<ConditionField> kFields{{u"Selektiert"_s, ValueKind::YesNo},
                                    {u"LfdNr"_s, ValueKind::Number},
                                    {u"Name"_s, ValueKind::Text},
                                    {u"EMail Adresse"_s, ValueKind::Text},
                                    {u"Ort"_s, ValueKind::Text}};

// Contains, BeginsWith and EndsWith wrap the escaped value in *, Matches passes its wildcards
// through, and the two empty tests ignore the value.
TEST(ConditionText, OneRowPerOperator) {
  const struct {
    ConditionRow row;
    QString text;
  } cases[] = {
      {{kAnd, 0, u"Ort"_s, Equal, u"Bonn"_s}, u"Ort = 'Bonn'"_s},
      {{kAnd, 0, u"Ort"_s, NotEqual, u"Bonn"_s}, u"Ort <> 'Bonn'"_s},
      {{kAnd, 0, u"Name"_s, Less, u"M"_s}, u"Name < 'M'"_s},
      {{kAnd, 0, u"Name"_s, Greater, u"M"_s}, u"Name > 'M'"_s},
      {{kAnd, 0, u"Name"_s, LessEqual, u"M"_s}, u"Name <= 'M'"_s},
      {{kAnd, 0, u"Name"_s, GreaterEqual, u"M"_s}, u"Name >= 'M'"_s},
      {{kAnd, 0, u"Name"_s, Contains, u"mül"_s}, u"Name LIKE '*mül*'"_s},
      {{kAnd, 0, u"Name"_s, ContainsNot, u"mül"_s}, u"Name NOT LIKE '*mül*'"_s},
      {{kAnd, 0, u"Name"_s, BeginsWith, u"A"_s}, u"Name LIKE 'A*'"_s},
      {{kAnd, 0, u"EMail Adresse"_s, EndsWith, u"@web.de"_s}, u"\"EMail Adresse\" LIKE '*@web.de'"_s},
      {{kAnd, 0, u"Name"_s, Matches, u"M??er*"_s}, u"Name LIKE 'M??er*'"_s},
      {{kAnd, 0, u"Ort"_s, IsEmpty, {}}, u"Ort IS NULL"_s},
      {{kAnd, 0, u"Ort"_s, IsNotEmpty, {}}, u"Ort IS NOT NULL"_s},
      // The value is taken literally: quotes doubled, wildcards and brackets bracketed.
      {{kAnd, 0, u"Name"_s, Equal, u"O'Neil"_s}, u"Name = 'O''Neil'"_s},
      {{kAnd, 0, u"Name"_s, Equal, u"a*b?"_s}, u"Name = 'a*b?'"_s},
      {{kAnd, 0, u"Name"_s, Contains, u"5*"_s}, u"Name LIKE '*5[*]*'"_s},
      {{kAnd, 0, u"Name"_s, BeginsWith, u"wer?"_s}, u"Name LIKE 'wer[?]*'"_s},
      {{kAnd, 0, u"Name"_s, EndsWith, u"[x]'"_s}, u"Name LIKE '*[[]x]'''"_s},
      // Numbers for number fields, trimmed; anything else stays text for the table to judge.
      {{kAnd, 0, u"LfdNr"_s, Greater, u" +7 "_s}, u"LfdNr > 7"_s},
      {{kAnd, 0, u"LfdNr"_s, Equal, u"sieben"_s}, u"LfdNr = 'sieben'"_s},
      {{kAnd, 0, u"Name"_s, Equal, u"7"_s}, u"Name = '7'"_s},
      {{kAnd, 0, u"Selektiert"_s, Equal, u"Wahr"_s}, u"Selektiert = 'Wahr'"_s},
      // A value left in the edit does not count for "ist leer".
      {{kAnd, 0, u"Ort"_s, IsEmpty, u"Bonn"_s}, u"Ort IS NULL"_s},
  };
  // Each case is a single row, so the row's connector plays no part in the text.
  for (const auto& c : cases) {
    EXPECT_EQ(conditionText({c.row}, kFields), c.text) << c.text.toStdString();
  }
}

// Rows on one level are joined by their connectors, with AND binding before OR. A deeper indent
// puts parentheses around the row above and the indented rows that follow it.
TEST(ConditionText, ConnectorsAndIndentsMakeTheGroups) {
  const ConditionRow a{kAnd, 0, u"Ort"_s, Equal, u"Bonn"_s};
  // Every row compares Ort for equality, so the expected texts differ only in connectors, indents
  // and values.
  const auto at = [&](Connector connector, int indent, const QString& value) {
    return ConditionRow{connector, indent, u"Ort"_s, Equal, value};
  };
  const struct {
    QList<ConditionRow> rows;
    QString text;
  } cases[] = {
      {{}, u""_s},
      {{a, at(kOr, 0, u"Köln"_s)}, u"Ort = 'Bonn' OR Ort = 'Köln'"_s},
      // "und" binds closer than "oder" on one level.
      {{a, at(kOr, 0, u"B"_s), at(kAnd, 0, u"C"_s)}, u"Ort = 'Bonn' OR Ort = 'B' AND Ort = 'C'"_s},
      // An indented row groups with the row above.
      {{a, at(kOr, 1, u"B"_s), at(kAnd, 0, u"C"_s)}, u"(Ort = 'Bonn' OR Ort = 'B') AND Ort = 'C'"_s},
      {{a, at(kAnd, 0, u"B"_s), at(kOr, 1, u"C"_s)}, u"Ort = 'Bonn' AND (Ort = 'B' OR Ort = 'C')"_s},
      {{a, at(kOr, 1, u"B"_s), at(kOr, 1, u"C"_s), at(kAnd, 0, u"D"_s)},
       u"(Ort = 'Bonn' OR Ort = 'B' OR Ort = 'C') AND Ort = 'D'"_s},
      // Groups within groups; the connector of a group's first row joins the whole group.
      {{a, at(kAnd, 1, u"B"_s), at(kOr, 2, u"C"_s), at(kOr, 0, u"D"_s)},
       u"Ort = 'Bonn' AND (Ort = 'B' OR Ort = 'C') OR Ort = 'D'"_s},
      {{a, at(kOr, 1, u"B"_s), at(kAnd, 2, u"C"_s), at(kOr, 1, u"D"_s), at(kAnd, 0, u"E"_s)},
       u"(Ort = 'Bonn' OR Ort = 'B' AND Ort = 'C' OR Ort = 'D') AND Ort = 'E'"_s},
      {{a, at(kAnd, 1, u"B"_s), at(kOr, 2, u"C"_s)}, u"Ort = 'Bonn' AND (Ort = 'B' OR Ort = 'C')"_s},
      // An "und" group inside an "und" keeps its parentheses; one whose parentheses change
      // nothing loses them.
      {{a, at(kAnd, 0, u"B"_s), at(kAnd, 1, u"C"_s)}, u"Ort = 'Bonn' AND (Ort = 'B' AND Ort = 'C')"_s},
      {{a, at(kOr, 0, u"B"_s), at(kAnd, 1, u"C"_s)}, u"Ort = 'Bonn' OR Ort = 'B' AND Ort = 'C'"_s},
      // Indents out of reach are brought into it; the first row's connector counts for nothing.
      {{at(kOr, 2, u"A"_s), at(kOr, 3, u"B"_s)}, u"Ort = 'A' OR Ort = 'B'"_s},
  };
  // Besides matching the expected text, each case must survive parse and conditionRows and give
  // the same text again; for the empty row list that text is empty.
  for (const auto& c : cases) {
    const QString text = conditionText(c.rows, kFields);
    EXPECT_EQ(text, c.text);
    // What the dialog shows, it reads back as the same rows (up to parentheses that change nothing).
    EXPECT_EQ(conditionText(conditionRows(FilterExpression::parse(text), kFields), kFields), text);
  }
}

// Rows whose groups all change the meaning come back as they were.
TEST(ConditionText, RowsComeBackFromTheirText) {
  // Both lists use only groups whose parentheses change the meaning, so conditionRows must rebuild
  // every connector, indent, operator and value exactly, including values with quotes, wildcards
  // and brackets.
  const QList<QList<ConditionRow>> cases{
      {{kAnd, 0, u"Ort"_s, Equal, u"Bonn"_s},
       {kOr, 1, u"Ort"_s, Equal, u"Köln"_s},
       {kAnd, 0, u"Name"_s, BeginsWith, u"b*"_s},
       {kAnd, 0, u"LfdNr"_s, GreaterEqual, u"3"_s}},
      {{kAnd, 0, u"Name"_s, Contains, u"O'Neil?"_s},
       {kAnd, 0, u"Name"_s, ContainsNot, u"[*]"_s},
       {kAnd, 1, u"Ort"_s, IsEmpty, {}},
       {kOr, 2, u"Ort"_s, IsNotEmpty, {}},
       {kOr, 1, u"EMail Adresse"_s, EndsWith, u".de"_s},
       {kAnd, 0, u"Name"_s, Matches, u"M*r?"_s},
       {kOr, 0, u"Selektiert"_s, NotEqual, u"Falsch"_s}},
  };
  for (const auto& rows : cases) {
    EXPECT_EQ(conditionRows(FilterExpression::parse(conditionText(rows, kFields)), kFields), rows);
  }
}

// A LIKE reads as BeginsWith, EndsWith or Contains only when what remains after its outer * is
// literal; otherwise it reads as Matches. So a lone * gives EndsWith with an empty value, and
// 'a*b*' stays Matches. Parentheses around a single condition are dropped, and a nested group
// comes back as indents.
TEST(ConditionText, ReadsHandWrittenText) {
  const struct {
    QString text;
    QList<ConditionRow> rows;
  } cases[] = {
      // Field names in any spelling take the group's; keywords in any case.
      {u"ort = 'Bonn' or [email adresse] like '*@x.de'"_s,
       {{kAnd, 0, u"Ort"_s, Equal, u"Bonn"_s}, {kOr, 0, u"EMail Adresse"_s, EndsWith, u"@x.de"_s}}},
      {u"LfdNr >= 10"_s, {{kAnd, 0, u"LfdNr"_s, GreaterEqual, u"10"_s}}},
      {u"Name LIKE 'abc'"_s, {{kAnd, 0, u"Name"_s, Matches, u"abc"_s}}},
      {u"Name LIKE 'a*b*'"_s, {{kAnd, 0, u"Name"_s, Matches, u"a*b*"_s}}},
      {u"Name LIKE '*'"_s, {{kAnd, 0, u"Name"_s, EndsWith, u""_s}}},
      {u"Name LIKE '[*]*'"_s, {{kAnd, 0, u"Name"_s, BeginsWith, u"*"_s}}},
      {u"(Ort = 'A')"_s, {{kAnd, 0, u"Ort"_s, Equal, u"A"_s}}},
      {u"((Ort = 'A' OR Ort = 'B') AND Ort = 'C') OR Ort = 'D'"_s,
       {{kAnd, 0, u"Ort"_s, Equal, u"A"_s},
        {kOr, 1, u"Ort"_s, Equal, u"B"_s},
        {kAnd, 0, u"Ort"_s, Equal, u"C"_s},
        {kOr, 0, u"Ort"_s, Equal, u"D"_s}}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(conditionRows(FilterExpression::parse(c.text), kFields), c.rows) << c.text.toStdString();
  }
}

// Positions count characters from 1. In the first case "Ort = 'A' AND " is 14 characters, so Stadt
// begins at 15; in the last, the two opening parentheses take 15 and 16, so 17 is the Ort inside
// them.
TEST(ConditionText, RefusesWhatRowsCannotShowNamingThePosition) {
  const struct {
    QString text;
    QString message;
  } cases[] = {
      {u"Ort = 'A' AND Stadt = 'B'"_s,
       u"Fehler im Filter an Position 15: Ein Feld \"Stadt\" gibt es in dieser Gruppe nicht."_s},
      {u"NOT Ort = 'A'"_s, u"Fehler im Filter an Position 1: NOT lässt sich in Zeilen nicht zeigen."_s},
      {u"Name NOT LIKE 'a*'"_s,
       u"Fehler im Filter an Position 1: NOT LIKE lässt sich nur als „enthält nicht“ in Zeilen zeigen."_s},
      {u"LfdNr LIKE '1*'"_s,
       u"Fehler im Filter an Position 1: Das Feld \"LfdNr\" lässt den Vergleich „beginnt mit“ nicht zu."_s},
      {u"Selektiert < 'Wahr'"_s,
       u"Fehler im Filter an Position 1: Das Feld \"Selektiert\" lässt den Vergleich „kleiner“ nicht zu."_s},
      {u"Ort = 'X' AND ((Ort = 'A' OR Ort = 'B') AND Ort = 'C')"_s,
       u"Fehler im Filter an Position 17: Eine Klammer muss mit einer einfachen Bedingung beginnen, damit sie "
       "sich als Zeilen zeigen lässt."_s},
  };
  for (const auto& c : cases) {
    try {
      conditionRows(FilterExpression::parse(c.text), kFields);
      ADD_FAILURE() << "accepted: " << c.text.toStdString();
    } catch (const FilterSyntaxError& e) {
      EXPECT_EQ(e.message(), c.message) << c.text.toStdString();
    }
  }
}

// Escaping and then reading back must give the text again for every mix of wildcards and brackets.
// A pattern with an unescaped * or ? has no literal, while brackets around a plain character read
// back as written.
TEST(LikePattern, EscapedTextReadsBackAsTheText) {
  for (const QString& text :
       {u""_s, u"abc"_s, u"*"_s, u"?"_s, u"["_s, u"]"_s, u"[*]"_s, u"a[?]b"_s, u"[[]"_s, u"**??[["_s, u"x]*["_s}) {
    EXPECT_EQ(likeLiteral(readLikePattern(escapeLikeText(text))), text) << text.toStdString();
  }
  EXPECT_EQ(likeLiteral(readLikePattern(u"a*"_s)), std::nullopt);
  EXPECT_EQ(likeLiteral(readLikePattern(u"a?"_s)), std::nullopt);
  EXPECT_EQ(likeLiteral(readLikePattern(u"[a]"_s)), u"[a]"_s);
}

}  // namespace
}  // namespace kalmora::filterbuilder
