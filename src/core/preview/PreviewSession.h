#pragma once

#include <QByteArray>
#include <QString>

class QTextDocument;

namespace kalmora {

class MergeEngine;

namespace tablestore {
class Table;
}

// The preview window's walk through the recipients of the group's current view, without the
// window: the body's rich-text source is saved to "kr815.tmp" in the program folder when the
// walk starts, and for every recipient shown it is merged as it stands in the source (a field
// whose characters the editor split with formatting stays unmerged) and written to
// "kr816.tmp", from which the window shows it. The table's cursor moves with the walk and stays
// on the last recipient shown.
class PreviewSession {
 public:
  PreviewSession(tablestore::Table& table, MergeEngine& engine, QString programDir);

  // The first recipient: the count of the view, position 1, the body saved. Raises FileError
  // when the folder cannot be written.
  void start(const QTextDocument& body, const QString& subject);

  // Each does nothing and answers false at its bound.
  bool first();
  bool prior();
  bool next();
  bool last();

  int position() const { return position_; }
  int count() const { return count_; }
  QString statusText() const;  // "2 von 17"

  struct Page {
    QString subject;
    QByteArray rtf;  // the merged body as written to "kr816.tmp"
  };
  // The recipient the table stands on, merged.
  Page render();

  // "Schließen": both temporary files are deleted.
  void finish();

  QString sourcePath() const;  // "kr815.tmp"
  QString mergedPath() const;  // "kr816.tmp"

 private:
  tablestore::Table& table_;
  MergeEngine& engine_;
  QString programDir_;
  QString subject_;
  int count_ = 0;
  int position_ = 1;
};

}  // namespace kalmora
