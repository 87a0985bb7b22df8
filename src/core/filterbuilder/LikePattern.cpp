/*
 * Converts between LIKE pattern text and LikeToken lists. escapeLikeText() writes a text as a
 * pattern of plain characters, readLikePattern() reads a pattern back into tokens, and
 * likeLiteral() turns plain tokens into text. Together,
 * likeLiteral(readLikePattern(escapeLikeText(t))) gives back t.
 */
#include "core/filterbuilder/LikePattern.h"

namespace kalmora::filterbuilder {

std::vector<LikeToken> readLikePattern(QStringView pattern) {
  std::vector<LikeToken> tokens;
  tokens.reserve(std::size_t(pattern.size()));
  for (qsizetype i = 0; i < pattern.size(); ++i) {
    const QChar c = pattern[i];
    // A bracket form needs its ] exactly two places on, so [x] or a trailing [* reads as plain
    // characters.
    if (c == u'[' && i + 2 < pattern.size() && pattern[i + 2] == u']' &&
        (pattern[i + 1] == u'*' || pattern[i + 1] == u'?' || pattern[i + 1] == u'[')) {
      tokens.push_back({LikeToken::Kind::Char, pattern[i + 1]});
      i += 2;
    } else if (c == u'*') {
      tokens.push_back({LikeToken::Kind::AnyRun, {}});
    } else if (c == u'?') {
      tokens.push_back({LikeToken::Kind::AnyOne, {}});
    } else {
      tokens.push_back({LikeToken::Kind::Char, c});
    }
  }
  return tokens;
}

QString escapeLikeText(QStringView text) {
  QString pattern;
  pattern.reserve(text.size());
  for (const QChar c : text) {
    if (c == u'*' || c == u'?' || c == u'[') {
      pattern += u'[';
      pattern += c;
      pattern += u']';
    } else {
      pattern += c;
    }
  }
  return pattern;
}

std::optional<QString> likeLiteral(const std::vector<LikeToken>& tokens) {
  QString text;
  for (const LikeToken& token : tokens) {
    if (token.kind != LikeToken::Kind::Char) return std::nullopt;
    text += token.character;
  }
  return text;
}

}  // namespace kalmora::filterbuilder
