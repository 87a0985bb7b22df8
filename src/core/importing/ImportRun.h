#pragma once

#include <QList>
#include <functional>

#include "core/importers/RowSource.h"
#include "core/importing/FieldAssignment.h"
#include "core/platform/ports.h"
#include "core/tablestore/Table.h"

namespace kalmora::importing {

enum class ImportMode {
  Append,        // every row becomes a new record
  UpdateByName,  // a row whose "Name" equals a record's exactly updates that record; the rest are appended
};

struct ImportResult {
  qint64 imported = 0;     // records written (appended or updated)
  qint64 errors = 0;       // rows that were not stored, and a file that could not be read on
  bool aborted = false;    // ended by "No" to the error question or by an unreadable file
  bool cancelled = false;  // ended by cancelRequested
};

// Copies the rows of a source into a group: one record per row, each assigned field receiving
// the converted value of its column (ValueConversion.h), unassigned fields empty. A row that
// cannot be converted or written is not stored and raises the error question, which is asked
// until it is answered "Ja, alle"; "Nein" ends the import. A file that cannot be read on ends it
// with an error message. What was written before stays in every case. The record hooks are the
// caller's to pause.
class ImportRun {
 public:
  ImportRun(tablestore::Table& group, Prompter& prompter);

  QList<FieldAssignment> assignments;
  ImportMode mode = ImportMode::Append;
  std::function<void(qint64 rowsRead)> onProgress;  // at most every 50 ms
  std::function<bool()> cancelRequested;            // polled between rows

  // Throws FormatError before reading a row when an assignment names a field the group does
  // not have or a column the source does not have.
  ImportResult run(importers::RowSource& source);

 private:
  tablestore::Table& group_;
  Prompter& prompter_;
};

}  // namespace kalmora::importing
