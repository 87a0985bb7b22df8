#pragma once

#include <QXmlStreamReader>

#include "core/importers/ZipArchive.h"

namespace kalmora::importers {

// An XML part of a zip parsed while it is unpacked: the parser is fed one chunk at a time, so
// a sheet of any size takes the memory of one chunk. XML that is not well formed, or that ends
// before its root element does, is a FormatError naming the file and the sheet row the reader
// last set (the XML line before that).
class ZipXmlReader {
 public:
  ZipXmlReader(const ZipArchive& archive, const QString& entry);

  // The next token; EndDocument at the end.
  QXmlStreamReader::TokenType readNext();
  // Reads on to the next start element inside the current element; false at its end.
  bool readNextStartElement();
  // Skips the current element with everything inside it.
  void skipCurrentElement();
  // All text inside the current element, child elements included.
  QString readElementText();

  QXmlStreamReader& xml() { return xml_; }
  // The sheet row an error names from now on.
  void setRow(qint64 row) { row_ = row; }

 private:
  [[noreturn]] void throwError() const;

  const ZipArchive& archive_;
  QString entry_;
  ZipArchive::Stream stream_;
  QXmlStreamReader xml_;
  qint64 row_ = 0;
};

}  // namespace kalmora::importers
