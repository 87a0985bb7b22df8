/*
 * Looks up the HTML entity name for a character code from 160 to 255 in a 96-entry table whose
 * index is the code minus 160. Codes outside that range give an empty view.
 */
#include "core/rtf2html/HtmlEntities.h"

#include <array>

namespace kalmora {
namespace {

// clang-format off
constexpr std::array<QStringView, 96> kNames = {
    u"&nbsp;",   u"&iexcl;",  u"&cent;",   u"&pound;",  u"&curren;", u"&yen;",    u"&brvbar;", u"&sect;",
    u"&die;",    u"&copy;",   u"&ordf;",   u"&laquo;",  u"&not;",    u"&shy;",    u"&reg;",    u"&macr;",
    u"&deg;",    u"&plusmn;", u"&sup2;",   u"&sup3;",   u"&acute;",  u"&micro;",  u"&para;",   u"&middot;",
    u"&cedil;",  u"&sup1;",   u"&ordm;",   u"&raquo;",  u"&frac14;", u"&frac12;", u"&frac34;", u"&iquest;",
    u"&Agrave;", u"&Aacute;", u"&Acirc;",  u"&Atilde;", u"&Auml;",   u"&Aring;",  u"&AElig;",  u"&Ccedil;",
    u"&Egrave;", u"&Eacute;", u"&Ecirc;",  u"&Euml;",   u"&Igrave;", u"&Iacute;", u"&Icirc;",  u"&Iuml;",
    u"&ETH;",    u"&Ntilde;", u"&Ograve;", u"&Oacute;", u"&Ocirc;",  u"&Otilde;", u"&Ouml;",   u"&times;",
    u"&Oslash;", u"&Ugrave;", u"&Uacute;", u"&Ucirc;",  u"&Uuml;",   u"&Yacute;", u"&THORN;",  u"&szlig;",
    u"&agrave;", u"&aacute;", u"&acirc;",  u"&atilde;", u"&auml;",   u"&aring;",  u"&aelig;",  u"&ccedil;",
    u"&egrave;", u"&eacute;", u"&ecirc;",  u"&euml;",   u"&igrave;", u"&iacute;", u"&icirc;",  u"&iuml;",
    u"&eth;",    u"&ntilde;", u"&ograve;", u"&oacute;", u"&ocirc;",  u"&otilde;", u"&ouml;",   u"&divide;",
    u"&oslash;", u"&ugrave;", u"&uacute;", u"&ucirc;",  u"&uuml;",   u"&yacute;", u"&thorn;",  u"&yuml;",
};
// clang-format on

}  // namespace

QStringView latin1EntityName(int code) {
  // Anything outside 160..255 returns an empty view rather than reading past the table. 255 maps
  // to index 95, the last entry.
  if (code < 160 || code > 255) return {};
  // For example, code 196 gives index 36, which is "&Auml;". Code 160 gives index 0, which is
  // "&nbsp;".
  return kNames[code - 160];
}

}  // namespace kalmora
