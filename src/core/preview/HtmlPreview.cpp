/*
 * Converts the editor body to HTML, merges it with the current record in HTML form and writes the
 * merged lines as the program folder's preview page.
 */
#include "core/preview/HtmlPreview.h"

#include <QDir>
#include <QScopeGuard>
#include <QStringList>

#include "core/merge/MergeEngine.h"
#include "core/platform/TextFile.h"
#include "core/preview/CurrentRecord.h"
#include "core/rtf2html/RtfHtml.h"
#include "core/tablestore/Table.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora {

QString writeHtmlPreview(const QTextDocument& body, tablestore::Table& table, MergeEngine& engine,
                         const QString& programDir) {
  // One flag is shared by every call; the scope guard clears it however the function leaves, so a
  // failed conversion does not block later previews.
  static bool converting = false;
  if (converting) return {};
  converting = true;
  const auto done = qScopeGuard([] { converting = false; });

  RtfHtml converter;
  RtfHtml::configureForProgram(converter);
  const QString html = converter.richEditToHtml(body);
  QStringList lines;
  engine.mergeMail(lines, html, *currentRecord(table), TextForm::Html);
  const QString path = QDir(programDir).filePath(u"preview.htm"_s);
  textfile::writeLines(path, lines);
  return path;
}

}  // namespace kalmora
