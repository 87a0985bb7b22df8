/*
 * Finds records that share an e-mail value. The first statement writes each value occurring more
 * than once into a scratch table, and the second selects the group's records whose value is in it.
 * The query object is reused, closed and emptied before each statement.
 */
#include "core/recipients/DuplicateFinder.h"

#include <QDir>

#include "core/platform/Helpers.h"
#include "core/platform/errors.h"
#include "core/tablestore/Sqlite.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora::recipients {

DuplicateFinder::DuplicateFinder(tablestore::Table& group, QString tempDir)
    : group_(group), tempDir_(std::move(tempDir)) {}

QString DuplicateFinder::tablePath(const tablestore::Table& group) {
  QString folder = group.folder();
  if (!folder.endsWith(u'/')) folder += u'/';
  return folder + group.tableName();
}

namespace {

// Removes the scratch table with its companion files when the search ends, however it ends.
// A name inside the statements' double quotes.
QString quoted(QString name) { return name.replace(u'"', u"\"\""_s); }

// Its destructor deletes the scratch table when search returns or throws, also after the second
// statement has been opened.
struct ScratchFile {
  QString path;
  ~ScratchFile() { tablestore::detail::removeTableFile(path); }
};

}  // namespace

bool DuplicateFinder::search(const QString& field, const std::function<void(int)>& progress) {
  if (progress) progress(0);
  const QString table = tablePath(group_);
  scratch_ = makeTempFileName(tempDir_, u"KR$"_s);
  const ScratchFile scratch{scratch_};
  query_.onProgress = progress;
  query_.close();
  query_.setSql({});

  // E.g. the values a, a, b give one scratch row, a with Dup 2.
  query_.setSql(
      u"SELECT \"%1\" AS Concat, COUNT(\"%1\") AS Dup INTO \"%2\" FROM \"%3\"\nGROUP BY Concat HAVING Dup >1"_s.arg(
          quoted(field), quoted(scratch_), quoted(table)));
  try {
    if (!query_.prepared()) query_.prepare();
    query_.open();
  } catch (const Error&) {
    query_.close();
    return false;
  }
  query_.close();
  query_.setSql({});

  query_.setSql(u"SELECT * FROM \"%1\"\nWHERE \"%2\" IN (SELECT Concat FROM \"%3\")\nORDER BY \"%2\""_s.arg(
      quoted(table), quoted(field), quoted(scratch_)));
  if (!query_.prepared()) query_.prepare();
  query_.open();
  return true;
}

void DuplicateFinder::close() {
  query_.close();
  query_.unprepare();
  if (group_.active()) group_.refresh();
}

}  // namespace kalmora::recipients
