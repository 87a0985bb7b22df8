/*
 * Turns filter text into a FilterNode tree and prints a tree back as canonical text. tokenize()
 * splits the text into tokens, and each token keeps its 1-based start position. Parser walks those
 * tokens by recursive descent, with one method per grammar level. Every error goes through fail(),
 * which throws FilterSyntaxError with that position. Parentheses leave no node in the tree, so
 * printFilter() decides from precedence alone where to write them again, and printName() and
 * printValue() quote whatever the tokenizer would otherwise read differently.
 */
#include "core/filterbuilder/FilterExpression.h"

#include <QStringList>

using namespace Qt::Literals::StringLiterals;

namespace kalmora::filterbuilder {
namespace {

// Name covers keywords too; only isKeyword() and isKeywordName() tell them apart. The End token
// closes every token list, so peek() never runs past the vector.
struct Token {
  enum class Type { Name, QuotedName, String, Number, Symbol, End };
  Type type = Type::End;
  QString text;
  int position = 0;  // 1-based

  bool isKeyword(QLatin1StringView word) const {
    return type == Type::Name && text.compare(word, Qt::CaseInsensitive) == 0;
  }
  bool isSymbol(QLatin1StringView symbol) const { return type == Type::Symbol && text == symbol; }
};

[[noreturn]] void fail(int position, const QString& what) {
  throw FilterSyntaxError(position, u"Fehler im Filter an Position %1: %2"_s.arg(position).arg(what));
}

bool isNameChar(QChar c) { return c.isLetterOrNumber() || c == u'_'; }

// Each branch consumes one token and goes on with the outer loop; a character that starts no token
// throws. The End token sits one past the text, so an error at the end points just after it.
std::vector<Token> tokenize(const QString& text) {
  std::vector<Token> tokens;
  qsizetype i = 0;
  while (i < text.size()) {
    const QChar c = text[i];
    const int position = int(i) + 1;
    if (c.isSpace()) {
      ++i;
      continue;
    }
    // An apostrophe opens a value; a double quote or [ opens a field name, and ] closes [. A
    // doubled closing character inside stands for one, e.g. 'it''s' gives it's and [a]]b] gives
    // a]b.
    if (c == u'\'' || c == u'"' || c == u'[') {
      const QChar close = c == u'[' ? u']' : c;
      QString value;
      ++i;
      bool closed = false;
      while (i < text.size()) {
        if (text[i] == close) {
          if (i + 1 < text.size() && text[i + 1] == close) {
            value += close;
            i += 2;
            continue;
          }
          ++i;
          closed = true;
          break;
        }
        value += text[i++];
      }
      if (!closed) {
        fail(position, c == u'\'' ? u"Der Wert ab hier ist nicht mit ' abgeschlossen."_s
                                  : u"Der Feldname ab hier ist nicht mit %1 abgeschlossen."_s.arg(close));
      }
      tokens.push_back({c == u'\'' ? Token::Type::String : Token::Type::QuotedName, value, position});
      continue;
    }
    // A minus counts only when a digit follows it. Dots and commas are taken in unchecked, so 1,5
    // and 1.2.3 are each one Number token. In 1abc the Number ends at the letter, which starts a
    // Name.
    if (c.isDigit() || (c == u'-' && i + 1 < text.size() && text[i + 1].isDigit())) {
      qsizetype end = i + 1;
      while (end < text.size() && (text[end].isDigit() || text[end] == u'.' || text[end] == u',')) ++end;
      tokens.push_back({Token::Type::Number, text.mid(i, end - i), position});
      i = end;
      continue;
    }
    if (isNameChar(c)) {
      qsizetype end = i + 1;
      while (end < text.size() && isNameChar(text[end])) ++end;
      tokens.push_back({Token::Type::Name, text.mid(i, end - i), position});
      i = end;
      continue;
    }
    // Two-character symbols are tried first, so <= is not read as < followed by =.
    for (const auto symbol : {"<>"_L1, "<="_L1, ">="_L1, "="_L1, "<"_L1, ">"_L1, "("_L1, ")"_L1}) {
      if (QStringView(text).mid(i).startsWith(symbol)) {
        tokens.push_back({Token::Type::Symbol, symbol, position});
        i += symbol.size();
        // Continues the outer while, which a continue inside the for cannot do.
        goto next;
      }
    }
    fail(position, u"Das Zeichen \"%1\" ist hier nicht erlaubt."_s.arg(c));
  next:;
  }
  tokens.push_back({Token::Type::End, {}, int(text.size()) + 1});
  return tokens;
}

bool isKeywordName(const QString& name) {
  for (const auto word : {"AND"_L1, "OR"_L1, "NOT"_L1, "LIKE"_L1, "IS"_L1, "NULL"_L1}) {
    if (name.compare(word, Qt::CaseInsensitive) == 0) return true;
  }
  return false;
}

class Parser {
 public:
  explicit Parser(std::vector<Token> tokens) : tokens_(std::move(tokens)) {}

  FilterNode parseAll() {
    FilterNode node = parseOr();
    if (peek().type != Token::Type::End) {
      fail(peek().position, u"Nach dem Ende der Bedingung steht noch \"%1\"."_s.arg(peek().text));
    }
    return node;
  }

 private:
  const Token& peek() const { return tokens_[index_]; }
  const Token& take() { return tokens_[index_++]; }

  // Shared by the OR and AND levels. A single part is returned as it is, so an And or Or node
  // always has two or more children. A run such as a AND b AND c becomes one node with three
  // children.
  FilterNode parseList(FilterNode::Kind kind, QLatin1StringView keyword, FilterNode (Parser::*part)()) {
    FilterNode first = (this->*part)();
    if (!peek().isKeyword(keyword)) return first;
    FilterNode list;
    list.kind = kind;
    list.position = first.position;
    list.children.push_back(std::move(first));
    while (peek().isKeyword(keyword)) {
      take();
      list.children.push_back((this->*part)());
    }
    return list;
  }

  FilterNode parseOr() { return parseList(FilterNode::Kind::Or, "OR"_L1, &Parser::parseAnd); }
  FilterNode parseAnd() { return parseList(FilterNode::Kind::And, "AND"_L1, &Parser::parseNot); }

  // Parentheses return the inner node unwrapped, so the tree keeps no trace of them.
  FilterNode parseNot() {
    if (peek().isKeyword("NOT"_L1)) {
      FilterNode node;
      node.kind = FilterNode::Kind::Not;
      node.position = take().position;
      node.children.push_back(parseNot());
      return node;
    }
    if (peek().isSymbol("("_L1)) {
      const int open = take().position;
      FilterNode inner = parseOr();
      if (!peek().isSymbol(")"_L1)) {
        fail(peek().position, u"Hier fehlt die schließende Klammer zur Klammer an Position %1."_s.arg(open));
      }
      take();
      return inner;
    }
    return parseCondition();
  }

  FilterNode parseCondition() {
    const Token& name = peek();
    if (name.type == Token::Type::End) fail(name.position, u"Hier fehlt eine Bedingung."_s);
    // Only a quoted name or a non-keyword bare name is a field; numbers, strings and symbols are
    // refused here.
    if (name.type != Token::Type::QuotedName && (name.type != Token::Type::Name || isKeywordName(name.text))) {
      fail(name.position, u"Hier wird ein Feldname erwartet, nicht \"%1\"."_s.arg(name.text));
    }
    take();
    FilterNode node;
    node.field = name.text;
    node.position = name.position;
    const Token& op = peek();
    if (op.isKeyword("IS"_L1)) {
      take();
      node.kind = FilterNode::Kind::IsNull;
      if (peek().isKeyword("NOT"_L1)) {
        take();
        node.negated = true;
      }
      if (!peek().isKeyword("NULL"_L1)) fail(peek().position, u"Nach IS wird NULL erwartet."_s);
      take();
      return node;
    }
    if (op.isKeyword("NOT"_L1) || op.isKeyword("LIKE"_L1)) {
      if (op.isKeyword("NOT"_L1)) {
        take();
        if (!peek().isKeyword("LIKE"_L1)) fail(peek().position, u"Nach NOT wird hier LIKE erwartet."_s);
        node.negated = true;
      }
      // Consumes LIKE in both cases; for NOT LIKE the NOT was already taken above.
      take();
      node.kind = FilterNode::Kind::Like;
      readValue(node);
      return node;
    }
    static const std::pair<QLatin1StringView, CompareOp> kOps[] = {
        {"="_L1, CompareOp::Equal},   {"<>"_L1, CompareOp::NotEqual},  {"<"_L1, CompareOp::Less},
        {">"_L1, CompareOp::Greater}, {"<="_L1, CompareOp::LessEqual}, {">="_L1, CompareOp::GreaterEqual}};
    for (const auto& [symbol, compare] : kOps) {
      if (op.isSymbol(symbol)) {
        take();
        node.kind = FilterNode::Kind::Compare;
        node.op = compare;
        readValue(node);
        return node;
      }
    }
    fail(op.position,
         u"Nach dem Feld \"%1\" wird ein Vergleich erwartet (=, <>, <, >, <=, >=, LIKE, IS NULL)."_s.arg(node.field));
  }

  // numeric records the literal's kind so that printValue() writes it back the same way: 5 stays 5
  // and '5' stays '5'.
  void readValue(FilterNode& node) {
    const Token& value = peek();
    if (value.type != Token::Type::String && value.type != Token::Type::Number) {
      fail(value.position, u"Hier wird ein Wert in Hochkommas erwartet, zum Beispiel 'Text'."_s);
    }
    take();
    node.value = value.text;
    node.numeric = value.type == Token::Type::Number;
    node.valuePosition = value.position;
  }

  std::vector<Token> tokens_;
  std::size_t index_ = 0;
};

// A name stays bare only if it would come back as one non-keyword Name token: non-empty, made of
// name characters, and not starting with a digit, which would begin a Number. Otherwise it is
// double-quoted, e.g. Name mit Blanks becomes "Name mit Blanks" and or becomes "or".
QString printName(const QString& name) {
  bool bare = !name.isEmpty() && !name.front().isDigit() && !isKeywordName(name);
  for (QChar c : name) bare = bare && isNameChar(c);
  if (bare) return name;
  QString quoted = name;
  quoted.replace(u'"', u"\"\""_s);
  return u'"' + quoted + u'"';
}

QString printValue(const FilterNode& node) {
  if (node.numeric) return node.value;
  QString quoted = node.value;
  quoted.replace(u'\'', u"''"_s);
  return u'\'' + quoted + u'\'';
}

// 0: OR, 1: AND, 2: NOT and conditions.
int precedence(const FilterNode& node) {
  if (node.kind == FilterNode::Kind::Or) return 0;
  if (node.kind == FilterNode::Kind::And) return 1;
  return 2;
}

// Brackets a child that binds looser than its parent, or an AND or OR child under the same kind,
// as (a AND b) AND c parses. This way the printed text parses back into the same tree. NOT under
// NOT needs no brackets: NOT NOT a = 1.
QString printChild(const FilterNode& child, int parentPrecedence) {
  const QString text = printFilter(child);
  return precedence(child) < parentPrecedence || (precedence(child) == parentPrecedence && parentPrecedence < 2)
             ? u'(' + text + u')'
             : text;
}

}  // namespace

// position and valuePosition are left out, so trees parsed from differently spaced texts compare
// equal.
bool FilterNode::operator==(const FilterNode& other) const {
  return kind == other.kind && op == other.op && negated == other.negated && field == other.field &&
         value == other.value && numeric == other.numeric && children == other.children;
}

FilterExpression FilterExpression::parse(const QString& text) {
  FilterExpression expression;
  std::vector<Token> tokens = tokenize(text);
  // A lone End token means the text was empty or blank, which gives an empty expression.
  if (tokens.size() == 1) return expression;
  expression.nodes_.push_back(Parser(std::move(tokens)).parseAll());
  return expression;
}

QString compareOpText(CompareOp op) {
  switch (op) {
    case CompareOp::Equal:
      return u"="_s;
    case CompareOp::NotEqual:
      return u"<>"_s;
    case CompareOp::Less:
      return u"<"_s;
    case CompareOp::Greater:
      return u">"_s;
    case CompareOp::LessEqual:
      return u"<="_s;
    case CompareOp::GreaterEqual:
      return u">="_s;
  }
  return {};
}

QString FilterExpression::print() const { return isEmpty() ? QString() : printFilter(root()); }

QString printFilter(const FilterNode& node) {
  switch (node.kind) {
    case FilterNode::Kind::Or:
    case FilterNode::Kind::And: {
      QStringList parts;
      for (const FilterNode& child : node.children) parts.append(printChild(child, precedence(node)));
      return parts.join(node.kind == FilterNode::Kind::Or ? u" OR "_s : u" AND "_s);
    }
    case FilterNode::Kind::Not:
      // A Not node must hold its one child. Its operand is printed at level 2, so only an AND or
      // OR operand gets brackets.
      return u"NOT "_s + printChild(node.children.front(), 2);
    case FilterNode::Kind::Compare:
      return printName(node.field) + u' ' + compareOpText(node.op) + u' ' + printValue(node);
    case FilterNode::Kind::Like:
      return printName(node.field) + (node.negated ? u" NOT LIKE "_s : u" LIKE "_s) + printValue(node);
    case FilterNode::Kind::IsNull:
      return printName(node.field) + (node.negated ? u" IS NOT NULL"_s : u" IS NULL"_s);
  }
  return {};
}

}  // namespace kalmora::filterbuilder
