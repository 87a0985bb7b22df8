#include "ui/platform/GermanLanguage.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <cstdio>

using namespace Qt::Literals::StringLiterals;

namespace kalmora {

bool useGermanLanguage() {
  const QLocale german(QLocale::German, QLocale::Germany);
  QLocale::setDefault(german);
  // Installed once, even when a test calls this for every window it builds.
  static QTranslator* installed = nullptr;
  if (installed) return true;
  auto* translator = new QTranslator(QCoreApplication::instance());
  const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  // "qt_de" is Qt's catalogue of catalogues: it loads qtbase_de and the others beside it.
  if (!translator->load(german, u"qt"_s, u"_"_s, folder) || !QCoreApplication::installTranslator(translator)) {
    std::fprintf(stderr, "Kalmora: Qts deutsche Übersetzungen fehlen in %s (Paket qt6-translations-l10n)\n",
                 qPrintable(folder));
    delete translator;
    return false;
  }
  installed = translator;
  return true;
}

}  // namespace kalmora
