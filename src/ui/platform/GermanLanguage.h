#pragma once

namespace kalmora {

// The program speaks German: Qt's own dialogs, buttons and context menus come from Qt's German
// translations (the Debian package qt6-translations-l10n, found in Qt's translations folder), and
// the default locale is German for the program's own formatting of numbers, sizes and dates.
// The merge fields' date and time keep the desktop's regional formats. Returns false, after a
// warning on the error output, when Qt's German translations are not installed; the program
// then runs with Qt's English texts.
bool useGermanLanguage();

}  // namespace kalmora
