/*
 * Walks the table's current view for the preview. start saves the body as RTF and puts the table
 * on its first record. The navigation methods move table and position together, and render merges
 * the saved source with the current record into the merged file. position_ is counted apart from
 * the table, so between start and finish the table must be moved only through these methods.
 */
#include "core/preview/PreviewSession.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include "core/merge/MergeEngine.h"
#include "core/platform/TextFile.h"
#include "core/preview/CurrentRecord.h"
#include "core/rtf/RtfWriter.h"
#include "core/tablestore/Table.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora {

PreviewSession::PreviewSession(tablestore::Table& table, MergeEngine& engine, QString programDir)
    : table_(table), engine_(engine), programDir_(std::move(programDir)) {}

QString PreviewSession::sourcePath() const { return QDir(programDir_).filePath(u"kr815.tmp"_s); }

QString PreviewSession::mergedPath() const { return QDir(programDir_).filePath(u"kr816.tmp"_s); }

void PreviewSession::start(const QTextDocument& body, const QString& subject) {
  subject_ = subject;
  // With an empty view count_ is 0, so next and last refuse at once and the status reads "1 von
  // 0".
  count_ = table_.recordCount();
  position_ = 1;
  table_.first();
  textfile::writeAtomically(sourcePath(), RtfWriter::write(body));
}

bool PreviewSession::first() {
  if (position_ <= 1) return false;
  table_.first();
  position_ = 1;
  return true;
}

bool PreviewSession::prior() {
  if (position_ <= 1) return false;
  table_.prior();
  --position_;
  return true;
}

bool PreviewSession::next() {
  if (position_ >= count_) return false;
  table_.next();
  ++position_;
  return true;
}

bool PreviewSession::last() {
  if (position_ >= count_) return false;
  table_.last();
  position_ = count_;
  return true;
}

QString PreviewSession::statusText() const { return u"%1 von %2"_s.arg(position_).arg(count_); }

PreviewSession::Page PreviewSession::render() {
  const std::unique_ptr<RecordSource> record = currentRecord(table_);
  Page page;
  engine_.mergeSubject(page.subject, subject_, *record);
  // The source is read again for every recipient, as it was saved when the walk started.
  QStringList lines;
  engine_.mergeMail(lines, textfile::decode(textfile::readBytes(sourcePath())), *record, TextForm::Rtf);
  page.rtf = textfile::encode(textfile::joinLines(lines));
  textfile::writeAtomically(mergedPath(), page.rtf);
  return page;
}

void PreviewSession::finish() {
  // QFile::remove answers false for a file already gone and the result is not checked, so finish
  // may run more than once.
  QFile::remove(sourcePath());
  QFile::remove(mergedPath());
}

}  // namespace kalmora
