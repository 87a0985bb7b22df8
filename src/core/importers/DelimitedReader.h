#pragma once

#include <QIODevice>
#include <memory>

#include "core/importers/RowSource.h"
#include "core/importers/TextDecoding.h"

namespace kalmora::importers {

// How a delimited text file (.csv, .txt, .tsv, the clipboard) is read.
struct DelimitedOptions {
  QChar delimiter = u',';  // comma, semicolon, tab or any other character
  QChar quote = u'"';      // QChar() reads every character as it stands
  Encoding encoding = Encoding::Utf8;
  bool firstRowHasNames = true;
  int rowsToSkip = 0;  // records before the names or the first row, not read at all

  bool operator==(const DelimitedOptions&) const = default;
};

// The options guessed from the first 64 KiB of a file: the encoding (guessEncoding), the
// delimiter (the one of comma, semicolon, tab and '|' that splits the first records into the
// same number of cells, the most cells winning; tab for a .tsv file that gives no answer,
// comma otherwise), the double quote, names in the first row and no rows skipped.
DelimitedOptions guessDelimitedOptions(const QString& path);
DelimitedOptions guessDelimitedOptions(QByteArrayView head, bool complete, QChar fallbackDelimiter = u',');

// Delimited text as RFC 4180 describes it, read tolerantly: a field that begins with the quote
// character runs to the next single quote, a doubled quote stands for one, and delimiters and
// line breaks (CR LF, LF, a bare CR) inside it belong to the value. Records end at CR LF, LF or
// a bare CR; empty lines are skipped. Characters after a closing quote are kept in the value.
// A quote still open at the end of the file is an error naming the line where it opened; so
// are bytes invalid in the chosen encoding, and a record with more non-empty cells than the
// first one has.
class DelimitedReader final : public RowSource {
 public:
  DelimitedReader(const QString& path, const DelimitedOptions& options);
  // Reads from a device the reader takes over (the clipboard's text in a QBuffer); `name`
  // stands for the file in error messages.
  DelimitedReader(std::unique_ptr<QIODevice> device, const QString& name, const DelimitedOptions& options);
  ~DelimitedReader() override;

  QStringList columnNames() const override { return columnNames_; }
  bool next(QStringList& row) override;
  qint64 sourceRow() const override { return sourceRow_; }

 private:
  void start();
  bool readRecord(QStringList& cells);

  std::unique_ptr<QIODevice> device_;
  DelimitedOptions options_;
  std::unique_ptr<CharReader> chars_;
  QStringList columnNames_;
  QStringList firstRow_;  // the first row when it holds no names, given by the first next()
  bool firstRowPending_ = false;
  qint64 firstRowLine_ = 0;
  qint64 recordLine_ = 0;
  qint64 sourceRow_ = 0;
};

}  // namespace kalmora::importers
