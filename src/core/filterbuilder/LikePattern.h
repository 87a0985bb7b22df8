#pragma once

// The patterns of the filter language's LIKE. '*' stands for any run of characters and '?' for
// exactly one. The three bracketed forms "[*]", "[?]" and "[[]" stand for the character inside
// them, so a pattern can ask for a literal star, question mark or opening bracket; every other
// character, a '[' that opens none of these three forms included, stands for itself.

#include <QString>
#include <QStringView>
#include <optional>
#include <vector>

namespace kalmora::filterbuilder {

struct LikeToken {
  enum class Kind { Char, AnyOne, AnyRun };
  Kind kind = Kind::Char;
  QChar character;  // Char only
};

std::vector<LikeToken> readLikePattern(QStringView pattern);

// The pattern that matches exactly the text: '*', '?' and '[' written in their bracketed forms.
QString escapeLikeText(QStringView text);

// The text that a pattern of plain characters matches; none when it holds a wildcard.
std::optional<QString> likeLiteral(const std::vector<LikeToken>& tokens);

}  // namespace kalmora::filterbuilder
