#pragma once

#include <QStringList>
#include <vector>

#include "TestFiles.h"
#include "core/importers/RowSource.h"

namespace kalmora::importers::test {

// A sample of tests/data/import (see the MANIFEST there for where each file comes from).
inline QString sample(const QString& relativePath) {
  return kalmora::test::testData(QStringLiteral("import/") + relativePath);
}

// Every row of a source.
inline std::vector<QStringList> readAll(RowSource& source) {
  std::vector<QStringList> rows;
  QStringList row;
  while (source.next(row)) rows.push_back(row);
  return rows;
}

// Every row of a source with the source row of each.
struct RowsRead {
  std::vector<QStringList> rows;
  std::vector<qint64> sourceRows;
};
inline RowsRead readAllWithSourceRows(RowSource& source) {
  RowsRead read;
  QStringList row;
  while (source.next(row)) {
    read.rows.push_back(row);
    read.sourceRows.push_back(source.sourceRow());
  }
  return read;
}

// The cell of a row in the named column; "<no column NAME>" when the source has no such column.
inline QString cell(const RowSource& source, const QStringList& row, const QString& column) {
  const qsizetype index = source.columnNames().indexOf(column);
  if (index < 0) return QStringLiteral("<no column %1>").arg(column);
  return index < row.size() ? row[index] : QString();
}

// The text of the error a call throws, empty when it throws none.
template <typename Call>
QString errorText(Call&& call) {
  try {
    call();
  } catch (const kalmora::Error& error) {
    return error.message();
  }
  return {};
}

}  // namespace kalmora::importers::test
