#pragma once

#include <QIODevice>
#include <QList>
#include <memory>
#include <optional>

#include "core/importers/RowSource.h"
#include "core/importers/TextDecoding.h"

namespace kalmora::importers {

class HtmlTableScanner;

// One table of an HTML file as the wizard lists it.
struct HtmlTable {
  int index = 0;          // 0-based among the file's tables that are not inside another table
  qint64 line = 0;        // the line of its first row
  qint64 rows = 0;        // rows with at least one cell
  qsizetype columns = 0;  // cells of its longest row
  QString preview;        // the cells of its first row joined by ", "
};

// The encoding of an HTML file from its first bytes: a byte-order mark, else the charset of a
// <meta> tag, else guessEncoding().
Encoding guessHtmlEncoding(QByteArrayView head, bool complete);

// The tables of an HTML file, in file order.
QList<HtmlTable> listHtmlTables(const QString& path);

// The rows of one table of an HTML file, read by a tolerant scanner rather than an XML parser,
// since HTML found in files is seldom well formed: tags are matched ignoring case, missing end
// tags of cells and rows are implied by the next cell, row or the table's end, cells outside any
// <tr> form a row of their own, <th> and <td> are both cells. A cell's text has its entities
// decoded, runs of white space collapsed to one blank, <br> as a line break, and is trimmed; a
// table inside a cell adds its text to that cell. rowspan and colspan are ignored: a spanning
// cell counts once, so the cells after it move left. Comments, <script> and <style> are skipped.
// The names come from the first row when `firstRowHasNames` says so, or, when it is not given,
// when every cell of the first row is a <th>. The source row is the line of the row's first cell.
class HtmlTableReader final : public RowSource {
 public:
  HtmlTableReader(const QString& path, int tableIndex, std::optional<bool> firstRowHasNames = std::nullopt);
  // Reads from a device the reader takes over (the clipboard's HTML in a QBuffer); `name` stands
  // for the file in error messages.
  HtmlTableReader(std::unique_ptr<QIODevice> device, const QString& name, int tableIndex,
                  std::optional<bool> firstRowHasNames = std::nullopt);
  ~HtmlTableReader() override;

  QStringList columnNames() const override { return columnNames_; }
  bool next(QStringList& row) override;
  qint64 sourceRow() const override { return sourceRow_; }
  bool firstRowHasNames() const { return firstRowHasNames_; }

 private:
  void start(const QString& name, std::optional<bool> firstRowHasNames);

  std::unique_ptr<QIODevice> device_;
  std::unique_ptr<HtmlTableScanner> scanner_;
  int tableIndex_;
  QStringList columnNames_;
  QStringList firstRow_;
  bool firstRowPending_ = false;
  bool firstRowHasNames_ = false;
  qint64 firstRowLine_ = 0;
  qint64 sourceRow_ = 0;
};

}  // namespace kalmora::importers
