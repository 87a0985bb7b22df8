#pragma once

#include <QString>

struct sqlite3;

namespace kalmora::tablestore {

// German comparison without regard to case (language id 1031), the order of every string
// comparison, sort, GROUP BY and IN of the table engine.
//
// Texts are compared first by their base letters (DIN 5007 variant 1: ä as a, ö as o, ü as u,
// ß as ss, other accented Latin letters as their base letter), then, when they are equal so far,
// by their accents (a before ä, ss before ß). Upper and lower case never count: two texts are
// equal exactly when they are equal after case folding. ASCII texts take a fast path.
int compareGerman(const char* a, int aLength, const char* b, int bLength);
int compareGerman(const QString& a, const QString& b);

// The filter language's LIKE (core/filterbuilder/LikePattern.h): '*' stands for any run of
// characters, '?' for exactly one, "[*]", "[?]" and "[[]" for the character inside; every other
// character matches itself without regard to case.
bool matchWildcard(const QString& text, const QString& pattern);

// The collation's name in SQL ("DE") and the LIKE function's ("kalmora_like(value, pattern)").
inline constexpr const char* kGermanCollation = "DE";
inline constexpr const char* kLikeFunction = "kalmora_like";

// Registers both with a connection.
void registerGermanCollation(sqlite3* db);

}  // namespace kalmora::tablestore
