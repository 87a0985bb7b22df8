#include "core/net/MimeComposer.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "core/net/StreamEncoder.h"
#include "core/platform/Cp1252.h"
#include "core/platform/errors.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora {
namespace {

struct AttachmentDefault {
  QStringView fileType;
  QStringView attachType;
  QStringView encodeType;
};

// Compared exactly: "PDF" falls to the default row.
constexpr AttachmentDefault kDefaults[] = {
    {u"pdf", u"application/pdf", u"quoted-printable"},
    {u"html", u"text/html", u"quoted-printable"},
    {u"htm", u"text/html", u"quoted-printable"},
    {u"jpg", u"image/jpeg", u"base64"},
    {u"gif", u"image/gif", u"base64"},
};

QString joinedEntries(const QStringList& entries) {
  QStringList trimmed;
  for (const QString& entry : entries) trimmed.append(MimeComposer::trimmedEntry(entry));
  return trimmed.join(u',');
}

// RFC 5321 4.5.2: a line that begins with "." gets one more in front. Content copied unchanged
// is stuffed the same way after each CR LF, so no line of it can end the data early.
QByteArray dotStuffed(const QByteArray& bytes) {
  QByteArray out;
  out.reserve(bytes.size() + 16);
  qsizetype start = 0;
  while (start < bytes.size()) {
    if (bytes[start] == '.') out += '.';
    const qsizetype end = bytes.indexOf("\r\n", start);
    const qsizetype next = end < 0 ? bytes.size() : end + 2;
    out.append(bytes.constData() + start, next - start);
    start = next;
  }
  return out;
}

constexpr qsizetype kKeptCapacity = 1 << 20;

// Copies the text to out as bytes while every character is below 0x80, sixteen at a time where
// SSE2 is there; false (out partly written) as soon as one is not.
bool copyAscii(QStringView text, char* out) {
  const char16_t* p = text.utf16();
  const qsizetype n = text.size();
  qsizetype i = 0;
#ifdef __SSE2__
  const __m128i high = _mm_set1_epi16(short(0xFF80));
  for (; i + 16 <= n; i += 16) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 8));
    const __m128i outside = _mm_and_si128(_mm_or_si128(a, b), high);
    if (_mm_movemask_epi8(_mm_cmpeq_epi16(outside, _mm_setzero_si128())) != 0xFFFF) return false;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(a, b));
  }
  if (i + 8 <= n) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    if (_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(a, high), _mm_setzero_si128())) != 0xFFFF) return false;
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(a, a));
    i += 8;
  }
#endif
  for (; i < n; ++i) {
    if (p[i] >= 0x80) return false;
    out[i] = char(p[i]);
  }
  return true;
}

}  // namespace

MimeComposer::MimeComposer() { bodyStream.open(QIODevice::ReadWrite); }

QString MimeComposer::trimmedEntry(const QString& entry) {
  return entry.endsWith(u'\n') ? entry.chopped(qMin<qsizetype>(2, entry.size())) : entry;
}

QString MimeComposer::textContentType() const {
  switch (subType) {
    case SubType::Plain:
      return u"Content-Type: text/plain; charset="_s;
    case SubType::Html:
      return u"Content-Type: text/html; charset="_s;
  }
  return {};
}

QString MimeComposer::encodeHeaderWord(const QString& text) const {
  const QByteArray bytes = cp1252::encode(text);
  if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return uchar(c) >= 32 && uchar(c) <= 'z'; })) return text;
  // RFC 2047 4.2: the Q encoding, one word without soft line breaks.
  return u"=?"_s + charset + u"?Q?"_s + QString::fromLatin1(qEncodeWordText(bytes)) + u"?="_s;
}

void MimeComposer::writeBody(QByteArrayView bytes) { bodyStream.write(bytes.data(), bytes.size()); }

// One Body entry is one line. An entry that holds line ends of its own (merged from imported
// data, say) is written as several lines, each ended by CR LF and dot-stuffed: a bare CR or LF
// on the wire is no SMTP line end, and an unstuffed "." line inside would end the data early.
void MimeComposer::writeBodyLines() {
  QByteArray& out = lines_;  // reused, so a run of mails allocates once
  if (out.capacity() > kKeptCapacity) out.clear();
  qsizetype room = 0;  // enough for every entry as one line, stuffed, with CR LF
  for (const QString& entry : mailRecord.body) room += entry.size() + 3;
  out.resize(room);
  qsizetype used = 0;
  for (const QString& entry : mailRecord.body) {
    // Most lines are ASCII without line ends of their own: copied straight across.
    const qsizetype n = entry.size();
    char* text = out.data() + used;
    if (n > 0 && entry.front() == u'.') *text++ = '.';
    if (copyAscii(entry, text) && !std::memchr(text, '\r', n) && !std::memchr(text, '\n', n)) {
      text[n] = '\r';
      text[n + 1] = '\n';
      used = text + n + 2 - out.data();
      continue;
    }
    out.truncate(used);
    QByteArray line = cp1252::encode(entry);
    if (line.contains('\r') || line.contains('\n')) {
      line.replace("\r\n", "\n");
      line.replace('\r', '\n');
      for (const QByteArray& part : line.split('\n')) {
        if (part.startsWith('.')) out += '.';
        out += part;
        out += "\r\n";
      }
    } else {
      if (line.startsWith('.')) out += '.';
      out += line;
      out += "\r\n";
    }
    used = out.size();
    out.resize(used + room);  // the split lines may have taken more than their share
  }
  out.truncate(used);
  writeBody(out);
}

void MimeComposer::buildMessage() {
  const MailRecord& m = mailRecord;
  finalHeader.clear();
  finalHeader.add(u"From: "_s + encodeHeaderWord(m.fromName) + u'<' + m.fromAddress + u'>');
  if (!m.toAddress.isEmpty()) finalHeader.add(u"To: "_s + joinedEntries(m.toAddress));
  if (!m.toCarbonCopy.isEmpty()) finalHeader.add(u"CC: "_s + joinedEntries(m.toCarbonCopy));
  finalHeader.setHeader(u"Subject"_s, encodeHeaderWord(m.subject));
  finalHeader.setHeader(u"X-Mailer"_s, encodeHeaderWord(m.localProgram));
  if (!m.replyTo.isEmpty()) finalHeader.setHeader(u"Reply-To"_s, m.replyTo);
  if (!m.date.isEmpty()) finalHeader.setHeader(u"Date"_s, m.date);
  finalHeader.add(u"Mime-Version: 1.0"_s);
  const QString boundary = kBoundary.toString();
  if (!m.attachments.isEmpty()) {
    finalHeader.add(u"Content-Type: multipart/mixed; boundary=\""_s + boundary + u'"');
  } else {
    finalHeader.add(textContentType() + charset);
  }

  // A run of mails reuses the memory of the last one, unless that was large.
  QByteArray& body = bodyStream.buffer();
  if (body.capacity() > kKeptCapacity) {
    body.clear();
  } else {
    body.resize(0);
  }
  bodyStream.seek(0);
  if (m.attachments.isEmpty()) {
    writeBodyLines();
  } else {
    writeBody(cp1252::encode(u"--"_s + boundary + u"\r\n"_s + textContentType() + charset + u"\r\n\r\n"_s));
    writeBodyLines();
    for (int i = 1; i <= m.attachments.size(); ++i) encodeAttachment(i);
    writeBody(cp1252::encode(u"--"_s + boundary + u"--\r\n"_s));
  }
  bodyStream.seek(0);
}

void MimeComposer::encodeAttachment(int index) {
  const QString entry = mailRecord.attachments.at(index - 1);
  const QString name = encodeHeaderWord(QFileInfo(entry).fileName());
  const qsizetype dot = name.indexOf(u'.');
  const QString fileType = (dot < 0 ? name : name.mid(dot + 1)).left(255);

  QString attachType = u"application/octet-stream"_s;
  QString encodeType = u"base64"_s;
  for (const AttachmentDefault& d : kDefaults) {
    if (fileType == d.fileType) {
      attachType = d.attachType.toString();
      encodeType = d.encodeType.toString();
    }
  }
  if (onAttachmentStartEncode) onAttachmentStartEncode(entry, fileType, attachType, encodeType, nullptr);

  bodyStream.seek(bodyStream.size());
  writeBody(cp1252::encode(u"--"_s + kBoundary.toString() + u"\r\n"_s));
  HeaderList header;
  header.setHeader(u"Content-Type"_s, attachType + u"; name=\""_s + name + u'"');
  header.setHeader(u"Content-Transfer-Encoding"_s, encodeType);
  header.setHeader(u"Content-Disposition"_s, u"attachment; filename=\""_s + name + u'"');
  QByteArray headerBytes;
  for (const QString& line : header.lines) headerBytes += cp1252::encode(line) + "\r\n";
  headerBytes += "\r\n";
  writeBody(headerBytes);

  const QString lower = encodeType.toLower();
  const EncodeMethod method = lower.contains(u"quoted-printable"_s) ? EncodeMethod::QuotedPrintable
                              : lower.contains(u"base64"_s)         ? EncodeMethod::Base64
                                                                    : EncodeMethod::None;
  QFile file(entry);
  if (!file.open(QIODevice::ReadOnly)) {
    if (onAttachmentNotFound) onAttachmentNotFound(entry);
  } else {
    if (onEncodeStart) onEncodeStart(entry);
    if (method == EncodeMethod::None) {
      QBuffer copy;
      copy.open(QIODevice::ReadWrite);
      copyPlain(file, copy);
      bodyStream.seek(bodyStream.size());
      writeBody(dotStuffed(copy.buffer()));
    } else {
      bodyStream.seek(bodyStream.size());
      StreamEncoder encoder;
      encoder.method = method;
      encoder.inputStream = &file;
      encoder.outputStream = &bodyStream;
      encoder.encode();
    }
    if (onEncodeEnd) onEncodeEnd(entry);
  }
  bodyStream.seek(bodyStream.size());
  writeBody("\r\n");
}

}  // namespace kalmora
