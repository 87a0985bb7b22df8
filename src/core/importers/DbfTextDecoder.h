#pragma once

#include <QByteArrayView>
#include <QStringDecoder>
#include <optional>

#include "core/importers/TextDecoding.h"

namespace kalmora::importers {

// The text of a dBase table decoded in its code page: the encoding the user chose, else the
// one named by shapelib's code page text, which is a .cpg file's content ("UTF-8", "1251",
// "CP850") or the header's language driver ("LDID/201"). Code pages the program has no codec
// of its own for are decoded by Qt's ICU codecs; an unknown one reads as Windows-1252.
class DbfTextDecoder {
 public:
  DbfTextDecoder(std::optional<Encoding> chosen, const QString& codePage);

  // The bytes as text; nullopt when they are invalid in the encoding the user chose (in a code
  // page the file names, invalid bytes are replaced).
  std::optional<QString> decode(QByteArrayView bytes) const;

 private:
  std::optional<Encoding> encoding_;
  bool strict_;  // the user chose the encoding
  mutable QStringDecoder decoder_;
};

}  // namespace kalmora::importers
