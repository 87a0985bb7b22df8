#pragma once

// The search of the duplicate finder, without its dialog: two statements of the
// engine's SQL dialect over the group file and a scratch table "KR$…" in the temporary folder.

#include <QString>
#include <functional>

#include "core/tablestore/Query.h"
#include "core/tablestore/Table.h"

namespace kalmora::recipients {

class DuplicateFinder {
 public:
  // `group` is the open group table; `tempDir` the folder for the scratch table.
  DuplicateFinder(tablestore::Table& group, QString tempDir);

  // The group's folder with a trailing separator and the table's name as it was opened.
  static QString tablePath(const tablestore::Table& group);

  // Runs both statements with the e-mail field `field`. False when the first statement was
  // refused (the search then ends silently); otherwise result() holds every record whose address
  // occurs more than once, ordered by address (it may be empty). The scratch file is deleted in
  // every case, also when the second statement fails (whose error then passes on).
  bool search(const QString& field, const std::function<void(int)>& progress = {});

  tablestore::Query& query() { return query_; }
  tablestore::Table& result() { return query_.result(); }
  // The scratch table of the last search (deleted by then).
  QString lastScratchFile() const { return scratch_; }

  // Closes the query and releases its statement, and refreshes the group (the dialog's close).
  void close();

 private:
  tablestore::Table& group_;
  QString tempDir_;
  tablestore::Query query_;
  QString scratch_;
};

}  // namespace kalmora::recipients
