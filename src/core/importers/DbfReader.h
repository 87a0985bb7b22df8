#pragma once

#include <QByteArrayView>
#include <memory>
#include <optional>

#include "core/importers/RowSource.h"
#include "core/importers/TextDecoding.h"

namespace kalmora::importers {

// What is wrong with the start of a dBase file (its 32-byte header and as many of the field
// descriptors after it as `head` holds) for a file of `fileSize` bytes: an unknown version byte,
// an impossible date of last change, a header length that does not fit the file or the field
// descriptors, a record length that is not the sum of the fields' widths. Empty when plausible.
QString dbfHeaderProblem(QByteArrayView head, qint64 fileSize);

// A dBase table (dBase III to 7, FoxPro, Visual FoxPro), read record by record through
// shapelib's DBF functions; one row per record, deleted records skipped, the fields as columns.
// Text is decoded in the given encoding, else in the code page that a .cpg file beside the
// table or the header's language driver byte names, else in Windows-1252. Values become the
// cell texts of CellText.h: dates (D) and date-times (T), numbers (N, F, and Visual FoxPro's I, Y
// and B), logicals (L) as "Wahr"/"Falsch", unknown logicals and overflowing numbers ("****")
// empty. shapelib reads no memo files (.dbt, .fpt), so memo, general and picture fields give
// empty cells, and so do dBase 7's binary O and @ fields. The source row is the record's number, deleted ones counted.
// A header that does not fit the file is a FormatError naming the file; a file cut off within the records is one naming
// the first incomplete record, when the rows reach it.
class DbfReader final : public RowSource {
 public:
  explicit DbfReader(const QString& path, std::optional<Encoding> encoding = std::nullopt);
  ~DbfReader() override;

  QStringList columnNames() const override { return columnNames_; }
  bool next(QStringList& row) override;
  qint64 sourceRow() const override { return sourceRow_; }

 private:
  struct Table;

  QString decode(QByteArrayView bytes, qint64 record) const;
  QString fieldText(int field, QByteArrayView raw, qint64 record) const;

  QString path_;
  std::unique_ptr<Table> table_;
  QStringList columnNames_;
  qint64 sourceRow_ = 0;
};

}  // namespace kalmora::importers
