/*
 * Tokenises a sheet part's XML from a chunked byte source and walks its rows and cells over the
 * tokens. readToken refills buffer_ when markup is cut off and checks nesting against a stack of
 * open names. It leaves name_, attributes_ and text_ as views into buffer_, and these hold only
 * until the next refill. Callers call nextRow, then nextCell until it returns false. Errors name
 * the row given by setRow or, before one is set, a line of the part.
 */
#include "core/importers/SheetXmlScanner.h"

#include <cstring>

#include "core/importers/RowSource.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora::importers {
namespace {

constexpr qint64 kChunkSize = 256 * 1024;

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// A character that may begin an XML name (any non-ASCII byte is let through as part of one).
bool isNameStart(char c) {
  // The cast to unsigned makes the bytes of a multi-byte UTF-8 sequence compare as 0x80 or more
  // instead of as negative.
  const auto u = static_cast<unsigned char>(c);
  return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || u == '_' || u == ':' || u >= 0x80;
}

bool isNameChar(char c) { return isNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.'; }

// Without a colon, lastIndexOf gives -1 and the whole name stays, so "x:c" and "c" both give "c".
QByteArrayView localName(QByteArrayView name) { return name.sliced(name.lastIndexOf(':') + 1); }

void appendUtf8(QByteArray& out, char32_t code) {
  // Encodes by range; for example U+00E9 is below 0x800 and becomes 0xC3 0xA9.
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// The character an entity or character reference ("amp", "#60", "#x3C") stands for; 0 when it
// is none XML allows.
char32_t entityCharacter(QByteArrayView name) {
  if (name == "lt") return U'<';
  if (name == "gt") return U'>';
  if (name == "amp") return U'&';
  if (name == "apos") return U'\'';
  if (name == "quot") return U'"';
  if (name.size() < 2 || name[0] != '#') return 0;
  const bool hex = name[1] == 'x';
  const QByteArrayView digits = name.sliced(hex ? 2 : 1);
  // With at most eight digits, the sum stays within char32_t for both decimal and hex.
  if (digits.isEmpty() || digits.size() > 8) return 0;
  char32_t code = 0;
  for (const char c : digits) {
    int digit = -1;
    if (c >= '0' && c <= '9') digit = c - '0';
    // Only a lowercase 'x' marks hex, so "#X3C" fails on the 'X'; after "#x" the hex letters may
    // be either case.
    if (hex && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    if (hex && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    if (digit < 0) return 0;
    // For "#x3C": 3 * 16 + 12 = 60, the same as "#60".
    code = code * (hex ? 16 : 10) + static_cast<char32_t>(digit);
  }
  // A code XML does not allow, such as NUL or a surrogate, gives 0 just as an unknown name does.
  const bool allowed = code == 0x9 || code == 0xA || code == 0xD || (code >= 0x20 && code <= 0xD7FF) ||
                       (code >= 0xE000 && code <= 0xFFFD) || (code >= 0x10000 && code <= 0x10FFFF);
  return allowed ? code : 0;
}

}  // namespace

SheetXmlScanner::SheetXmlScanner(const ZipArchive& archive, const QString& entry)
    : stream_(std::make_unique<ZipArchive::Stream>(archive, entry)),
      fileName_(archive.path()),
      entry_(entry),
      chunkSize_(kChunkSize) {
  // The lambda holds a raw pointer to the stream owned by stream_, which lives as long as the
  // scanner.
  source_ = [stream = stream_.get()](qint64 size) { return stream->read(size); };
}

SheetXmlScanner::SheetXmlScanner(Source source, const QString& fileName, const QString& entry, qint64 chunkSize)
    : source_(std::move(source)), fileName_(fileName), entry_(entry), chunkSize_(std::max<qint64>(1, chunkSize)) {}

SheetXmlScanner::~SheetXmlScanner() = default;

void SheetXmlScanner::throwMalformed(const QString& what) const {
  // Counts the line ends in dropped bytes plus those before pos_; once setRow has given a row,
  // that row is named instead.
  const qint64 line = linesBefore_ + QByteArrayView(buffer_).first(pos_).count('\n') + 1;
  throw rowError(fileName_, row_ > 0 ? row_ : line,
                 u"Der Teil \"%1\" ist kein wohlgeformtes XML (%2)."_s.arg(entry_, what));
}

void SheetXmlScanner::throwPremature() const {
  const qint64 line = linesBefore_ + QByteArrayView(buffer_).count('\n') + 1;
  throw rowError(fileName_, row_ > 0 ? row_ : line,
                 u"Der Teil \"%1\" endet vorzeitig; die Datei ist abgeschnitten oder beschädigt."_s.arg(entry_));
}

bool SheetXmlScanner::fill() {
  if (atEnd_) return false;
  if (pos_ > 0) {
    // Line ends of dropped bytes are tallied only while no row is set, since only then do errors
    // name a line.
    if (row_ == 0) linesBefore_ += QByteArrayView(buffer_).first(pos_).count('\n');
    // Consumed bytes are dropped before appending, so the buffer holds the unread tail plus one
    // chunk; views into its old contents are stale after this.
    buffer_.remove(0, pos_);
    pos_ = 0;
  }
  const QByteArray chunk = source_(chunkSize_);
  if (chunk.isEmpty()) {
    // Once the source has returned empty, it is not asked again.
    atEnd_ = true;
    return false;
  }
  buffer_ += chunk;
  return true;
}

bool SheetXmlScanner::needMore() {
  if (!fill()) throwPremature();
  return true;
}

SheetXmlScanner::Token SheetXmlScanner::readToken() {
  for (;;) {
    // The part may end only after a root element was seen and every element has closed.
    if (pos_ >= buffer_.size() && !fill()) {
      if (!openStarts_.isEmpty() || !sawRoot_) throwPremature();
      return Token::EndOfPart;
    }
    const char* data = buffer_.constData();
    const qsizetype size = buffer_.size();
    if (data[pos_] != '<') {
      const void* open = std::memchr(data + pos_, '<', size - pos_);
      // Text that runs to the buffer's end may go on in the next chunk. The scanner refills and
      // rescans from the same place, so one text token is not split at a chunk boundary while data
      // remains.
      if (!open && fill()) continue;
      const qsizetype end = open ? static_cast<const char*>(open) - data : size;
      text_ = QByteArrayView(data + pos_, end - pos_);
      cdata_ = false;
      pos_ = end;
      return Token::Text;
    }
    const QByteArrayView rest(data + pos_, size - pos_);
    if (rest.size() < 2) {
      needMore();
      continue;
    }
    if (rest[1] == '?' || rest.startsWith("<!--")) {
      const bool comment = rest[1] == '!';
      const qsizetype end = rest.indexOf(comment ? "-->" : "?>", 2);
      if (end < 0) {
        needMore();
        continue;
      }
      pos_ += end + (comment ? 3 : 2);
      continue;
    }
    if (rest[1] == '!') {
      // A partial "<![CDATA[" at the buffer's end waits for more bytes; deciding now would take
      // "<![CD" for a declaration.
      if (rest.size() < 9 && QByteArrayView("<![CDATA[").startsWith(rest)) {
        needMore();
        continue;
      }
      if (rest.startsWith("<![CDATA[")) {
        const qsizetype end = rest.indexOf("]]>", 9);
        if (end < 0) {
          needMore();
          continue;
        }
        // CDATA is text, so it is allowed only inside an element.
        if (openStarts_.isEmpty()) throwMalformed(u"Text außerhalb der Elemente"_s);
        // The nine bytes of "<![CDATA[" are skipped and the content is taken verbatim; cdata_
        // tells appendText not to expand '&'.
        text_ = rest.sliced(9, end - 9);
        cdata_ = true;
        pos_ += end + 3;
        return Token::Text;
      }
      // A document type declaration: only before the root element, without an internal subset.
      const qsizetype end = rest.indexOf('>');
      if (end < 0) {
        needMore();
        continue;
      }
      // Rejected after the root element, for anything but "<!DOCTYPE", and for an internal subset
      // marked by '['.
      if (sawRoot_ || !rest.startsWith("<!DOCTYPE") || rest.first(end).contains('['))
        throwMalformed(u"unerwartetes \"<!\""_s);
      pos_ += end + 1;
      continue;
    }
    // A start or end tag: it ends at the first '>' outside quotes.
    qsizetype end = -1;
    char quote = 0;
    // Quotes are tracked so that a '>' inside an attribute value, as in <c a=">">, does not end
    // the tag.
    for (qsizetype i = 1; i < rest.size(); ++i) {
      const char c = rest[i];
      if (quote) {
        if (c == quote) quote = 0;
      } else if (c == '"' || c == '\'') {
        quote = c;
      } else if (c == '>') {
        end = i;
        break;
      } else if (c == '<') {
        throwMalformed(u"\"<\" in einem Tag"_s);
      }
    }
    if (end < 0) {
      needMore();
      continue;
    }
    return rest[1] == '/' ? endTag(end) : startTag(end);
  }
}

SheetXmlScanner::Token SheetXmlScanner::startTag(qsizetype end) {
  const QByteArrayView tag(buffer_.constData() + pos_ + 1, end - 1);  // between '<' and '>'
  // A trailing '/' marks an empty element. It is never pushed and gets no End token, so callers
  // test selfClosing_.
  selfClosing_ = tag.endsWith('/');
  const QByteArrayView inner = selfClosing_ ? tag.chopped(1) : tag;
  qsizetype nameEnd = 0;
  while (nameEnd < inner.size() && isNameChar(inner[nameEnd])) ++nameEnd;
  if (nameEnd == 0 || !isNameStart(inner[0])) throwMalformed(u"ungültiger Elementname"_s);
  if (nameEnd < inner.size() && !isSpace(inner[nameEnd])) throwMalformed(u"ungültiger Elementname"_s);
  // A start tag after the root has closed would be a second root.
  if (sawRoot_ && openStarts_.isEmpty()) throwMalformed(u"ein zweites Wurzelelement"_s);
  sawRoot_ = true;
  const QByteArrayView qualified = inner.first(nameEnd);
  name_ = localName(qualified);
  attributes_ = inner.sliced(nameEnd);
  // Walks the attributes with a no-op only to check their syntax, so a malformed tag fails here
  // even when no caller reads its attributes.
  forEachAttribute(attributes_, [](QByteArrayView, QByteArrayView) {});
  if (!selfClosing_) {
    // Open names are kept end to end in one byte array, with each name's start offset. After
    // <worksheet><sheetData>, openNames_ is "worksheetsheetData" and openStarts_ is {0, 9}.
    openStarts_.append(openNames_.size());
    openNames_.append(qualified);
  }
  pos_ += end + 1;
  return Token::Start;
}

SheetXmlScanner::Token SheetXmlScanner::endTag(qsizetype end) {
  QByteArrayView qualified(buffer_.constData() + pos_ + 2, end - 2);
  while (!qualified.isEmpty() && isSpace(qualified.back())) qualified.chop(1);
  if (openStarts_.isEmpty()) throwMalformed(u"ein End-Tag ohne Start-Tag"_s);
  const qsizetype start = openStarts_.back();
  // The end tag must repeat the innermost open name exactly, prefix included, so "</x:c>" does not
  // close "<c>".
  if (QByteArrayView(openNames_).sliced(start) != qualified) throwMalformed(u"das End-Tag passt nicht zum Start-Tag"_s);
  openStarts_.removeLast();
  openNames_.truncate(start);
  name_ = localName(qualified);
  selfClosing_ = false;
  pos_ += end + 1;
  return Token::End;
}

template <typename Take>
void SheetXmlScanner::forEachAttribute(QByteArrayView text, Take&& take) {
  qsizetype i = 0;
  const qsizetype size = text.size();
  for (;;) {
    // before marks where whitespace starts; each attribute must follow at least one space, so
    // a="1"b="2" is rejected.
    const qsizetype before = i;
    while (i < size && isSpace(text[i])) ++i;
    if (i == size) return;
    if (i == before || !isNameStart(text[i])) throwMalformed(u"ungültiges Attribut"_s);
    const qsizetype nameStart = i;
    while (i < size && isNameChar(text[i])) ++i;
    const QByteArrayView name = text.sliced(nameStart, i - nameStart);
    while (i < size && isSpace(text[i])) ++i;
    if (i == size || text[i] != '=') throwMalformed(u"ungültiges Attribut"_s);
    ++i;
    while (i < size && isSpace(text[i])) ++i;
    if (i == size || (text[i] != '"' && text[i] != '\'')) throwMalformed(u"ungültiges Attribut"_s);
    const char quote = text[i++];
    const qsizetype valueStart = i;
    while (i < size && text[i] != quote) ++i;
    if (i == size) throwMalformed(u"ungültiges Attribut"_s);
    if (text.sliced(valueStart, i - valueStart).contains('<')) throwMalformed(u"\"<\" in einem Attributwert"_s);
    // The value is passed raw, with its references still in it; callers decode it with
    // appendAttribute.
    take(name, text.sliced(valueStart, i - valueStart));
    ++i;
  }
}

void SheetXmlScanner::appendText(QByteArray& out, QByteArrayView raw) {
  if (cdata_) {
    out.append(raw);
    return;
  }
  qsizetype from = 0;
  for (;;) {
    qsizetype i = from;
    while (i < raw.size() && raw[i] != '&' && raw[i] != '\r') ++i;
    out.append(raw.sliced(from, i - from));
    if (i == raw.size()) return;
    if (raw[i] == '\r') {
      out += '\n';  // "\r\n" and a lone "\r" end a line as "\n" does
      from = i + 1 < raw.size() && raw[i + 1] == '\n' ? i + 2 : i + 1;
      continue;
    }
    // The reference runs from '&' to the next ';', so "&amp;" passes "amp"; a missing ';' or an
    // unknown name is malformed.
    const qsizetype semicolon = raw.indexOf(';', i);
    const char32_t code = semicolon < 0 ? 0 : entityCharacter(raw.sliced(i + 1, semicolon - i - 1));
    if (code == 0) throwMalformed(u"ein unbekanntes Zeichen nach \"&\""_s);
    appendUtf8(out, code);
    from = semicolon + 1;
  }
}

void SheetXmlScanner::appendAttribute(QByteArray& out, QByteArrayView raw) {
  out.resize(0);
  if (!raw.contains('&') && !raw.contains('\r')) {
    out.append(raw);
    return;
  }
  // appendText reads cdata_ as the kind of the current text, so it is cleared for the attribute
  // and then restored.
  const bool wasCdata = cdata_;
  cdata_ = false;
  appendText(out, raw);
  cdata_ = wasCdata;
}

// Called just after a start tag with content. It reads until the stack falls below its depth at
// that moment, which is when that element's end tag has been read.
void SheetXmlScanner::skipElement() {
  const qsizetype depth = openStarts_.size();
  while (openStarts_.size() >= depth) {
    if (readToken() == Token::EndOfPart) return;
  }
}

void SheetXmlScanner::readText(QByteArray& out) {
  const qsizetype depth = openStarts_.size();
  for (;;) {
    const Token token = readToken();
    if (token == Token::Text) appendText(out, text_);
    if (token == Token::EndOfPart || openStarts_.size() < depth) return;
  }
}

// Returns on each start tag with content below `depth`. Callers read or skip each child whole, so
// only direct children reach them, and self-closing ones are passed over.
bool SheetXmlScanner::nextChild(qsizetype depth) {
  for (;;) {
    const Token token = readToken();
    if (token == Token::EndOfPart || openStarts_.size() < depth) return false;
    if (token == Token::Start && !selfClosing_) return true;
  }
}

void SheetXmlScanner::readRichText(QByteArray& out) {
  for (const qsizetype depth = openStarts_.size(); nextChild(depth);) {
    // A plain <t> adds its text. <r> is not skipped, so the loop goes on inside it and meets the
    // run's <t>.
    if (name_ == "t") {
      readText(out);
    } else if (name_ != "r") {
      skipElement();  // <rPh> phonetic runs, <phoneticPr>, a run's <rPr>; a run's <t> is its child
    }
  }
}

void SheetXmlScanner::readCellContent(Cell& cell) {
  for (const qsizetype depth = openStarts_.size(); nextChild(depth);) {
    if (name_ == "v") {
      cell.hasValue = true;
      cell.value.resize(0);
      readText(cell.value);
    } else if (name_ == "is") {
      cell.hasInlineText = true;
      cell.inlineText.resize(0);
      readRichText(cell.inlineText);
    } else {
      skipElement();  // <f>: the cached value in <v> is what the sheet shows
    }
  }
}

bool SheetXmlScanner::nextRow(QByteArray& reference) {
  // Cells left unread in the previous row are drained, so the scan stands past that row's end.
  while (inRow_) {
    Cell skipped;
    nextCell(skipped);
  }
  while (!done_) {
    const Token token = readToken();
    // The end of <sheetData> or of the part ends the rows; done_ keeps later calls false.
    if (token == Token::EndOfPart || (token == Token::End && name_ == "sheetData")) {
      done_ = true;
      break;
    }
    if (token != Token::Start || name_ != "row") continue;
    reference.resize(0);
    forEachAttribute(attributes_, [&](QByteArrayView name, QByteArrayView value) {
      if (name == "r") appendAttribute(reference, value);
    });
    // A self-closing <row/> yields a row with no cells: inRow_ stays false, so nextCell returns
    // false at once.
    inRow_ = !selfClosing_;
    // This is the stack depth with the row open; once it drops below this, the row's end tag has
    // been read.
    rowDepth_ = openStarts_.size();
    return true;
  }
  return false;
}

bool SheetXmlScanner::nextCell(Cell& cell) {
  while (inRow_) {
    const Token token = readToken();
    if (token == Token::EndOfPart || openStarts_.size() < rowDepth_) {
      inRow_ = false;
      break;
    }
    if (token != Token::Start) continue;
    if (name_ != "c") {
      if (!selfClosing_) skipElement();
      continue;
    }
    // Every field is reset because the caller may reuse one Cell across calls.
    cell.reference.resize(0);
    cell.type.resize(0);
    cell.style.resize(0);
    cell.value.resize(0);
    cell.inlineText.resize(0);
    cell.hasValue = false;
    cell.hasInlineText = false;
    forEachAttribute(attributes_, [&](QByteArrayView name, QByteArrayView value) {
      // Only the unprefixed one-letter attributes r, t and s are taken.
      if (name.size() != 1) return;
      if (name[0] == 'r') appendAttribute(cell.reference, value);
      if (name[0] == 't') appendAttribute(cell.type, value);
      if (name[0] == 's') appendAttribute(cell.style, value);
    });
    // A self-closing <c/> has no content, so hasValue and hasInlineText stay false.
    if (!selfClosing_) readCellContent(cell);
    return true;
  }
  return false;
}

}  // namespace kalmora::importers
