/*
 * Tests an encoder that reads an input device to its end and writes it base64, uuencoded,
 * quoted-printable or unchanged to an output device, firing callbacks before and after the run.
 * Each test sets the method and both streams before calling encode, then compares the output
 * bytes; qEncodeWordText, tested last, escapes text for encoded header words.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QRandomGenerator>

#include "core/net/StreamEncoder.h"

using namespace kalmora;

namespace {

// The pos check shows encode leaves the output rewound to its start.
QByteArray encode(EncodeMethod method, const QByteArray& input) {
  QBuffer in;
  in.setData(input);
  in.open(QIODevice::ReadOnly);
  QBuffer out;
  out.open(QIODevice::ReadWrite);
  StreamEncoder encoder;
  encoder.method = method;
  encoder.inputStream = &in;
  encoder.outputStream = &out;
  encoder.encode();
  EXPECT_EQ(out.pos(), 0);
  return out.data();
}

struct Case {
  const char* name;
  EncodeMethod method;
  QByteArray input;
  QByteArray expected;
};

QByteArray letters(int n, char c = 'a') { return QByteArray(n, c); }

}  // namespace

TEST(StreamEncoder, EncodesTheTableOfCases) {
  const QByteArray b45 = QByteArray(45, 'A');
  const QByteArray b64line = QByteArray("QUFB").repeated(15);
  const QByteArray uuLine = "M" + QByteArray("04%!").repeated(15);
  // Base64 ends each 45-byte group as a 60-character line with CR LF but leaves the final partial
  // line without one; uuencode always ends with a grave-accent line, even for empty input.
  // Quoted-printable escapes "=", 8-bit and zero bytes, a dot at a line start, whitespace before a
  // line end and lone CR or LF, marks a trailing space at the end with "=", breaks softly after 72
  // characters, and writes an escape whole before breaking, so that line reaches 75.
  const Case cases[] = {
      {"base64 empty", EncodeMethod::Base64, "", ""},
      {"base64 45 bytes: one line with CR LF", EncodeMethod::Base64, b45, b64line + "\r\n"},
      {"base64 46 bytes: padded tail without CR LF", EncodeMethod::Base64, b45 + "A", b64line + "\r\nQQ=="},
      {"base64 two-byte tail", EncodeMethod::Base64, "ab", "YWI="},
      {"uu empty: grave accent line", EncodeMethod::UuEncode, "", "`\r\n"},
      {"uu 45 bytes", EncodeMethod::UuEncode, b45, uuLine + "\r\n`\r\n"},
      {"uu one byte", EncodeMethod::UuEncode, "A", "!00``\r\n"},
      {"qp leading dot", EncodeMethod::QuotedPrintable, ".x", "=2Ex"},
      {"qp equals and 8-bit and zero", EncodeMethod::QuotedPrintable, QByteArray("=\xff\0", 3), "=3D=FF=00"},
      {"qp long line gets a soft break after 72", EncodeMethod::QuotedPrintable, letters(100),
       letters(72) + "=\r\n" + letters(28)},
      {"qp space and TAB before line end are escaped", EncodeMethod::QuotedPrintable, "x \r\ny\t\r\n", "x=20\r\ny=09\r\n"},
      {"qp lone CR and LF are escaped", EncodeMethod::QuotedPrintable, "a\rb\nc\r", "a=0Db=0Ac=0D"},
      {"qp trailing space", EncodeMethod::QuotedPrintable, "x ", "x ="},
      {"qp dot after CR LF", EncodeMethod::QuotedPrintable, "a\r\n.b\r\n", "a\r\n=2Eb\r\n"},
      {"qp escape at the break column", EncodeMethod::QuotedPrintable, letters(71) + "\xe4z", letters(71) + "=E4=\r\nz"},
      {"plain copy", EncodeMethod::None, QByteArray("a\0.\r\n", 5), QByteArray("a\0.\r\n", 5)},
  };
  for (const Case& c : cases) EXPECT_EQ(encode(c.method, c.input), c.expected) << c.name;
}

// Large inputs cross the read-ahead pieces (65,533 bytes), so groups and lines straddle them.
TEST(StreamEncoder, Base64OfLargeInputMatchesQtAndKeepsLineLength) {
  // 200,003 is not a multiple of 3, so the final group is padded as well.
  QByteArray input(200'003, Qt::Uninitialized);
  QRandomGenerator rng(7);
  for (char& c : input) c = char(rng.generate());
  const QByteArray out = encode(EncodeMethod::Base64, input);
  const QList<QByteArray> lines = out.split('\n');
  // Every line but the last holds 60 characters plus the CR left by splitting on LF.
  for (qsizetype i = 0; i + 1 < lines.size(); ++i) ASSERT_EQ(lines[i].size(), 61) << i;  // 60 + CR
  QByteArray joined = out;
  joined.replace("\r\n", "");
  // Without line ends, the output equals Qt's own base64 of the input.
  EXPECT_EQ(joined, input.toBase64());
}

TEST(StreamEncoder, QuotedPrintableRoundTripsAndKeepsLinesShort) {
  QByteArray input;
  QRandomGenerator rng(3);
  for (int i = 0; i < 50'000; ++i) input += char(rng.bounded(256));
  // The tail adds a space before CR LF, an empty line, a line holding only a dot and a trailing
  // space at the very end.
  input += "ab \r\n\r\n.\r\nend ";
  const QByteArray out = encode(EncodeMethod::QuotedPrintable, input);
  QByteArray decoded;
  for (const QByteArray& raw : out.split('\n')) {
    QByteArray line = raw;
    EXPECT_LE(line.size(), 76);  // at most 75 characters and the CR
    EXPECT_FALSE(line.startsWith('.'));
    decoded += line;
    decoded += '\n';
  }
  decoded.chop(1);
  // RFC 2045 decoding: "=" CR LF is a soft break, "=XY" an escape, everything else literal.
  QByteArray plain;
  // A soft break is dropped and an escape becomes its byte again; the lone "=" written after the
  // final trailing space is skipped.
  for (qsizetype i = 0; i < decoded.size(); ++i) {
    if (decoded[i] != '=') {
      plain += decoded[i];
    } else if (decoded.mid(i + 1, 2) == "\r\n") {
      i += 2;
    } else if (i + 2 < decoded.size() || decoded.size() - i == 3) {
      plain += char(decoded.mid(i + 1, 2).toInt(nullptr, 16));
      i += 2;
    }  // a final "=" after a trailing space
  }
  EXPECT_EQ(plain, input);
}

TEST(StreamEncoder, FiresEventsAroundTheRun) {
  QBuffer in;
  in.setData("abc");
  in.open(QIODevice::ReadOnly);
  QBuffer out;
  out.open(QIODevice::ReadWrite);
  QStringList seen;
  StreamEncoder encoder;
  encoder.inputStream = &in;
  encoder.outputStream = &out;
  encoder.onBeginEncode = [&](StreamEncoder*) { seen << QStringLiteral("begin:%1").arg(out.size()); };
  encoder.onEndEncode = [&](StreamEncoder*) { seen << QStringLiteral("end:%1").arg(out.size()); };
  encoder.encode();
  // Begin runs before any output, end after all 4 output bytes for "abc" are written.
  EXPECT_EQ(seen, QStringList({QStringLiteral("begin:0"), QStringLiteral("end:4")}));
}

TEST(StreamEncoder, HeaderWordTextEscapesWhatWouldBreakTheWord) {
  // Space, "?", "_", tab and 8-bit bytes are escaped; a dot inside the text stays.
  EXPECT_EQ(qEncodeWordText("Gr\xfc\xdf"
                            "e an alle?_\t.x"),
            "Gr=FC=DFe=20an=20alle=3F=5F=09.x");
  // A dot at the start is escaped.
  EXPECT_EQ(qEncodeWordText(".a"), "=2Ea");
}
