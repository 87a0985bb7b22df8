/*
 * Helpers shared by the row readers for building column names and for errors that point at a row
 * of the file.
 */
#include "core/importers/RowSource.h"

#include <QSet>

using namespace Qt::Literals::StringLiterals;

namespace kalmora::importers {

QStringList generatedColumnNames(qsizetype count) {
  QStringList names;
  names.reserve(count);
  for (qsizetype i = 1; i <= count; ++i) names.append(u"Spalte %1"_s.arg(i));
  return names;
}

QStringList uniqueColumnNames(const QStringList& headerCells) {
  QStringList names;
  QSet<QString> seen;  // lower case: the wizard matches field names ignoring case
  for (qsizetype i = 0; i < headerCells.size(); ++i) {
    QString base = headerCells[i].trimmed();
    if (base.isEmpty()) base = u"Spalte %1"_s.arg(i + 1);
    QString name = base;
    // Cells "Name", "name" and "" give "Name", "name (2)" and "Spalte 3".
    for (int n = 2; seen.contains(name.toLower()); ++n) name = u"%1 (%2)"_s.arg(base).arg(n);
    seen.insert(name.toLower());
    names.append(name);
  }
  return names;
}

FormatError rowError(const QString& fileName, qint64 row, const QString& what) {
  return FormatError(u"Fehler in der Datei \"%1\", Zeile %2: %3"_s.arg(fileName).arg(row).arg(what));
}

}  // namespace kalmora::importers
