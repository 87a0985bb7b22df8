#include "core/net/StreamEncoder.h"

#include <array>
#include <cstring>

#include "core/platform/errors.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora {
namespace {

constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr char kHex[] = "0123456789ABCDEF";
constexpr int kLineBytes = 45;  // 60 characters of Base64 or UU text a line

void writeAll(QIODevice& output, const char* data, qint64 size) {
  if (size > 0 && output.write(data, size) != size) {
    throw FileError(u"Die kodierten Daten können nicht geschrieben werden: %1"_s.arg(output.errorString()));
  }
}

inline char* base64Group(char* o, uchar a, uchar b, uchar c) {
  const unsigned v = (unsigned(a) << 16) | (unsigned(b) << 8) | c;
  o[0] = kBase64[v >> 18];
  o[1] = kBase64[(v >> 12) & 63];
  o[2] = kBase64[(v >> 6) & 63];
  o[3] = kBase64[v & 63];
  return o + 4;
}

inline char* crlf(char* o) {
  o[0] = '\r';
  o[1] = '\n';
  return o + 2;
}

inline char uuChar(unsigned v) { return v == 0 ? '`' : char(v + 32); }

// The quoted-printable literal set: TAB, 32..60 and 62..126; CR and LF are escaped when on their own.
constexpr bool literalByte(int b) { return b == 9 || (b >= 32 && b <= 126 && b != '='); }
constexpr auto kLiteral = [] {
  std::array<bool, 256> table{};
  for (int b = 0; b < 256; ++b) table[b] = literalByte(b);
  return table;
}();
inline bool isLiteral(uchar b) { return kLiteral[b]; }

}  // namespace

ReadAheadBuffer::ReadAheadBuffer(QIODevice& stream) : stream_(stream), size_(stream.size()) {
  stream_.seek(0);
  current = end = block_.data() + 1;
  refill();
}

bool ReadAheadBuffer::refill() {
  if (stream_.pos() >= size_) return false;
  // The piece lies after the block's first byte, as the encoders expect.
  const qint64 n =
      stream_.read(reinterpret_cast<char*>(block_.data() + 1), qMin<qint64>(kPiece, size_ - stream_.pos()));
  if (n < 0) throw FileError(u"Die Daten können nicht gelesen werden: %1"_s.arg(stream_.errorString()));
  current = block_.data() + 1;
  end = current + n;
  return n > 0;
}

// RFC 2045 6.8: groups of three bytes, a line end after every 60 characters; the last line,
// short or padded, has no line end.
void encodeBase64(QIODevice& input, QIODevice& output) {
  ReadAheadBuffer buffer(input);
  output.seek(output.size());
  QByteArray chunk(ReadAheadBuffer::kPiece / 3 * 4 + ReadAheadBuffer::kPiece / kLineBytes * 2 + 64, Qt::Uninitialized);
  uchar carry[3];
  int carried = 0;
  int lineBytes = 0;
  do {
    char* o = chunk.data();
    const uchar* p = buffer.current;
    const uchar* end = buffer.end;
    // A group split between two pieces.
    while (carried > 0 && carried < 3 && p < end) carry[carried++] = *p++;
    if (carried == 3) {
      o = base64Group(o, carry[0], carry[1], carry[2]);
      carried = 0;
      if ((lineBytes += 3) == kLineBytes) o = crlf(o), lineBytes = 0;
    }
    while (end - p >= 3) {
      if (lineBytes == 0 && end - p >= kLineBytes) {
        for (int i = 0; i < kLineBytes; i += 3) o = base64Group(o, p[i], p[i + 1], p[i + 2]);
        o = crlf(o);
        p += kLineBytes;
        continue;
      }
      o = base64Group(o, p[0], p[1], p[2]);
      p += 3;
      if ((lineBytes += 3) == kLineBytes) o = crlf(o), lineBytes = 0;
    }
    while (p < end) carry[carried++] = *p++;
    writeAll(output, chunk.constData(), o - chunk.constData());
  } while (buffer.refill());
  if (carried > 0) {
    char tail[4];
    base64Group(tail, carry[0], carried > 1 ? carry[1] : 0, 0);
    if (carried == 1) tail[2] = '=';
    tail[3] = '=';
    writeAll(output, tail, 4);
  }
}

// Lines of 45 bytes: a length character, four characters for every three bytes, CR LF. The
// last line holds the rest, so a multiple of 45 (zero too) ends with the grave accent alone.
void encodeUu(QIODevice& input, QIODevice& output) {
  ReadAheadBuffer buffer(input);
  output.seek(output.size());
  QByteArray out;
  uchar line[kLineBytes + 2];
  int filled = 0;
  auto writeLine = [&](int n) {
    std::memset(line + n, 0, sizeof line - n);
    out += uuChar(unsigned(n));
    for (int i = 0; i < n; i += 3) {
      const unsigned v = (unsigned(line[i]) << 16) | (unsigned(line[i + 1]) << 8) | line[i + 2];
      out += uuChar(v >> 18);
      out += uuChar((v >> 12) & 63);
      out += uuChar((v >> 6) & 63);
      out += uuChar(v & 63);
    }
    out += "\r\n";
  };
  do {
    for (const uchar* p = buffer.current; p < buffer.end; ++p) {
      line[filled++] = *p;
      if (filled == kLineBytes) writeLine(filled), filled = 0;
    }
    writeAll(output, out.constData(), out.size());
    out.clear();
  } while (buffer.refill());
  writeLine(filled);
  writeAll(output, out.constData(), out.size());
}

// RFC 2045 6.7. A "." that would start a line is escaped, so no encoded line can be taken for
// the end of data. CR LF is the line end; a space or TAB in front of it is escaped (a trailing
// "=" there would read as a soft line break and join the lines), and a CR or LF on its own is
// escaped too, so binary content (PDF files go out this way) survives the trip unchanged.
void encodeQuotedPrintable(QIODevice& input, QIODevice& output) {
  input.seek(0);
  const qint64 size = input.size();
  constexpr qsizetype kFlushAt = 64 * 1024;
  QByteArray buffer(kFlushAt + 16 * 1024, Qt::Uninitialized);  // room for one more piece
  char* const base = buffer.data();
  char* o = base;
  char piece[2048];
  int column = 0;
  char previous = '\n';
  bool pendingCR = false;
  auto escape = [&](uchar b) {
    o[0] = '=';
    o[1] = kHex[b >> 4];
    o[2] = kHex[b & 15];
    o += 3;
  };
  auto put = [&](uchar b) {
    if (!isLiteral(b) || (b == '.' && column == 0)) {
      escape(b);
      column += 3;
      previous = '=';
    } else {
      *o++ = char(b);
      ++column;
      previous = char(b);
    }
    if (column >= 72) {
      o[0] = '=';
      o[1] = '\r';
      o[2] = '\n';
      o += 3;
      column = 0;
      previous = '\n';
    }
  };
  auto lineEnd = [&] {
    if (previous == ' ' || previous == '\t') {
      --o;  // the space or TAB just written (the buffer always keeps the last character)
      escape(uchar(previous));
    }
    o[0] = '\r';
    o[1] = '\n';
    o += 2;
    column = 0;
    previous = '\n';
  };
  qint64 done = 0;
  while (done < size) {
    const qint64 n = input.read(piece, qMin<qint64>(sizeof piece, size - done));
    if (n <= 0) throw FileError(u"Die Daten können nicht gelesen werden: %1"_s.arg(input.errorString()));
    done += n;
    for (qint64 i = 0; i < n; ++i) {
      const uchar b = uchar(piece[i]);
      if (pendingCR) {
        pendingCR = false;
        if (b == '\n') {
          lineEnd();
          continue;
        }
        put('\r');
      }
      if (b == '\r') {
        pendingCR = true;
      } else {
        put(b);  // a LF on its own is no line end and is escaped with the rest
      }
    }
    if (o - base >= kFlushAt) {
      // Everything but the last character, which a following line end may still escape.
      writeAll(output, base, o - base - 1);
      base[0] = o[-1];
      o = base + 1;
    }
  }
  if (pendingCR) put('\r');
  if (previous == ' ' || previous == '\t') *o++ = '=';
  writeAll(output, base, o - base);
}

void copyPlain(QIODevice& input, QIODevice& output) {
  input.seek(0);
  const qint64 size = input.size();
  QByteArray piece(64 * 1024, Qt::Uninitialized);
  for (qint64 done = 0; done < size;) {
    const qint64 n = input.read(piece.data(), qMin<qint64>(piece.size(), size - done));
    if (n <= 0) throw FileError(u"Die Daten können nicht gelesen werden: %1"_s.arg(input.errorString()));
    writeAll(output, piece.constData(), n);
    done += n;
  }
}

QByteArray base64Line(QByteArrayView bytes) { return bytes.toByteArray().toBase64(); }

QByteArray qEncodeWordText(QByteArrayView bytes, WordPlace place) {
  // RFC 2047 5 (3): in a phrase only letters, digits and "!*+-/" may stand for themselves.
  auto phraseLiteral = [](uchar b) {
    return (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') ||
           QByteArrayView("!*+-/").contains(char(b));
  };
  QByteArray out;
  out.reserve(bytes.size() * 3);
  for (const char c : bytes) {
    const uchar b = uchar(c);
    const bool escape = place == WordPlace::Phrase ? !phraseLiteral(b)
                                                   : !isLiteral(b) || b == ' ' || b == '\t' || b == '?' || b == '_' ||
                                                         (b == '.' && out.isEmpty());
    if (escape) {
      out += '=';
      out += kHex[b >> 4];
      out += kHex[b & 15];
    } else {
      out += c;
    }
  }
  return out;
}

void StreamEncoder::encode() {
  inputStream->seek(0);
  if (onBeginEncode) onBeginEncode(this);
  switch (method) {
    case EncodeMethod::Base64:
      encodeBase64(*inputStream, *outputStream);
      break;
    case EncodeMethod::UuEncode:
      encodeUu(*inputStream, *outputStream);
      break;
    case EncodeMethod::QuotedPrintable:
      encodeQuotedPrintable(*inputStream, *outputStream);
      break;
    case EncodeMethod::None:
      copyPlain(*inputStream, *outputStream);
      break;
  }
  inputStream->seek(0);
  outputStream->seek(0);
  if (onEndEncode) onEndEncode(this);
}

}  // namespace kalmora
