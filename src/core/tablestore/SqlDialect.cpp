/*
 * Turns the text of a statement in the engine's SQL dialect into an SqlStatement in two passes.
 * tokenize splits the text into words, quoted names, digit runs and symbols, each with its 1-based
 * character position, and ends the list with an End token. Parser then walks that list with one
 * forward-moving index, accepting or expecting keywords and symbols in the grammar's fixed order.
 * Every lexical or grammatical error goes through fail, which raises TableError kBadSql with the
 * position. parseSql is the only entry point, and a parse either consumes every token or fails.
 */
#include "core/tablestore/SqlDialect.h"

#include <vector>

#include "core/platform/errors.h"
#include "core/tablestore/TableErrors.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora::tablestore {
namespace {

// One lexical unit. For a Quoted name, text holds the name with its quotes removed and doubled
// quotes undone; position is the 1-based index of its first character.
struct Token {
  enum class Type { Word, Quoted, Number, Symbol, End };
  Type type = Type::End;
  QString text;
  int position = 0;
};

// Every parse error ends here, so a caller sees one error code whatever went wrong. The position
// is counted in characters from 1.
[[noreturn]] void fail(int position, const QString& what) {
  throw TableError(kBadSql, u"SQL-Fehler an Position %1: %2"_s.arg(position).arg(what));
}

std::vector<Token> tokenize(const QString& text) {
  std::vector<Token> tokens;
  qsizetype i = 0;
  while (i < text.size()) {
    const QChar c = text[i];
    // Positions are 1-based, so the first character of the text is position 1 in a message.
    const int position = int(i) + 1;
    if (c.isSpace()) {
      ++i;
    } else if (c == u'"') {
      QString value;
      ++i;
      bool closed = false;
      while (i < text.size()) {
        if (text[i] == u'"') {
          // Two quotes inside a quoted name stand for one: the text "a""b" yields the name a"b.
          if (i + 1 < text.size() && text[i + 1] == u'"') {
            value += u'"';
            i += 2;
            continue;
          }
          ++i;
          closed = true;
          break;
        }
        value += text[i++];
      }
      // An opening quote with no closing one is reported at the opening quote, not at the end of
      // the text.
      if (!closed) fail(position, u"Der Name ab hier ist nicht mit \" abgeschlossen."_s);
      tokens.push_back({Token::Type::Quoted, value, position});
    } else if (c.isDigit()) {
      qsizetype end = i;
      while (end < text.size() && text[end].isDigit()) ++end;
      tokens.push_back({Token::Type::Number, text.mid(i, end - i), position});
      i = end;
    } else if (c.isLetter() || c == u'_' || c == u'$') {
      qsizetype end = i;
      while (end < text.size() && (text[end].isLetterOrNumber() || text[end] == u'_' || text[end] == u'$')) ++end;
      tokens.push_back({Token::Type::Word, text.mid(i, end - i), position});
      i = end;
    } else {
      // Two-character symbols are listed before their one-character prefixes, so <> is read as one
      // token rather than < followed by >.
      static const QLatin1StringView kSymbols[] = {"<>"_L1, "<="_L1, ">="_L1, "="_L1, "<"_L1, ">"_L1,
                                                   "("_L1,  ")"_L1,  ","_L1,  "*"_L1, ";"_L1};
      bool matched = false;
      for (const auto symbol : kSymbols) {
        if (QStringView(text).mid(i).startsWith(symbol)) {
          tokens.push_back({Token::Type::Symbol, symbol, position});
          i += symbol.size();
          matched = true;
          break;
        }
      }
      if (!matched) fail(position, u"Das Zeichen \"%1\" ist hier nicht erlaubt."_s.arg(c));
    }
  }
  // A closing semicolon is allowed.
  if (!tokens.empty() && tokens.back().type == Token::Type::Symbol && tokens.back().text == u";"_s) tokens.pop_back();
  // The End token sits one past the last character, so a statement cut short is reported at its
  // end.
  tokens.push_back({Token::Type::End, {}, int(text.size()) + 1});
  return tokens;
}

// Reads the token list by recursive descent. peek is always valid because the list ends in an End
// token, which no accept call consumes.
class Parser {
 public:
  explicit Parser(std::vector<Token> tokens) : tokens_(std::move(tokens)) {}

  SqlStatement parse() {
    SqlStatement statement;
    if (acceptKeyword("DELETE"_L1)) {
      statement.kind = SqlStatement::Kind::Delete;
      expectKeyword("FROM"_L1);
      statement.from = tableName();
    } else if (acceptKeyword("SELECT"_L1)) {
      parseSelect(statement);
    } else {
      fail(peek().position, u"Erlaubt sind nur SELECT und DELETE FROM."_s);
    }
    // Anything left after a complete statement is refused, such as a second statement or a stray
    // ).
    if (peek().type != Token::Type::End) fail(peek().position, u"Unerwartetes \"%1\"."_s.arg(peek().text));
    return statement;
  }

 private:
  const Token& peek() const { return tokens_[index_]; }
  // Keywords match case-insensitively, but only as bare words: a quoted "FROM" is a name, never a
  // keyword.
  bool isKeyword(QLatin1StringView word) const {
    return peek().type == Token::Type::Word && peek().text.compare(word, Qt::CaseInsensitive) == 0;
  }
  bool acceptKeyword(QLatin1StringView word) {
    if (!isKeyword(word)) return false;
    ++index_;
    return true;
  }
  void expectKeyword(QLatin1StringView word) {
    if (!acceptKeyword(word)) fail(peek().position, u"%1 erwartet."_s.arg(word));
  }
  bool acceptSymbol(QLatin1StringView symbol) {
    if (peek().type != Token::Type::Symbol || peek().text != symbol) return false;
    ++index_;
    return true;
  }
  void expectSymbol(QLatin1StringView symbol) {
    if (!acceptSymbol(symbol)) fail(peek().position, u"\"%1\" erwartet."_s.arg(symbol));
  }
  // Accepts any quoted name, or a bare word that is not one of the listed keywords. A column
  // called From must therefore be written in quotes.
  QString name() {
    static const QLatin1StringView kReserved[] = {"SELECT"_L1, "FROM"_L1,   "WHERE"_L1,  "INTO"_L1,
                                                  "GROUP"_L1,  "HAVING"_L1, "ORDER"_L1,  "BY"_L1,
                                                  "AS"_L1,     "IN"_L1,     "DELETE"_L1, "COUNT"_L1};
    const Token& token = peek();
    if (token.type == Token::Type::Word) {
      for (const auto word : kReserved) {
        if (token.text.compare(word, Qt::CaseInsensitive) == 0) fail(token.position, u"Name erwartet."_s);
      }
    } else if (token.type != Token::Type::Quoted) {
      fail(token.position, u"Name erwartet."_s);
    }
    ++index_;
    return token.text;
  }
  // Table names must be quoted; a bare word is refused here even when it is not a keyword.
  QString tableName() {
    if (peek().type != Token::Type::Quoted) fail(peek().position, u"Tabellenname in Anführungszeichen erwartet."_s);
    return tokens_[index_++].text;
  }

  SqlStatement::Column column() {
    SqlStatement::Column column;
    if (acceptSymbol("*"_L1)) {
      column.star = true;
      return column;
    }
    // COUNT(*) leaves name empty and COUNT(x) stores x, which matches the empty-name convention of
    // SqlStatement::Column.
    if (isKeyword("COUNT"_L1)) {
      ++index_;
      column.count = true;
      expectSymbol("("_L1);
      if (!acceptSymbol("*"_L1)) column.name = name();
      expectSymbol(")"_L1);
    } else {
      column.name = name();
    }
    if (acceptKeyword("AS"_L1)) column.alias = name();
    return column;
  }

  // Clauses are read in one fixed order. A clause out of order is left over and rejected in parse
  // as unexpected.
  void parseSelect(SqlStatement& statement) {
    do {
      statement.columns.append(column());
    } while (acceptSymbol(","_L1));
    if (acceptKeyword("INTO"_L1)) statement.into = tableName();
    expectKeyword("FROM"_L1);
    statement.from = tableName();
    if (acceptKeyword("WHERE"_L1)) {
      statement.whereField = name();
      expectKeyword("IN"_L1);
      expectSymbol("("_L1);
      expectKeyword("SELECT"_L1);
      statement.inColumn = name();
      expectKeyword("FROM"_L1);
      statement.inTable = tableName();
      expectSymbol(")"_L1);
    }
    if (acceptKeyword("GROUP"_L1)) {
      expectKeyword("BY"_L1);
      statement.groupBy = name();
    }
    if (acceptKeyword("HAVING"_L1)) {
      statement.havingName = name();
      const Token& op = peek();
      static const QLatin1StringView kOps[] = {"="_L1, "<>"_L1, "<"_L1, ">"_L1, "<="_L1, ">="_L1};
      bool matched = false;
      // op must be one of the comparison symbols. tokenize has already joined <>, <= and >= into
      // single tokens, so a comparison is always one token.
      for (const auto symbol : kOps) matched = matched || (op.type == Token::Type::Symbol && op.text == symbol);
      if (!matched) fail(op.position, u"Vergleich erwartet."_s);
      statement.havingOp = op.text;
      ++index_;
      // The value must be a plain digit run, so HAVING count > 1 works but a negative number
      // cannot be written.
      if (peek().type != Token::Type::Number) fail(peek().position, u"Zahl erwartet."_s);
      statement.havingValue = tokens_[index_++].text.toLongLong();
    }
    if (acceptKeyword("ORDER"_L1)) {
      expectKeyword("BY"_L1);
      do {
        // DESC sets descending, while ASC or nothing leaves it ascending. Neither word is
        // reserved, so a bare column may be named desc.
        SqlStatement::Order order{name(), false};
        if (acceptKeyword("DESC"_L1))
          order.descending = true;
        else
          acceptKeyword("ASC"_L1);
        statement.orderBy.append(order);
      } while (acceptSymbol(","_L1));
    }
  }

  std::vector<Token> tokens_;
  std::size_t index_ = 0;
};

}  // namespace

// Both passes run on each call; nothing is kept between statements.
SqlStatement parseSql(const QString& text) { return Parser(tokenize(text)).parse(); }

}  // namespace kalmora::tablestore
