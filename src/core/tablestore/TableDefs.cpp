/*
 * Gives field types their display names and turns a table's folder and name into its file path.
 * ".dat" is added unless a file with another extension already stands for the table.
 * splitTableName separates a folder from a name given as one path. The functions share no state.
 */
#include "core/tablestore/TableDefs.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::Literals::StringLiterals;

namespace kalmora::tablestore {

QString fieldTypeName(FieldType type) {
  switch (type) {
    case FieldType::Boolean:
      return u"Boolean"_s;
    case FieldType::AutoInc:
      return u"AutoInc"_s;
    case FieldType::Integer:
      return u"Integer"_s;
    case FieldType::String:
      return u"String"_s;
    case FieldType::Memo:
      return u"Memo"_s;
  }
  return {};
}

QString tableFilePath(const QString& folder, const QString& name) {
  const QString exact = folder.isEmpty() ? name : QDir(folder).filePath(name);
  if (name.endsWith(u".dat"_s, Qt::CaseInsensitive)) return exact;
  const QString withExtension = exact + u".dat"_s;
  // With folder "data", "scratch.tmp" gives "data/scratch.tmp" when that file exists and
  // "data/scratch.tmp.dat" does not. "Kunden" gives "data/Kunden.dat".
  if (!QFileInfo(name).suffix().isEmpty() && QFileInfo(exact).isFile() && !QFileInfo::exists(withExtension)) {
    return exact;
  }
  return withExtension;
}

void splitTableName(const QString& path, QString& folder, QString& name) {
  // Only '/' counts as a separator. Without one, the folder argument is left untouched.
  if (!path.contains(u'/')) {
    name = path;
    return;
  }
  const QFileInfo info(path);
  folder = info.path();
  name = info.fileName();
}

}  // namespace kalmora::tablestore
