#pragma once

#include <QString>
#include <QStringList>

#include "core/platform/errors.h"

namespace kalmora::importers {

// What every reader of a foreign file offers the import: the column names first, then the rows
// one at a time. A reader holds at most one row (plus fixed-size buffers) however long the file.
class RowSource {
 public:
  virtual ~RowSource() = default;

  // The names of the columns, unique and never empty: from the file's header row or, without
  // one, generated as "Spalte 1", "Spalte 2", … A row may be shorter (the missing cells are
  // empty) but never longer than this list.
  virtual QStringList columnNames() const = 0;

  // Reads the next row into `row`; false at the end of the data. Throws FormatError (or
  // FileError) naming the file and the row when the file cannot be read on.
  virtual bool next(QStringList& row) = 0;

  // The 1-based line of the file where the row last returned by next() begins (a record's
  // first line, a card's BEGIN, a record element's start tag, a table row's first cell), for
  // the wizard's error question.
  virtual qint64 sourceRow() const = 0;
};

// "Spalte 1" … "Spalte count".
QStringList generatedColumnNames(qsizetype count);

// Header cells made fit for column names: blanks trimmed, an empty name becomes "Spalte N"
// (N its 1-based position), a name met before gets " (2)", " (3)", … appended.
QStringList uniqueColumnNames(const QStringList& headerCells);

// The error of a file that cannot be read on at a row: 'Fehler in der Datei "NAME", Zeile ROW: WHAT'.
FormatError rowError(const QString& fileName, qint64 row, const QString& what);

}  // namespace kalmora::importers
