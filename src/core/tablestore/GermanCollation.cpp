/*
 * Implements the German comparison without regard to case and the filter language's wildcard
 * match, and registers both with SQLite as the collation and the scalar function named in the
 * header. compareGerman first compares an ASCII prefix byte by byte. It then hands the rest to
 * PrimaryReader, which decodes UTF-8, folds case and maps Latin-1 letters to base letters. Only
 * when all primary units tie does compareSecondary decide by the folded code points themselves.
 * collate and likeFunction are the C callbacks SQLite calls.
 */
#include "core/tablestore/GermanCollation.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>

#include "core/filterbuilder/LikePattern.h"

namespace kalmora::tablestore {
namespace {

// Decodes one UTF-8 character; invalid bytes stand for themselves.
char32_t decodeUtf8(const unsigned char*& p, const unsigned char* end) {
  // A byte below 0x80 is one ASCII character. Otherwise the high bits of the lead byte give the
  // sequence length: 110xxxxx for two bytes, 1110xxxx for three, 11110xxx for four.
  const unsigned char c = *p++;
  if (c < 0x80) return c;
  int extra = 0;
  char32_t cp = 0;
  if ((c & 0xE0) == 0xC0) {
    extra = 1;
    cp = c & 0x1F;
  } else if ((c & 0xF0) == 0xE0) {
    extra = 2;
    cp = c & 0x0F;
  } else if ((c & 0xF8) == 0xF0) {
    extra = 3;
    cp = c & 0x07;
  } else {
    return c;
  }
  // A sequence cut short by the end, or holding a byte that is not 10xxxxxx, yields the lead byte
  // alone. p has then moved past that one byte only, so decoding resumes at the next byte.
  if (end - p < extra) return c;
  for (int i = 0; i < extra; ++i) {
    if ((p[i] & 0xC0) != 0x80) return c;
    cp = (cp << 6) | (p[i] & 0x3F);
  }
  p += extra;
  return cp;
}

char32_t foldCase(char32_t c) {
  // ASCII and Latin-1 upper-case letters fold by adding 32. 0xD7 is excluded, and anything else
  // below 0x100 stays as it is. Characters above use Qt's full case folding.
  if (c < 0x80) return (c >= 'A' && c <= 'Z') ? c + 32 : c;
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
  if (c < 0x100) return c;
  return QChar::toCaseFolded(c);
}

// Base letters of Latin-1's letters 0xC0 to 0xFF after case folding (two letters for æ, ß, þ).
struct Base {
  char first;
  char second;
};
constexpr std::array<Base, 64> kLatin1Base = {{
    {'a', 0}, {'a', 0}, {'a', 0}, {'a', 0}, {'a', 0}, {'a', 0}, {'a', 'e'}, {'c', 0},    // C0
    {'e', 0}, {'e', 0}, {'e', 0}, {'e', 0}, {'i', 0}, {'i', 0}, {'i', 0},   {'i', 0},    // C8
    {'d', 0}, {'n', 0}, {'o', 0}, {'o', 0}, {'o', 0}, {'o', 0}, {'o', 0},   {0, 0},      // D0 (D7 ×)
    {'o', 0}, {'u', 0}, {'u', 0}, {'u', 0}, {'u', 0}, {'y', 0}, {'t', 'h'}, {'s', 's'},  // D8
    {'a', 0}, {'a', 0}, {'a', 0}, {'a', 0}, {'a', 0}, {'a', 0}, {'a', 'e'}, {'c', 0},    // E0
    {'e', 0}, {'e', 0}, {'e', 0}, {'e', 0}, {'i', 0}, {'i', 0}, {'i', 0},   {'i', 0},    // E8
    {'d', 0}, {'n', 0}, {'o', 0}, {'o', 0}, {'o', 0}, {'o', 0}, {'o', 0},   {0, 0},      // F0 (F7 ÷)
    {'o', 0}, {'u', 0}, {'u', 0}, {'u', 0}, {'u', 0}, {'y', 0}, {'t', 'h'}, {'y', 0},    // F8
}};

// Walks a text as its sequence of primary (base letter) units.
class PrimaryReader {
 public:
  // length is in bytes; the reader never moves past end_.
  PrimaryReader(const char* text, int length) : p_(reinterpret_cast<const unsigned char*>(text)), end_(p_ + length) {}

  bool atEnd() const { return pending_ == 0 && p_ == end_; }
  bool sawNonAscii() const { return nonAscii_; }

  // Callers must check atEnd first. A letter whose base has two letters returns the first and
  // keeps the second in pending_ for the next call, so one character can line up against two in
  // the other text, as ß against "ss".
  char32_t next() {
    if (pending_ != 0) {
      const char32_t c = pending_;
      pending_ = 0;
      return c;
    }
    if (*p_ < 0x80) {
      const char32_t c = *p_++;
      return (c >= 'A' && c <= 'Z') ? c + 32 : c;
    }
    nonAscii_ = true;
    const char32_t c = foldCase(decodeUtf8(p_, end_));
    // Only folded Latin-1 characters go through the table. An entry without a base letter returns
    // the character itself, and every code point above 0xFF is its own primary unit.
    if (c >= 0xC0 && c <= 0xFF) {
      const Base base = kLatin1Base[c - 0xC0];
      if (base.first == 0) return c;
      if (base.second != 0) pending_ = char32_t(base.second);
      return char32_t(base.first);
    }
    return c;
  }

 private:
  const unsigned char* p_;
  const unsigned char* end_;
  char32_t pending_ = 0;
  bool nonAscii_ = false;
};

// Used only when the primary units tie. The first differing folded code point decides, so an
// unaccented letter sorts before an accented one with a higher code point. A text that is a prefix
// of the other comes first.
int compareSecondary(const char* a, int aLength, const char* b, int bLength) {
  auto pa = reinterpret_cast<const unsigned char*>(a);
  auto pb = reinterpret_cast<const unsigned char*>(b);
  const auto ea = pa + aLength;
  const auto eb = pb + bLength;
  while (pa != ea && pb != eb) {
    const char32_t ca = foldCase(decodeUtf8(pa, ea));
    const char32_t cb = foldCase(decodeUtf8(pb, eb));
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  if (pa == ea) return pb == eb ? 0 : -1;
  return 1;
}

// The first argument is SQLite's user-data pointer, registered as null and unused here.
int collate(void*, int aLength, const void* a, int bLength, const void* b) {
  return compareGerman(static_cast<const char*>(a), aLength, static_cast<const char*>(b), bLength);
}

void likeFunction(sqlite3_context* context, int, sqlite3_value** args) {
  if (sqlite3_value_type(args[0]) == SQLITE_NULL || sqlite3_value_type(args[1]) == SQLITE_NULL) {
    sqlite3_result_null(context);
    return;
  }
  const auto text =
      QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(args[0])), sqlite3_value_bytes(args[0]));
  const auto pattern =
      QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(args[1])), sqlite3_value_bytes(args[1]));
  sqlite3_result_int(context, matchWildcard(text, pattern) ? 1 : 0);
}

}  // namespace

// Example: for "Abc" against "abd", index 0 differs only in case and folds equal, index 1 matches,
// and at index 2 'c' < 'd' gives -1. For "ab" against "abc", i reaches the common length 2 and the
// shorter text gives -1.
int compareGerman(const char* a, int aLength, const char* b, int bLength) {
  // ASCII prefix: case-folded bytes decide, as fast as SQLite's NOCASE. The first non-ASCII
  // byte hands the rest to the full comparison; the prefixes are equal at every level.
  const auto* pa = reinterpret_cast<const unsigned char*>(a);
  const auto* pb = reinterpret_cast<const unsigned char*>(b);
  const int common = std::min(aLength, bLength);
  int i = 0;
  for (; i < common; ++i) {
    unsigned char ca = pa[i];
    unsigned char cb = pb[i];
    if ((ca | cb) & 0x80) break;
    if (ca == cb) continue;
    if (ca >= 'A' && ca <= 'Z') ca += 32;
    if (cb >= 'A' && cb <= 'Z') cb += 32;
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  if (i == common) return aLength == bLength ? 0 : (aLength < bLength ? -1 : 1);
  a += i;
  b += i;
  aLength -= i;
  bLength -= i;
  PrimaryReader ra(a, aLength);
  PrimaryReader rb(b, bLength);
  // After this loop, the text that still has units left is the greater one.
  while (!ra.atEnd() && !rb.atEnd()) {
    const char32_t ca = ra.next();
    const char32_t cb = rb.next();
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  if (!ra.atEnd()) return 1;
  if (!rb.atEnd()) return -1;
  if (!ra.sawNonAscii() && !rb.sawNonAscii()) return 0;
  // The readers have consumed the remainders, so compareSecondary reads them again from their
  // start.
  return compareSecondary(a, aLength, b, bLength);
}

int compareGerman(const QString& a, const QString& b) {
  // Converting to UTF-8 gives QString callers the same order that SQLite uses.
  const QByteArray ua = a.toUtf8();
  const QByteArray ub = b.toUtf8();
  return compareGerman(ua.constData(), int(ua.size()), ub.constData(), int(ub.size()));
}

bool matchWildcard(const QString& text, const QString& pattern) {
  using filterbuilder::LikeToken;
  // Both sides are case folded before matching, so a Char token compares folded characters.
  const QString t = text.toCaseFolded();
  const std::vector<LikeToken> p = filterbuilder::readLikePattern(pattern.toCaseFolded());
  const std::size_t none = p.size();
  qsizetype ti = 0;
  std::size_t pi = 0;
  std::size_t starP = none;
  qsizetype starT = 0;
  // Greedy match with one backtrack point: at an AnyRun, starP and starT remember where it began;
  // on a later mismatch the run absorbs one more text character and matching resumes after it. For
  // "abc" against "a*c": 'a' matches, then '*' sets starP 1 and starT 1. 'b' fails against 'c', so
  // starT becomes 2 and ti 2. 'c' then matches, and pi 3 equals the pattern size, giving true.
  while (ti < t.size()) {
    if (pi < p.size() &&
        (p[pi].kind == LikeToken::Kind::AnyOne || (p[pi].kind == LikeToken::Kind::Char && p[pi].character == t[ti]))) {
      ++ti;
      ++pi;
    } else if (pi < p.size() && p[pi].kind == LikeToken::Kind::AnyRun) {
      starP = pi++;
      starT = ti;
    } else if (starP != none) {
      pi = starP + 1;
      ti = ++starT;
    } else {
      return false;
    }
  }
  while (pi < p.size() && p[pi].kind == LikeToken::Kind::AnyRun) ++pi;
  return pi == p.size();
}

void registerGermanCollation(sqlite3* db) {
  // Both are registered for UTF-8 text with no user data. The function takes exactly two arguments
  // and is declared deterministic, its result depending only on them.
  sqlite3_create_collation(db, kGermanCollation, SQLITE_UTF8, nullptr, collate);
  sqlite3_create_function(db, kLikeFunction, 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, likeFunction, nullptr,
                          nullptr);
}

}  // namespace kalmora::tablestore
