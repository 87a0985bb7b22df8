#pragma once

#include <QByteArray>
#include <QIODevice>
#include <array>
#include <functional>

namespace kalmora {

// Transfer encodings of mail contents, header words and AUTH credentials.
enum class EncodeMethod { emBase64, emUU, emQP, emNone };

// Reads an input stream ahead in pieces of 65,533 bytes so the encoders touch the stream
// rarely. Creation notes the stream's size once, rewinds it and loads the first piece; the
// loaded bytes lie between Current and End. The stream is not owned.
class ReadAheadBuffer {
 public:
  static constexpr int kPiece = 65533;

  explicit ReadAheadBuffer(QIODevice& stream);

  // Loads the next piece; false when the stream is exhausted (nothing was loaded).
  bool Refill();

  const uchar* Current = nullptr;
  const uchar* End = nullptr;

 private:
  QIODevice& stream_;
  qint64 size_;
  std::array<uchar, 65535> block_{};
};

// The four methods as plain functions. Each reads the input from position 0 to its end.
// Base64 and UU append at the end of the output; quoted-printable and the plain copy write at
// the output's current position. Stream errors raise FileError.
void EncodeBase64(QIODevice& input, QIODevice& output);
void EncodeUU(QIODevice& input, QIODevice& output);
void EncodeQuotedPrintable(QIODevice& input, QIODevice& output);
void CopyPlain(QIODevice& input, QIODevice& output);

// Base64 of a short text as one unbroken line (AUTH credentials), and its reverse for server
// challenges.
QByteArray Base64Line(QByteArrayView bytes);

// The encoder component: set Method and the two streams (not owned), call Encode.
class StreamEncoder {
 public:
  EncodeMethod Method = EncodeMethod::emBase64;
  QIODevice* InputStream = nullptr;
  QIODevice* OutputStream = nullptr;
  std::function<void(StreamEncoder*)> OnBeginEncode;
  std::function<void(StreamEncoder*)> OnEndEncode;

  // Rewinds the input, fires OnBeginEncode, encodes, rewinds both streams, fires OnEndEncode.
  void Encode();
};

// Encoded-word text of a header ("=?charset?Q?...?="), from the quoted-printable rules with
// space, TAB, CR, LF, "?" and "_" escaped too and no soft line breaks. Bytes in, bytes out.
QByteArray QEncodeWordText(QByteArrayView bytes);

}  // namespace kalmora
