/*
 * Lookup tables the parser consults for control words: which destinations to pass over, which
 * words stand for a single character, and which switch underlining on. Each lookup compares the
 * word byte for byte, case-sensitively, against a fixed list, one entry after another.
 */
#include "core/rtf/RtfWords.h"

#include <algorithm>
#include <array>

namespace kalmora::rtf {
namespace {

// Destinations whose content is not body text.
constexpr std::array<const char*, 42> kSkippedDestinations = {
    "stylesheet",   "info",      "pict",    "object",       "header",    "headerl",   "headerr",
    "headerf",      "footer",    "footerl", "footerr",      "footerf",   "footnote",  "annotation",
    "fldinst",      "revtbl",    "rsidtbl", "generator",    "xmlnstbl",  "themedata", "colorschememapping",
    "latentstyles", "datastore", "mmathPr", "nonesttables", "shp",       "shpinst",   "nonshppict",
    "private",      "txe",       "xe",      "tc",           "bkmkstart", "bkmkend",   "pntext",
    "pntxta",       "pntxtb",    "panose",  "falt",         "template",  "userprops", "docvar",
};

// Pairs a control word with the UTF-16 character it stands for.
struct NamedChar {
  const char* word;
  char16_t ch;
};
constexpr std::array<NamedChar, 15> kNamedChars = {{
    {"emdash", 0x2014},
    {"endash", 0x2013},
    {"emspace", 0x2003},
    {"enspace", 0x2002},
    {"qmspace", 0x2005},
    {"bullet", 0x2022},
    {"lquote", 0x2018},
    {"rquote", 0x2019},
    {"ldblquote", 0x201C},
    {"rdblquote", 0x201D},
    {"zwj", 0x200D},
    {"zwnj", 0x200C},
    {"zwbo", 0x200B},
    {"ltrmark", 0x200E},
    {"rtlmark", 0x200F},
}};

}  // namespace

// Only whole, exact names match: "Info" or "pictx" are not skipped.
bool isSkippedDestination(QByteArrayView word) {
  return std::any_of(kSkippedDestinations.begin(), kSkippedDestinations.end(),
                     [&](const char* name) { return word == name; });
}

// A result of 0 means the word is not in the table.
char16_t namedCharacter(QByteArrayView word) {
  for (const NamedChar& named : kNamedChars) {
    if (word == named.word) return named.ch;
  }
  return 0;
}

// A prefix test, so every word beginning with "ul" counts, known or not: "ul", "uld", "ulwave" do,
// while exactly "ulnone" and "ulc" do not.
bool isUnderlineWord(QByteArrayView word) { return word.startsWith("ul") && word != "ulnone" && word != "ulc"; }

}  // namespace kalmora::rtf
