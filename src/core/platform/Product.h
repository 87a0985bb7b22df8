#pragma once

#include <QStringView>

namespace kalmora {

// Deployment values of the product: its name, version, maker and web site.
constexpr QStringView kProductName = u"Kalmora";
constexpr QStringView kProductVersion = u"2.7";
constexpr QStringView kMakerName = u"morvane:it";
constexpr QStringView kWebSite = u"https://www.kalmora.de";
constexpr QStringView kSupportMail = u"support@kalmora.de";

}  // namespace kalmora
