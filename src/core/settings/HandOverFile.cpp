/*
 * Reads the hand-over file through IniFile: section Main gives the description under Des and the
 * database path under DB, nothing when no file exists.
 */
#include "core/settings/HandOverFile.h"

#include <QFileInfo>

#include "core/platform/IniFile.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora {

std::optional<HandOver> HandOver::read(const QString& path) {
  if (!QFileInfo(path).isFile()) return std::nullopt;
  const IniFile ini = IniFile::load(path);
  return HandOver{ini.readString(u"Main", u"Des", u"Unbekannt"_s), ini.readString(u"Main", u"DB", QString())};
}

}  // namespace kalmora
