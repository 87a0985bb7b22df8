/*
 * Cuts lines of text at fixed character offsets into trimmed cells. Both constructors hand over to
 * start, which drops boundaries out of order, skips rowsToSkip lines and reads the first line
 * either as names or as a first row held back for next. readLine skips blank lines and records the
 * line where each line starts, which next reports as the source row. split does the cutting, and
 * guessFixedWidthBoundaries proposes boundaries from sample lines.
 */
#include "core/importers/FixedWidthReader.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace kalmora::importers {

QList<int> guessFixedWidthBoundaries(const QStringList& firstLines) {
  qsizetype width = 0;
  for (const QString& line : firstLines) width = std::max(width, line.size());
  QList<bool> blank(width, true);
  for (const QString& line : firstLines) {
    for (qsizetype i = 0; i < line.size(); ++i) {
      // A position stays blank only if every line has white space there or ends before it.
      if (!line[i].isSpace()) blank[i] = false;
    }
  }
  QList<int> boundaries;
  bool textSeen = false;
  for (qsizetype i = 0; i < width; ++i) {
    // A boundary goes where text resumes after a blank column, once text has been seen: "ab  cd"
    // and "x   yz" leave columns 2 and 3 blank, giving one boundary at 4.
    if (!blank[i] && textSeen && blank[i - 1]) boundaries.append(static_cast<int>(i));
    textSeen = textSeen || !blank[i];
  }
  return boundaries;
}

FixedWidthReader::FixedWidthReader(const QString& path, const FixedWidthOptions& options)
    : device_(openFile(path)), options_(options) {
  start(path);
}

FixedWidthReader::FixedWidthReader(std::unique_ptr<QIODevice> device, const QString& name,
                                   const FixedWidthOptions& options)
    : device_(std::move(device)), options_(options) {
  start(name);
}

FixedWidthReader::~FixedWidthReader() = default;

void FixedWidthReader::start(const QString& name) {
  QList<int> boundaries;
  for (const int boundary : options_.boundaries) {
    // A boundary is kept only if it lies above the last kept one (or above 0): [5, 3, 10, 0]
    // becomes [5, 10].
    if (boundary > (boundaries.isEmpty() ? 0 : boundaries.back())) boundaries.append(boundary);
  }
  options_.boundaries = boundaries;
  chars_ = std::make_unique<CharReader>(*device_, name, options_.encoding);
  QString line;
  // Skipping stops early when the file runs out.
  for (int skipped = 0; skipped < options_.rowsToSkip && readLine(line); ++skipped) {
  }
  // With no line at all, columnNames_ stays empty, and next then reports no rows.
  if (!readLine(line)) return;
  QStringList cells = split(line);
  columnNames_ = options_.firstRowHasNames ? uniqueColumnNames(cells) : generatedColumnNames(cells.size());
  // The line number is kept so that the first data row reports its own line.
  if (!options_.firstRowHasNames) firstRow_ = FirstRow{std::move(cells), lineNumber_};
}

bool FixedWidthReader::next(QStringList& row) {
  if (firstRow_) {
    row = std::move(firstRow_->cells);
    sourceRow_ = firstRow_->line;
    firstRow_.reset();
    return true;
  }
  QString line;
  if (columnNames_.isEmpty() || !readLine(line)) return false;
  row = split(line);
  sourceRow_ = lineNumber_;
  return true;
}

bool FixedWidthReader::readLine(QString& line) {
  for (;;) {
    line.clear();
    char16_t ch = 0;
    bool have = chars_->next(ch);
    if (!have) return false;
    // Taken at the line's first character, before the rest of the line is read.
    lineNumber_ = chars_->line();
    while (have && ch != u'\r' && ch != u'\n') {
      line.append(QChar(ch));
      have = chars_->next(ch);
    }
    // CR LF counts as a single line end.
    if (have && ch == u'\r' && chars_->peek(ch) && ch == u'\n') chars_->next(ch);
    // Lines of only white space count as empty and are skipped.
    if (!line.trimmed().isEmpty()) return true;
    if (!have) return false;
  }
}

QStringList FixedWidthReader::split(const QString& line) const {
  QStringList cells;
  cells.reserve(options_.boundaries.size() + 1);
  qsizetype start = 0;
  for (const int boundary : options_.boundaries) {
    // mid clamps to the line's length: with boundaries [5, 10], "abc" gives "abc", "" and "".
    cells.append(QStringView(line).mid(start, boundary - start).trimmed().toString());
    start = boundary;
  }
  cells.append(QStringView(line).mid(start).trimmed().toString());
  return cells;
}

}  // namespace kalmora::importers
