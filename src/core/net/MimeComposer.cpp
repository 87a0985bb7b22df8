#include "core/net/MimeComposer.h"

#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QRegularExpression>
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

// RFC 5322 3.2.3: the characters that keep a display name from being an atom (the "." too,
// which many readers refuse in a bare phrase).
bool needsQuoting(QStringView name) {
  return std::any_of(name.begin(), name.end(), [](QChar c) { return QStringView(u"()<>[]:;@\\,.\"").contains(c); });
}

bool isPrintableAscii(QStringView text) {
  return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() >= 32 && c.unicode() < 127; });
}

// RFC 2231 (RFC 6266 4.3): filename= for an ASCII name, else filename*= with the name's UTF-8
// bytes percent-encoded, on a line of its own.
QString fileNameParameter(const QString& name) {
  if (isPrintableAscii(name)) {
    QString quoted = name;
    quoted.replace(u'\\', u"\\\\"_s).replace(u'"', u"\\\""_s);
    return u" filename=\""_s + quoted + u'"';
  }
  return u"\r\n filename*=UTF-8''"_s + QString::fromLatin1(name.toUtf8().toPercentEncoding());
}

// An encoded word stays within the 76 characters a header line with encoded words may have,
// with room for the header's name on the first line (RFC 2047 2).
constexpr qsizetype kMaxEncodedWord = 66;

// RFC 5321 4.5.3.1.6: a text line, without its CR LF.
constexpr qsizetype kMaxLineBytes = 998;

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

// The stuffing undone: every line (after each CR LF) that begins with "." loses that one.
QByteArray dotUnstuffed(const QByteArray& bytes) {
  QByteArray out;
  out.reserve(bytes.size());
  qsizetype start = 0;
  while (start < bytes.size()) {
    if (bytes[start] == '.') ++start;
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

QString MimeComposer::textContentType(SubType type) {
  switch (type) {
    case SubType::Plain:
      return u"Content-Type: text/plain; charset="_s;
    case SubType::Html:
      return u"Content-Type: text/html; charset="_s;
  }
  return {};
}

QString MimeComposer::encodeHeaderWord(const QString& text) const {
  if (std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() >= 32 && c.unicode() <= 'z'; })) {
    if (text.size() <= kMaxEncodedWord) return text;
    // A long value is folded before blanks (RFC 5322 2.2.3); one without room to fold is split
    // into encoded words instead.
    QString folded;
    qsizetype lineStart = 0;
    qsizetype lastBlank = -1;
    for (qsizetype i = 0; i < text.size(); ++i) {
      if (text[i] == u' ' && i > lineStart) lastBlank = i;
      if (i - lineStart >= kMaxEncodedWord && lastBlank > lineStart) {
        folded += QStringView(text).sliced(lineStart, lastBlank - lineStart);
        folded += u"\r\n"_s;
        lineStart = lastBlank;
      }
    }
    folded += QStringView(text).sliced(lineStart);
    const bool fits = std::ranges::all_of(folded.split(u"\r\n"_s), [](const QString& l) { return l.size() <= 900; });
    if (fits) return folded;
  }
  return encodeWords(text, WordPlace::Text);
}

// Encoded words of whole characters (a character's bytes never straddle two words), joined by a
// folding line break.
QString MimeComposer::encodeWords(const QString& text, WordPlace place) const {
  // A text the mail's charset cannot hold (a header value added after composing) gets a charset
  // of its own: each encoded word names its charset.
  const MailCharset own = mailCharset_.canEncode(text) ? mailCharset_ : MailCharset::forTexts(charset, {text});
  const QString start = u"=?"_s + own.name() + u"?Q?"_s;
  auto encoded = [&](QByteArrayView bytes) { return qEncodeWordText(bytes, place); };
  QStringList words;
  QByteArray chunk;
  qsizetype length = 0;  // of the chunk encoded
  auto flush = [&] {
    if (chunk.isEmpty()) return;
    words.append(start + QString::fromLatin1(encoded(chunk)) + u"?="_s);
    chunk.clear();
    length = 0;
  };
  for (qsizetype i = 0; i < text.size();) {
    const qsizetype n = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
    const QByteArray bytes = own.encode(QStringView(text).mid(i, n));
    const qsizetype added = encoded(bytes).size();
    if (start.size() + length + added + 2 > kMaxEncodedWord) flush();
    chunk += bytes;
    length += added;
    i += n;
  }
  flush();
  return words.join(u"\r\n "_s);
}

QString MimeComposer::mailbox(const QString& name, const QString& address) const {
  const QString angle = u'<' + address + u'>';
  if (name.isEmpty()) return angle;
  QString shown = name;
  if (!isPrintableAscii(name)) {
    shown = encodeWords(name, WordPlace::Phrase);
  } else if (needsQuoting(name)) {
    shown.replace(u'\\', u"\\\\"_s).replace(u'"', u"\\\""_s);
    shown = u'"' + shown + u'"';
  }
  return shown + u' ' + angle;
}

// A recipient or reply entry as it stands, unless it gives a name before "<address>": that name
// is written as a display name must be.
QString MimeComposer::addressEntry(const QString& entry) const {
  const QString trimmed = trimmedEntry(entry);
  const qsizetype lt = trimmed.indexOf(u'<');
  const qsizetype gt = trimmed.indexOf(u'>', lt + 1);
  if (lt <= 0 || gt < 0) return trimmed;
  QString name = trimmed.left(lt).trimmed();
  if (name.size() >= 2 && name.startsWith(u'"') && name.endsWith(u'"')) {
    name = name.mid(1, name.size() - 2).replace(u"\\\""_s, u"\""_s).replace(u"\\\\"_s, u"\\"_s);
  }
  if (name.isEmpty()) return trimmed;
  return mailbox(name, trimmed.mid(lt + 1, gt - lt - 1)) + trimmed.mid(gt + 1);
}

QString MimeComposer::joinedEntries(const QStringList& entries) const {
  QStringList shown;
  for (const QString& entry : entries) shown.append(addressEntry(entry));
  return shown.join(u',');
}

void MimeComposer::writeBody(QByteArrayView bytes) { bodyStream.write(bytes.data(), bytes.size()); }

// The line as it goes out: an HTML page's own charset declaration names the part's charset.
QString MimeComposer::declaringCharset(const QString& entry, SubType type) const {
  if (type != SubType::Html || !entry.startsWith(u"<meta"_s, Qt::CaseInsensitive)) return entry;
  static const QRegularExpression declared(u"(charset=)[\\w.:-]+"_s, QRegularExpression::CaseInsensitiveOption);
  QString line = entry;
  return line.replace(declared, u"\\1"_s + mailCharset_.name());
}

// The text's lines into lines_, dot-stuffed, each ended by CR LF; returns the longest line in
// bytes and tells whether any byte is above 127. One body entry is one line; an entry that
// holds line ends of its own (merged from imported data, say) becomes several lines: a bare CR
// or LF on the wire is no SMTP line end, and an unstuffed "." line inside would end the data.
qsizetype MimeComposer::composeTextLines(const QStringList& lines, SubType type, bool& eightBit) {
  QByteArray& out = lines_;  // reused, so a run of mails allocates once
  if (out.capacity() > kKeptCapacity) out.clear();
  qsizetype room = 0;  // enough for every entry as one line, stuffed, with CR LF
  for (const QString& entry : lines) room += entry.size() + 3;
  out.resize(room);
  qsizetype used = 0;
  qsizetype longest = 0;
  eightBit = false;
  for (const QString& entry : lines) {
    // Most lines are ASCII without line ends of their own: copied straight across.
    const qsizetype n = entry.size();
    char* text = out.data() + used;
    if (n > 0 && entry.front() == u'.') *text++ = '.';
    if (copyAscii(entry, text) && !std::memchr(text, '\r', n) && !std::memchr(text, '\n', n) &&
        !(type == SubType::Html && entry.startsWith(u"<meta"_s, Qt::CaseInsensitive))) {
      text[n] = '\r';
      text[n + 1] = '\n';
      used = text + n + 2 - out.data();
      longest = std::max(longest, n);
      continue;
    }
    out.truncate(used);
    QByteArray line = mailCharset_.encode(declaringCharset(entry, type));
    eightBit = eightBit || std::any_of(line.begin(), line.end(), [](char c) { return uchar(c) > 127; });
    line.replace("\r\n", "\n");
    line.replace('\r', '\n');
    for (const QByteArray& part : line.split('\n')) {
      if (part.startsWith('.')) out += '.';
      out += part;
      out += "\r\n";
      longest = std::max(longest, part.size());
    }
    used = out.size();
    out.resize(used + room);  // the split lines may have taken more than their share
  }
  out.truncate(used);
  return longest;
}

// The composed lines as quoted-printable: lines stay lines, long ones get soft breaks. The
// dot-stuffing comes off first, since the encoding escapes a leading "." itself.
QByteArray MimeComposer::quotedPrintableText() const {
  QBuffer plain;
  plain.open(QIODevice::ReadWrite);
  for (qsizetype start = 0; start < lines_.size();) {
    const qsizetype next = lines_.indexOf("\r\n", start) + 2;  // every composed line ends with CR LF
    const qsizetype from = lines_[start] == '.' ? start + 1 : start;
    plain.write(lines_.constData() + from, next - from);
    start = next;
  }
  QBuffer encoded;
  encoded.open(QIODevice::ReadWrite);
  encodeQuotedPrintable(plain, encoded);
  QByteArray bytes = encoded.buffer();
  if (!bytes.endsWith("\r\n")) bytes += "\r\n";
  return bytes;
}

// The text part: partHeader (the single part's lines go to finalHeader when it is empty), the
// transfer encoding its bytes need, the lines.
void MimeComposer::writeText(const QString& partHeader, const QStringList& lines, SubType type) {
  bool eightBit = false;
  const qsizetype longest = composeTextLines(lines, type, eightBit);
  const bool quoted = longest > kMaxLineBytes || (eightBit && !eightBitTransport);
  eightBitBody_ = eightBitBody_ || (eightBit && !quoted);
  QString transfer;
  if (quoted) {
    transfer = u"Content-Transfer-Encoding: quoted-printable"_s;
  } else if (eightBit) {
    transfer = u"Content-Transfer-Encoding: 8bit"_s;
  }
  const QString contentType = textContentType(type) + mailCharset_.name();
  if (partHeader.isEmpty()) {
    finalHeader.add(contentType);
    if (!transfer.isEmpty()) finalHeader.add(transfer);
  } else {
    QString header = partHeader + contentType + u"\r\n"_s;
    if (!transfer.isEmpty()) header += transfer + u"\r\n"_s;
    writeBody(mailCharset_.encode(header + u"\r\n"_s));
  }
  if (quoted) {
    writeBody(quotedPrintableText());
  } else {
    writeBody(lines_);
  }
}

// The mail's text: one part, or the plain alternative and the HTML in a multipart/alternative.
void MimeComposer::writeContent(const QString& partHeader) {
  const MailRecord& m = mailRecord;
  if (subType != SubType::Html || m.plainAlternative.isEmpty()) {
    writeText(partHeader, m.body, subType);
    return;
  }
  const QString boundary = kAlternativeBoundary.toString();
  const QString type = u"Content-Type: multipart/alternative; boundary=\""_s + boundary + u'"';
  if (partHeader.isEmpty()) {
    finalHeader.add(type);
  } else {
    writeBody(cp1252::encode(partHeader + type + u"\r\n\r\n"_s));
  }
  writeText(u"--"_s + boundary + u"\r\n"_s, m.plainAlternative, SubType::Plain);
  writeText(u"--"_s + boundary + u"\r\n"_s, m.body, SubType::Html);
  writeBody(cp1252::encode(u"--"_s + boundary + u"--\r\n"_s));
}

QByteArray MimeComposer::unstuffedBody() const { return dotUnstuffed(body()); }

void MimeComposer::buildMessage() {
  const MailRecord& m = mailRecord;
  QList<QStringView> texts{m.subject, m.fromName, m.replyTo};
  texts.reserve(m.body.size() + m.plainAlternative.size() + m.toAddress.size() + m.toCarbonCopy.size() + 3);
  for (const QStringList* list : {&m.body, &m.plainAlternative, &m.toAddress, &m.toCarbonCopy}) {
    for (const QString& text : *list) texts.append(text);
  }
  mailCharset_ = MailCharset::forTexts(charset, texts);
  eightBitBody_ = false;

  finalHeader.clear();
  finalHeader.add(u"From: "_s + mailbox(m.fromName, m.fromAddress));
  if (!m.toAddress.isEmpty()) finalHeader.add(u"To: "_s + joinedEntries(m.toAddress));
  if (!m.toCarbonCopy.isEmpty()) finalHeader.add(u"CC: "_s + joinedEntries(m.toCarbonCopy));
  finalHeader.setHeader(u"Subject"_s, encodeHeaderWord(m.subject));
  finalHeader.setHeader(u"X-Mailer"_s, encodeHeaderWord(m.localProgram));
  if (!m.replyTo.isEmpty()) finalHeader.setHeader(u"Reply-To"_s, addressEntry(m.replyTo));
  if (!m.date.isEmpty()) finalHeader.setHeader(u"Date"_s, m.date);
  finalHeader.add(u"Mime-Version: 1.0"_s);
  const QString boundary = kBoundary.toString();
  if (!m.attachments.isEmpty()) {
    finalHeader.add(u"Content-Type: multipart/mixed; boundary=\""_s + boundary + u'"');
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
    writeContent(QString());
  } else {
    writeContent(u"--"_s + boundary + u"\r\n"_s);
    for (int i = 1; i <= m.attachments.size(); ++i) encodeAttachment(i);
    writeBody(cp1252::encode(u"--"_s + boundary + u"--\r\n"_s));
  }
  bodyStream.seek(0);
}

void MimeComposer::encodeAttachment(int index) {
  const QString entry = mailRecord.attachments.at(index - 1);
  const QString fileName = QFileInfo(entry).fileName();
  // The last extension, letter case ignored: "bericht.final.v2.PDF" is a PDF file.
  const QString fileType = QFileInfo(fileName).suffix().toLower().left(255);

  QString attachType;
  QString encodeType = u"base64"_s;
  for (const AttachmentDefault& d : kDefaults) {
    if (fileType == d.fileType) {
      attachType = d.attachType.toString();
      encodeType = d.encodeType.toString();
    }
  }
  if (attachType.isEmpty()) {
    static const QMimeDatabase types;
    attachType = types.mimeTypeForFile(fileName, QMimeDatabase::MatchExtension).name();
  }
  if (onAttachmentStartEncode) onAttachmentStartEncode(entry, fileType, attachType, encodeType, nullptr);

  bodyStream.seek(bodyStream.size());
  writeBody(cp1252::encode(u"--"_s + kBoundary.toString() + u"\r\n"_s));
  // RFC 2231 names the file for current readers; the encoded word in name= is for old ones.
  HeaderList header;
  header.setHeader(u"Content-Type"_s,
                   attachType + u"; name=\""_s + encodeHeaderWord(fileName).replace(u"\r\n "_s, u" "_s) + u'"');
  header.setHeader(u"Content-Transfer-Encoding"_s, encodeType);
  header.setHeader(u"Content-Disposition"_s, u"attachment;"_s + fileNameParameter(fileName));
  QByteArray headerBytes;
  for (const QString& line : header.lines) headerBytes += line.toLatin1() + "\r\n";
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
