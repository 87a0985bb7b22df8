/*
 * Converts the program's pipe-separated filter pairs into Qt's list separated by double
 * semicolons, walking the parts two at a time as description and pattern.
 */
#include "ui/platform/FileFilter.h"

#include <QStringList>

using namespace Qt::Literals::StringLiterals;

namespace kalmora {

QString toQtFileFilter(const QString& programFilter) {
  const QStringList parts = programFilter.split(u'|');
  QStringList filters;
  for (qsizetype i = 0; i < parts.size(); i += 2) {
    const QString description = parts[i].trimmed();
    // The program separates several patterns with ";", Qt with blanks.
    const QString pattern = i + 1 < parts.size() ? parts[i + 1].trimmed().replace(u';', u' ') : QString();
    if (description.isEmpty() && pattern.isEmpty()) continue;
    // Example: "Texte|*.txt;*.rtf" gives "Texte (*.txt *.rtf)". A description that already
    // contains its pattern in parentheses, or one without a pattern, is used as it stands.
    if (pattern.isEmpty() || description.contains(u'(' + pattern + u')'))
      filters.append(description);
    else if (description.isEmpty())
      filters.append(pattern + u" ("_s + pattern + u')');
    else
      filters.append(description + u" ("_s + pattern + u')');
  }
  return filters.join(u";;"_s);
}

}  // namespace kalmora
