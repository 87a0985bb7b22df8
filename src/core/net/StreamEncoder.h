#pragma once

#include <QByteArray>
#include <QIODevice>
#include <array>
#include <functional>

namespace kalmora {

// Transfer encodings of mail contents, header words and AUTH credentials.
enum class EncodeMethod { Base64, UuEncode, QuotedPrintable, None };

// Reads an input stream ahead in pieces of 65,533 bytes so the encoders touch the stream
// rarely. Creation notes the stream's size once, rewinds it and loads the first piece; the
// loaded bytes lie between Current and End. The stream is not owned.
class ReadAheadBuffer {
 public:
  static constexpr int kPiece = 65533;

  explicit ReadAheadBuffer(QIODevice& stream);

  // Loads the next piece; false when the stream is exhausted (nothing was loaded).
  bool refill();

  const uchar* current = nullptr;
  const uchar* end = nullptr;

 private:
  QIODevice& stream_;
  qint64 size_;
  std::array<uchar, 65535> block_{};
};

// The four methods as plain functions. Each reads the input from position 0 to its end.
// Base64 and UU append at the end of the output; quoted-printable and the plain copy write at
// the output's current position. Stream errors raise FileError.
void encodeBase64(QIODevice& input, QIODevice& output);
void encodeUu(QIODevice& input, QIODevice& output);
void encodeQuotedPrintable(QIODevice& input, QIODevice& output);
void copyPlain(QIODevice& input, QIODevice& output);

// Base64 of a short text as one unbroken line (AUTH credentials), and its reverse for server
// challenges.
QByteArray base64Line(QByteArrayView bytes);

// The encoder component: set Method and the two streams (not owned), call Encode.
class StreamEncoder {
 public:
  EncodeMethod method = EncodeMethod::Base64;
  QIODevice* inputStream = nullptr;
  QIODevice* outputStream = nullptr;
  std::function<void(StreamEncoder*)> onBeginEncode;
  std::function<void(StreamEncoder*)> onEndEncode;

  // Rewinds the input, fires onBeginEncode, encodes, rewinds both streams, fires onEndEncode.
  void encode();
};

// Where an encoded word stands: in unstructured text (a subject) or in a phrase (a display name),
// where fewer characters may stand for themselves.
enum class WordPlace { Text, Phrase };

// Encoded-word text of a header ("=?charset?Q?...?="), from the quoted-printable rules with
// space, TAB, CR, LF, "?" and "_" escaped too and no soft line breaks; in a phrase everything but
// letters, digits and "!*+-/" is escaped. Bytes in, bytes out.
QByteArray qEncodeWordText(QByteArrayView bytes, WordPlace place = WordPlace::Text);

}  // namespace kalmora
