#pragma once

#include <QIODevice>
#include <QList>
#include <memory>
#include <optional>

#include "core/importers/RowSource.h"
#include "core/importers/TextDecoding.h"

namespace kalmora::importers {

// How a text file with columns at fixed positions is read.
struct FixedWidthOptions {
  Encoding encoding = Encoding::Utf8;
  QList<int> boundaries;  // character offsets where a new column starts, ascending, > 0
  bool firstRowHasNames = true;
  int rowsToSkip = 0;  // lines before the names or the first row, not read at all

  bool operator==(const FixedWidthOptions&) const = default;
};

// The column boundaries of the first lines of a file: a column of characters that is blank
// (or past the end) in every line separates two columns, a run of such blank columns counts
// as one boundary, placed where the next column's text begins. Empty lines say nothing.
QList<int> guessFixedWidthBoundaries(const QStringList& firstLines);

// Text with columns at fixed character positions, one row per line (CR LF, LF or a bare CR);
// empty lines are skipped. A line is cut at the boundaries (offsets that are not ascending or
// not above 0 are ignored), each cell trimmed; text after the last boundary is the last
// column's, a line that ends early has empty cells. The source row is the line.
class FixedWidthReader final : public RowSource {
 public:
  FixedWidthReader(const QString& path, const FixedWidthOptions& options);
  // Reads from a device the reader takes over; `name` stands for the file in error messages.
  FixedWidthReader(std::unique_ptr<QIODevice> device, const QString& name, const FixedWidthOptions& options);
  ~FixedWidthReader() override;

  QStringList columnNames() const override { return columnNames_; }
  bool next(QStringList& row) override;
  qint64 sourceRow() const override { return sourceRow_; }

 private:
  void start(const QString& name);
  // The next line that is not empty; false at the end of the file.
  bool readLine(QString& line);
  QStringList split(const QString& line) const;

  std::unique_ptr<QIODevice> device_;
  FixedWidthOptions options_;
  std::unique_ptr<CharReader> chars_;
  QStringList columnNames_;
  struct FirstRow {
    QStringList cells;
    qint64 line;
  };
  std::optional<FirstRow> firstRow_;  // the first row when it holds no names, for the first next()
  qint64 lineNumber_ = 0;
  qint64 sourceRow_ = 0;
};

}  // namespace kalmora::importers
