/*
 * Checks an address's syntax by fixed rules; the first rule that fails gives the code and, for
 * codes 5 and 10, the position of the offending character. validateEmailAddress turns that into
 * its output parameters, and emailErrorText maps a code to its German text by index.
 */
#include "core/recipients/EmailAddress.h"

#include <array>

using namespace Qt::Literals::StringLiterals;

namespace kalmora {
namespace {

constexpr int kMaxLocalLength = 64;
constexpr int kMaxDomainLength = 256;

// Only ASCII letters, digits and $%'+-./@_ pass; any other character, an umlaut or a space
// included, fails with code 5.
bool isAddressChar(QChar ch) {
  const char16_t c = ch.unicode();
  if ((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9')) return true;
  return QStringView(u"$%'+-./@_").contains(ch);
}

struct Failure {
  int code;
  int position = 0;  // 0: not set
};

// The rules in their order; the first that fails decides. Positions are 1-based.
std::optional<Failure> check(QStringView address) {
  if (address.isEmpty()) return Failure{2};
  const qsizetype at = address.indexOf(u'@');
  // Only the first @ splits the address; a second one lands in the domain and yields code 10
  // there.
  if (at < 0) return Failure{1};
  for (qsizetype i = 0; i < address.size(); ++i) {
    if (!isAddressChar(address[i])) return Failure{5, int(i + 1)};
  }
  const QStringView local = address.first(at);
  const QStringView domain = address.sliced(at + 1);
  const int localLength = int(local.size());
  const int domainLength = int(domain.size());
  if (local.isEmpty()) return Failure{6};
  if (domain.isEmpty()) return Failure{7};
  // The domain length is tested before the local part's, so an address too long in both reports
  // code 4.
  if (domainLength > kMaxDomainLength) return Failure{4};
  if (localLength > kMaxLocalLength) return Failure{3};
  if (local.startsWith(u'.')) return Failure{5, 1};
  if (local.endsWith(u'.')) return Failure{5, localLength};
  if (const qsizetype pair = local.indexOf(u".."); pair >= 0) return Failure{5, int(pair + 1)};
  // Positions in the domain: domain index i is address position localLength + 2 + i.
  const auto position = [&](qsizetype i) { return int(localLength + 2 + i); };
  if (domain.startsWith(u'.')) return Failure{5, position(0)};
  if (domain.endsWith(u'.')) return Failure{5, position(domainLength - 1)};

  int dots = 0;
  qsizetype labelStart = 0;
  for (qsizetype i = 0; i < domain.size(); ++i) {
    const QChar ch = domain[i];
    if (ch == u'@') return Failure{10, position(i)};
    if (ch != u'.') continue;
    // E.g. in "ab@x..de" the domain index 1 is address position 2 + 2 + 1 = 5, the first of the
    // two dots.
    if (i + 1 < domain.size() && domain[i + 1] == u'.') return Failure{5, position(i)};
    ++dots;
    // Only labels that a dot ends are tested for hyphens.
    const QStringView label = domain.sliced(labelStart, i - labelStart);
    if (label.startsWith(u'-')) return Failure{5, position(labelStart)};
    if (label.endsWith(u'-')) return Failure{5, position(i - 1)};
    labelStart = i + 1;
  }
  if (dots == 0) return Failure{8};
  if (domain.size() - labelStart < 2) return Failure{9};
  return std::nullopt;
}

}  // namespace

bool validateEmailAddress(const QString& address, int& errorCode, int& errorPosition) {
  try {
    const auto failure = check(address);
    if (!failure) return true;
    errorCode = failure->code;
    // An error position is written only when the rule sets one; otherwise the caller's variable
    // keeps its value.
    if (failure->position > 0) errorPosition = failure->position;
    return false;
  } catch (...) {
    errorCode = -1;
    return false;
  }
}

QString emailErrorText(int errorCode) {
  static const std::array<QString, 11> kTexts = {
      u"Unbekannter Fehler aufgetreten!"_s,
      u"Fehlendes @ Zeichen!"_s,
      u"Adresse zu kurz"_s,
      u"Empfängername zu lang!"_s,
      u"Domain-Name zu lang!"_s,
      u"Unerlaubtes Zeichen enthalten!"_s,
      u"Empfängername fehlt!"_s,
      u"Domain-Name fehlt!"_s,
      u"Fehlende Domain-Kennung (.de, .com, .net etc)!"_s,
      u"Ungültige Domain!"_s,
      u"Zu viele @ Zeichen!"_s,
  };
  if (errorCode < 0 || errorCode >= int(kTexts.size())) return u"Invalid error code!"_s;
  return kTexts[errorCode];
}

}  // namespace kalmora
