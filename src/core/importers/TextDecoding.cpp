/*
 * Names, recognises, guesses and decodes the importer's text encodings, and reads a device as
 * characters. UTF-8 and UTF-16 are checked by hand, so invalid input is reported rather than
 * passed on. CharReader::fill reads 64 KiB blocks, strips a byte order mark from the first, and
 * hands each block to decodeBlock. decodeBlock carries a sequence cut off at a block's end in
 * pendingBytes_ to the next block. When a fault is found, the text before it is served first and
 * the error comes once that text is used up.
 */
#include "core/importers/TextDecoding.h"

#include <QFile>

#include "core/importers/RowSource.h"
#include "core/platform/Cp1252.h"
#include "core/platform/errors.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora::importers {
namespace {

constexpr qint64 kBlockSize = 64 * 1024;

bool isContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// Latin-9 differs from Latin-1 in eight bytes.
char16_t latin9Char(unsigned char byte) {
  switch (byte) {
    case 0xA4:
      return 0x20AC;
    case 0xA6:
      return 0x0160;
    case 0xA8:
      return 0x0161;
    case 0xB4:
      return 0x017D;
    case 0xB8:
      return 0x017E;
    case 0xBC:
      return 0x0152;
    case 0xBD:
      return 0x0153;
    case 0xBE:
      return 0x0178;
    default:
      return byte;
  }
}

QString decodeLatin9(QByteArrayView bytes) {
  // One QChar per byte, since each byte maps to a single UTF-16 unit.
  QString text(bytes.size(), Qt::Uninitialized);
  for (qsizetype i = 0; i < bytes.size(); ++i) text[i] = QChar(latin9Char(static_cast<unsigned char>(bytes[i])));
  return text;
}

// Appends the characters of UTF-16 bytes to `out` and returns how many bytes it used. It stops
// at the first unit that is invalid (a lone surrogate, an odd byte at the end when `complete`),
// setting `invalid`, and, when not `complete`, before a unit or surrogate pair cut off by the end.
// (QStringDecoder lets both faults pass without an error.)
qsizetype appendUtf16(QByteArrayView bytes, bool bigEndian, bool complete, QString& out, bool& invalid) {
  invalid = false;
  // The little-endian bytes 0x41 0x00 give the unit 0x0041; big-endian reads the same pair as
  // 0x4100.
  const auto unitAt = [&](qsizetype i) -> char16_t {
    const auto first = static_cast<unsigned char>(bytes[i]);
    const auto second = static_cast<unsigned char>(bytes[i + 1]);
    return bigEndian ? char16_t(first << 8 | second) : char16_t(second << 8 | first);
  };
  const qsizetype size = bytes.size();
  out.reserve(out.size() + size / 2);
  qsizetype i = 0;
  while (i + 1 < size) {
    const char16_t unit = unitAt(i);
    // A low surrogate with no high one before it is a fault.
    if (QChar::isLowSurrogate(unit)) break;
    if (!QChar::isHighSurrogate(unit)) {
      out.append(QChar(unit));
      i += 2;
      continue;
    }
    // A high surrogate needs four bytes. When they are cut off and more may come, i is returned
    // before the pair so the caller keeps its bytes.
    if (i + 3 >= size) {
      if (!complete) return i;
      break;
    }
    const char16_t low = unitAt(i + 2);
    if (!QChar::isLowSurrogate(low)) break;
    out.append(QChar(unit)).append(QChar(low));
    i += 4;
  }
  // Example: five bytes, not complete, two plain units. i is 4, the odd byte is left for the next
  // block and no fault is set.
  if (i == size || (i + 1 == size && !complete)) return i;
  invalid = true;
  return i;
}

}  // namespace

QString encodingName(Encoding encoding) {
  switch (encoding) {
    case Encoding::Utf8:
      return u"UTF-8"_s;
    case Encoding::Utf16Le:
      return u"UTF-16 LE"_s;
    case Encoding::Utf16Be:
      return u"UTF-16 BE"_s;
    case Encoding::Windows1252:
      return u"Windows-1252"_s;
    case Encoding::Iso885915:
      return u"ISO-8859-15"_s;
  }
  return {};
}

std::optional<Encoding> encodingForName(QStringView name) {
  // Case, spaces, '-' and '_' are ignored, so " UTF-16_le " becomes "utf16le".
  const QString key = name.trimmed().toString().toLower().remove(u'-').remove(u'_').remove(u' ');
  if (key == u"utf8") return Encoding::Utf8;
  if (key == u"utf16le" || key == u"utf16") return Encoding::Utf16Le;
  if (key == u"utf16be") return Encoding::Utf16Be;
  if (key == u"windows1252" || key == u"cp1252" || key == u"iso88591" || key == u"latin1" || key == u"usascii" ||
      key == u"ascii") {
    return Encoding::Windows1252;
  }
  if (key == u"iso885915" || key == u"latin9") return Encoding::Iso885915;
  return std::nullopt;
}

// Returns the index where the first invalid sequence starts, or -1 when there is none.
qsizetype firstInvalidUtf8(QByteArrayView bytes, bool complete) {
  const qsizetype size = bytes.size();
  qsizetype i = 0;
  while (i < size) {
    const auto lead = static_cast<unsigned char>(bytes[i]);
    if (lead < 0x80) {
      ++i;
      continue;
    }
    int length = 0;
    // The second byte's range shuts out overlong forms and code points past U+10FFFF: after 0xE0
    // it must be 0xA0 or more, after 0xF4 at most 0x8F.
    unsigned char low = 0x80, high = 0xBF;  // the allowed range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      if (lead == 0xE0) low = 0xA0;
      if (lead == 0xED) high = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      if (lead == 0xF0) low = 0x90;
      if (lead == 0xF4) high = 0x8F;
    } else {
      return i;
    }
    for (int k = 1; k < length; ++k) {
      // A sequence cut off by the end is a fault only when the bytes are complete; otherwise -1
      // lets the caller wait. A lone 0xC3 gives 0 when complete and -1 when not.
      if (i + k >= size) return complete ? i : -1;
      const auto byte = static_cast<unsigned char>(bytes[i + k]);
      if (k == 1 ? (byte < low || byte > high) : !isContinuation(byte)) return i;
    }
    i += length;
  }
  return -1;
}

qsizetype byteOrderMarkLength(QByteArrayView head, Encoding encoding) {
  switch (encoding) {
    case Encoding::Utf8:
      return head.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    case Encoding::Utf16Le:
      return head.startsWith("\xFF\xFE") ? 2 : 0;
    case Encoding::Utf16Be:
      return head.startsWith("\xFE\xFF") ? 2 : 0;
    default:
      return 0;
  }
}

Encoding guessEncoding(QByteArrayView head, bool complete) {
  if (head.startsWith("\xEF\xBB\xBF")) return Encoding::Utf8;
  if (head.startsWith("\xFF\xFE")) return Encoding::Utf16Le;
  if (head.startsWith("\xFE\xFF")) return Encoding::Utf16Be;
  // Text of Latin letters in UTF-16 has a zero in every other byte.
  qsizetype zerosEven = 0, zerosOdd = 0;
  // Only the first 4096 bytes, that is 2048 unit pairs, are looked at.
  const qsizetype pairs = std::min<qsizetype>(head.size(), 4096) / 2;
  for (qsizetype i = 0; i < pairs; ++i) {
    zerosEven += head[2 * i] == 0;
    zerosOdd += head[2 * i + 1] == 0;
  }
  // At least 80% of odd bytes zero and no even byte zero reads as little-endian. "AB" as 41 00 42
  // 00 has zero odd bytes in both of its two pairs.
  if (pairs >= 2 && zerosOdd * 10 >= pairs * 8 && zerosEven == 0) return Encoding::Utf16Le;
  if (pairs >= 2 && zerosEven * 10 >= pairs * 8 && zerosOdd == 0) return Encoding::Utf16Be;
  // complete is passed on, so a sequence cut off at the end of a partial head does not rule out
  // UTF-8.
  return firstInvalidUtf8(head, complete) < 0 ? Encoding::Utf8 : Encoding::Windows1252;
}

std::optional<QString> decodeStrict(QByteArrayView bytes, Encoding encoding) {
  switch (encoding) {
    case Encoding::Utf8:
      if (firstInvalidUtf8(bytes, true) >= 0) return std::nullopt;
      return QString::fromUtf8(bytes);
    case Encoding::Utf16Le:
    case Encoding::Utf16Be: {
      QString text;
      bool invalid = false;
      appendUtf16(bytes, encoding == Encoding::Utf16Be, true, text, invalid);
      if (invalid) return std::nullopt;
      return text;
    }
    case Encoding::Windows1252:
      return cp1252::decode(bytes);
    case Encoding::Iso885915:
      return decodeLatin9(bytes);
  }
  return std::nullopt;
}

CharReader::CharReader(QIODevice& device, QString fileName, Encoding encoding)
    : device_(device), fileName_(std::move(fileName)), encoding_(encoding) {}

CharReader::~CharReader() = default;

void CharReader::decodeBlock(QByteArray bytes, bool atEnd) {
  switch (encoding_) {
    case Encoding::Utf8: {
      // Bytes held from the previous block come first.
      bytes.prepend(pendingBytes_);
      pendingBytes_.clear();
      const qsizetype bad = firstInvalidUtf8(bytes, atEnd);
      if (bad >= 0) {
        // The text before the fault is served; fill throws only once it has been read.
        buffer_ = QString::fromUtf8(QByteArrayView(bytes).first(bad));
        invalidAfterBuffer_ = true;
        return;
      }
      // Keep a sequence cut off by the block's end for the next block.
      qsizetype keep = 0;
      // Unless at the end, steps back over up to three trailing continuation bytes and holds them
      // with their lead byte; a block ending E2 82 keeps both bytes.
      if (!atEnd) {
        qsizetype i = bytes.size();
        while (i > 0 && bytes.size() - i < 3 && isContinuation(static_cast<unsigned char>(bytes[i - 1]))) --i;
        if (i > 0 && static_cast<unsigned char>(bytes[i - 1]) >= 0xC0) keep = bytes.size() - i + 1;
      }
      pendingBytes_ = bytes.right(keep);
      buffer_ = QString::fromUtf8(QByteArrayView(bytes).first(bytes.size() - keep));
      return;
    }
    case Encoding::Utf16Le:
    case Encoding::Utf16Be: {
      bytes.prepend(pendingBytes_);
      buffer_.clear();
      bool invalid = false;
      const qsizetype used = appendUtf16(bytes, encoding_ == Encoding::Utf16Be, atEnd, buffer_, invalid);
      invalidAfterBuffer_ = invalid;
      // Whatever appendUtf16 left unused, an odd byte or a cut-off pair, waits for the next block.
      pendingBytes_ = invalid ? QByteArray() : bytes.sliced(used);
      return;
    }
    case Encoding::Windows1252:
      buffer_ = cp1252::decode(bytes);
      return;
    case Encoding::Iso885915:
      buffer_ = decodeLatin9(bytes);
      return;
  }
}

bool CharReader::fill() {
  // Loops because a block can decode to nothing, as when it holds only carried bytes.
  while (pos_ >= buffer_.size()) {
    if (invalidAfterBuffer_) {
      throw rowError(fileName_, line_ + (lineEndPending_ ? 1 : 0),
                     u"Die Datei ist kein gültiger Text in der Kodierung %1."_s.arg(encodingName(encoding_)));
    }
    // started_ forces a first read, so even an empty device goes through the byte order mark step.
    if (device_.atEnd() && pendingBytes_.isEmpty() && started_) return false;
    QByteArray bytes = device_.read(kBlockSize);
    // An empty read before the device's end means the read failed.
    if (bytes.isEmpty() && !device_.atEnd()) {
      throw FileError(u"Die Datei \"%1\" kann nicht gelesen werden: %2"_s.arg(fileName_, device_.errorString()));
    }
    if (!started_) {
      started_ = true;
      // A byte order mark is stripped only from the first block.
      bytes.remove(0, byteOrderMarkLength(bytes, encoding_));
    }
    const bool atEnd = device_.atEnd();
    pos_ = 0;
    decodeBlock(std::move(bytes), atEnd);
    // At the end, with nothing decoded and no fault, the text is over.
    if (buffer_.isEmpty() && atEnd && !invalidAfterBuffer_) return false;
  }
  return true;
}

std::unique_ptr<QIODevice> openFile(const QString& path) {
  auto file = std::make_unique<QFile>(path);
  if (!file->open(QIODevice::ReadOnly)) {
    throw FileError(u"Die Datei \"%1\" kann nicht gelesen werden: %2"_s.arg(path, file->errorString()));
  }
  return file;
}

}  // namespace kalmora::importers
