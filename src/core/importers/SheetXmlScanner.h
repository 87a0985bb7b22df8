#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>
#include <memory>

#include "core/importers/ZipArchive.h"

namespace kalmora::importers {

// The rows and cells of an Excel sheet part, scanned straight from its bytes as they are
// unpacked: far cheaper than a general XML parser, since a sheet's data needs only <sheetData>,
// <row>, <c> with <v>, <f> (skipped) and <is> (its <t> runs, rich-text runs too, phonetic runs
// left out). Element names match by their local name (<x:c> is a cell), attributes come in any
// order and quoting; comments, processing instructions and a document type are skipped; CDATA,
// the five predefined entities and character references are text. Text stays UTF-8 bytes, line
// ends made "\n". Elements must nest and close; a part that is not well formed or ends early is
// the reader's FormatError naming the file and the row set last. Memory: one chunk plus the
// longest tag or text.
class SheetXmlScanner {
 public:
  // The next bytes of the part, at most `size`; empty at its end.
  using Source = std::function<QByteArray(qint64 size)>;

  struct Cell {
    QByteArray reference;   // r, e.g. "C5"; empty without
    QByteArray type;        // t; empty without
    QByteArray style;       // s; empty without
    QByteArray value;       // the text of <v>
    QByteArray inlineText;  // the text of <is>
    bool hasValue = false;
    bool hasInlineText = false;
  };

  SheetXmlScanner(const ZipArchive& archive, const QString& entry);
  // Reads `source` in chunks of `chunkSize`; errors name `fileName` and `entry`.
  SheetXmlScanner(Source source, const QString& fileName, const QString& entry, qint64 chunkSize);
  ~SheetXmlScanner();
  SheetXmlScanner(const SheetXmlScanner&) = delete;
  SheetXmlScanner& operator=(const SheetXmlScanner&) = delete;

  // On to the next <row> of the sheet's data; its r attribute in `reference` (empty without).
  // False after </sheetData> or at the end of the part.
  bool nextRow(QByteArray& reference);
  // The next cell of the current row; false at the row's end.
  bool nextCell(Cell& cell);
  // The sheet row an error names from now on.
  void setRow(qint64 row) { row_ = row; }

 private:
  enum class Token { Start, End, Text, EndOfPart };

  Token readToken();
  bool fill();
  // More bytes are needed to finish the markup at pos_: true when they came, an error at the end.
  bool needMore();
  Token startTag(qsizetype end);
  Token endTag(qsizetype end);
  // Calls `take(name, rawValue)` for each attribute of the tag text; an error if it is malformed.
  template <typename Take>
  void forEachAttribute(QByteArrayView text, Take&& take);
  void appendText(QByteArray& out, QByteArrayView raw);
  void appendAttribute(QByteArray& out, QByteArrayView raw);
  // On to the next child element with content of the element open at `depth`; false at its end.
  bool nextChild(qsizetype depth);
  void readText(QByteArray& out);
  void readRichText(QByteArray& out);
  void readCellContent(Cell& cell);
  void skipElement();
  [[noreturn]] void throwMalformed(const QString& what) const;
  [[noreturn]] void throwPremature() const;

  std::unique_ptr<ZipArchive::Stream> stream_;
  Source source_;
  QString fileName_;
  QString entry_;
  qint64 chunkSize_;
  QByteArray buffer_;
  qsizetype pos_ = 0;
  bool atEnd_ = false;
  qint64 linesBefore_ = 0;  // line ends in the bytes dropped from the buffer
  qint64 row_ = 0;
  // The open elements: their qualified names end to end, and where each begins.
  QByteArray openNames_;
  QList<qsizetype> openStarts_;
  bool sawRoot_ = false;
  bool inRow_ = false;
  bool done_ = false;
  qsizetype rowDepth_ = 0;
  // The token read last.
  QByteArrayView name_;  // the local name of a start or end tag
  QByteArrayView attributes_;
  bool selfClosing_ = false;
  QByteArrayView text_;
  bool cdata_ = false;
};

}  // namespace kalmora::importers
