/*
 * Turns an HTML file into table rows without an XML parser. HtmlTableScanner pulls characters from
 * a CharReader, recognises tags, and keeps flags for being inside an outer table, a nested one and
 * a cell, handing back one finished row per call. listHtmlTables runs one scanner over the whole
 * file to describe each outer table. HtmlTableReader runs a first pass to find the chosen table's
 * widest row, seeks back to byte 0, and feeds a second scanner's rows out through next(). Both
 * sniff the encoding from the first bytes and rewind, so the device must be seekable.
 */
#include "core/importers/HtmlTableReader.h"

#include <QHash>
#include <array>

using namespace Qt::Literals::StringLiterals;

namespace kalmora::importers {
namespace {

// Bytes read to guess the encoding before the device is rewound; a charset named further into the
// file is not seen.
constexpr qint64 kHeadBytes = 4096;
// Longest table preview; a longer one keeps 79 characters plus an ellipsis.
constexpr qsizetype kPreviewLength = 80;

// The entity names of the Latin-1 characters U+00A0 to U+00FF, in order (HTML 4.01, 24.2).
constexpr std::array<const char16_t*, 96> kLatin1Entities = {
    u"nbsp",   u"iexcl",  u"cent",   u"pound",  u"curren", u"yen",    u"brvbar", u"sect",   u"uml",    u"copy",
    u"ordf",   u"laquo",  u"not",    u"shy",    u"reg",    u"macr",   u"deg",    u"plusmn", u"sup2",   u"sup3",
    u"acute",  u"micro",  u"para",   u"middot", u"cedil",  u"sup1",   u"ordm",   u"raquo",  u"frac14", u"frac12",
    u"frac34", u"iquest", u"Agrave", u"Aacute", u"Acirc",  u"Atilde", u"Auml",   u"Aring",  u"AElig",  u"Ccedil",
    u"Egrave", u"Eacute", u"Ecirc",  u"Euml",   u"Igrave", u"Iacute", u"Icirc",  u"Iuml",   u"ETH",    u"Ntilde",
    u"Ograve", u"Oacute", u"Ocirc",  u"Otilde", u"Ouml",   u"times",  u"Oslash", u"Ugrave", u"Uacute", u"Ucirc",
    u"Uuml",   u"Yacute", u"THORN",  u"szlig",  u"agrave", u"aacute", u"acirc",  u"atilde", u"auml",   u"aring",
    u"aelig",  u"ccedil", u"egrave", u"eacute", u"ecirc",  u"euml",   u"igrave", u"iacute", u"icirc",  u"iuml",
    u"eth",    u"ntilde", u"ograve", u"oacute", u"ocirc",  u"otilde", u"ouml",   u"divide", u"oslash", u"ugrave",
    u"uacute", u"ucirc",  u"uuml",   u"yacute", u"thorn",  u"yuml",
};

// Built once on first use as a function-local static, which the language initialises only once
// even across threads: the common named entities below plus the Latin-1 names.
const QHash<QString, char32_t>& entityTable() {
  static const QHash<QString, char32_t> table = [] {
    QHash<QString, char32_t> t = {
        {u"amp"_s, U'&'},      {u"lt"_s, U'<'},      {u"gt"_s, U'>'},       {u"quot"_s, U'"'},
        {u"apos"_s, U'\''},    {u"euro"_s, 0x20AC},  {u"ndash"_s, 0x2013},  {u"mdash"_s, 0x2014},
        {u"hellip"_s, 0x2026}, {u"bdquo"_s, 0x201E}, {u"ldquo"_s, 0x201C},  {u"rdquo"_s, 0x201D},
        {u"lsquo"_s, 0x2018},  {u"rsquo"_s, 0x2019}, {u"sbquo"_s, 0x201A},  {u"trade"_s, 0x2122},
        {u"bull"_s, 0x2022},   {u"OElig"_s, 0x0152}, {u"oelig"_s, 0x0153},  {u"Scaron"_s, 0x0160},
        {u"scaron"_s, 0x0161}, {u"Yuml"_s, 0x0178},  {u"thinsp"_s, 0x2009}, {u"ensp"_s, 0x2002},
        {u"emsp"_s, 0x2003},
    };
    // Each Latin-1 name maps to 0xA0 plus its index, e.g. index 9, "copy", maps to 0xA0 + 9 =
    // 0xA9.
    for (std::size_t i = 0; i < kLatin1Entities.size(); ++i) t.insert(QString::fromUtf16(kLatin1Entities[i]), 0xA0 + i);
    return t;
  }();
  return table;
}

// HTML white space; the no-break space is folded in separately by appendText.
bool isSpace(char16_t ch) { return ch == u' ' || ch == u'\t' || ch == u'\r' || ch == u'\n' || ch == u'\f'; }
// Only ASCII letters and digits, plus '-' and ':', count, so a non-ASCII letter ends a tag or
// entity name.
bool isNameChar(char16_t ch) { return (ch < 0x80 && QChar(ch).isLetterOrNumber()) || ch == u'-' || ch == u':'; }

}  // namespace

// Rows of the tables of an HTML file, read tag by tag from a CharReader.
class HtmlTableScanner {
 public:
  // table is the 0-based index among outer tables, allHeader stays true only while every cell
  // opened in the row was a <th>, and line is where the row's first cell began.
  struct Row {
    int table = -1;
    QStringList cells;
    bool allHeader = true;
    qint64 line = 0;
  };

  // The scanner reads from the device's current position, so callers seek to 0 before building
  // one.
  HtmlTableScanner(QIODevice& device, const QString& name, Encoding encoding) : chars_(device, name, encoding) {}

  // The next row of any table that is not inside another; false at the end of the file.
  bool next(Row& row) {
    char16_t ch = 0;
    while (chars_.next(ch)) {
      // Text outside a cell is dropped; a '<' that starts no tag is kept as cell text.
      if (ch != u'<') {
        if (inCell_) appendText(ch);
        continue;
      }
      Tag tag;
      if (!readTag(tag)) {
        if (inCell_) appendText(u'<');
        continue;
      }
      // handle() returns true only when the tag completed a non-empty row.
      if (handle(tag, row)) return true;
    }
    // At end of file a row left open by a missing </tr> or </table> is returned once; the next
    // call finds no cells and returns false.
    return finishRow(row);
  }

 private:
  struct Tag {
    QString name;  // lower case; empty for a comment, declaration or processing instruction
    bool end = false;
  };

  bool handle(const Tag& tag, Row& row) {
    const QString& name = tag.name;
    // The contents of script and style are consumed up to and including their end tag, so tags
    // inside them are never taken for table tags.
    if (!tag.end && (name == u"script" || name == u"style")) {
      skipRawText(name);
      return false;
    }
    if (name == u"table") {
      if (!tag.end) {
        // A table opened inside the current one only raises the depth; inside a cell a blank keeps
        // its text apart from the cell's own.
        if (inTable_) {
          ++nested_;
          if (inCell_) appendText(u' ');
        } else {
          // tableCount_ starts at -1, so the first outer table gets index 0.
          inTable_ = true;
          ++tableCount_;
        }
        return false;
      }
      // An end tag closes a nested table first; only at depth zero does it end the outer table and
      // flush its pending row.
      if (nested_ > 0) {
        --nested_;
        return false;
      }
      // A stray </table> outside any table is ignored.
      if (!inTable_) return false;
      inTable_ = false;
      return finishRow(row);
    }
    if (!inTable_) return false;
    // A <br>, start or end tag and even inside a nested table, drops trailing blanks and adds a
    // line break, after which appendText adds no blank.
    if (name == u"br" && inCell_) {
      while (cell_.endsWith(u' ')) cell_.chop(1);
      cell_.append(u'\n');
      return false;
    }
    // Inside a nested table its cell and row tags only separate words in the outer cell; they
    // never open outer cells or rows.
    if (nested_ > 0) {
      if (inCell_ && (name == u"td" || name == u"th" || name == u"tr")) appendText(u' ');
      return false;
    }
    // Any start or end of a row or row group closes the current row; this implies missing </tr>
    // tags and makes cells outside a <tr> a row of their own.
    if (name == u"tr" || name == u"thead" || name == u"tbody" || name == u"tfoot") return finishRow(row);
    if (name == u"td" || name == u"th") {
      // Start and end cell tags both close the open cell; only a start tag opens a new one, so
      // text between </td> and the next cell is dropped.
      closeCell();
      if (!tag.end) {
        // The row's line is taken when its first cell opens.
        if (cells_.isEmpty()) rowLine_ = chars_.line();
        inCell_ = true;
        // A single <td> makes the whole row non-header.
        allHeader_ = allHeader_ && name == u"th";
      }
    }
    return false;
  }

  void closeCell() {
    if (!inCell_) return;
    // trimmed() also removes the blank left by a nested table and a trailing line break from <br>.
    cells_.append(cell_.trimmed());
    cell_.clear();
    inCell_ = false;
  }

  bool finishRow(Row& row) {
    closeCell();
    // Empty rows such as <tr></tr>, or row-group tags between rows, yield nothing, so handle()
    // keeps scanning.
    if (cells_.isEmpty()) return false;
    row.table = tableCount_;
    row.cells = std::move(cells_);
    row.allHeader = allHeader_;
    row.line = rowLine_;
    // Cleared after the move so the next row starts from an empty list.
    cells_.clear();
    allHeader_ = true;
    return true;
  }

  void appendText(char16_t ch) {
    if (ch == u'&') {
      appendEntity();
      return;
    }
    // Runs of white space and no-break spaces collapse to one blank, none at a cell's start or
    // after a line break; e.g. "  a \n b" becomes "a b".
    if (isSpace(ch) || ch == 0xA0) {
      if (!cell_.isEmpty() && !cell_.endsWith(u' ') && !cell_.endsWith(u'\n')) cell_.append(u' ');
      return;
    }
    cell_.append(QChar(ch));
  }

  // After '&': a named or numeric character reference; anything else stays as it stands.
  void appendEntity() {
    QString name;
    char16_t ch = 0;
    // At most 32 name characters are taken, '#' only as the first, e.g. "&#x41;" gives the name
    // "#x41", terminated by ';'.
    while (name.size() < 32 && chars_.peek(ch) && (isNameChar(ch) || (ch == u'#' && name.isEmpty()))) {
      chars_.next(ch);
      name.append(QChar(ch));
    }
    const bool terminated = chars_.peek(ch) && ch == u';';
    if (terminated) chars_.next(ch);
    char32_t code = 0;
    if (name.startsWith(u'#')) {
      bool ok = false;
      const bool hex = name.size() > 1 && (name[1] == u'x' || name[1] == u'X');
      // For "#x41" the hex branch parses "41" with base 16, giving 65.
      code = hex ? name.mid(2).toUInt(&ok, 16) : name.mid(1).toUInt(&ok, 10);
      // Unparsable numbers, zero and values beyond U+10FFFF fall through to the unknown case.
      if (!ok || code == 0 || code > 0x10FFFF) code = 0;
    } else {
      code = entityTable().value(name, 0);
    }
    // An unknown reference is kept literally, with its ';' if one was read: "&foo;" stays "&foo;"
    // and a bare "& " stays "& ".
    if (code == 0) {
      cell_.append(u'&').append(name);
      if (terminated) cell_.append(u';');
      return;
    }
    // &nbsp; and &#160; pass through the white-space rule like a literal no-break space.
    if (code == 0xA0) {
      appendText(u' ');
      return;
    }
    // fromUcs4 builds a surrogate pair for code points above U+FFFF.
    cell_.append(QString::fromUcs4(&code, 1));
  }

  // After '<'. False when what follows is no tag (the '<' is then text).
  bool readTag(Tag& tag) {
    char16_t ch = 0;
    if (!chars_.peek(ch)) return false;
    // "<!…" and "<?…" yield a nameless tag: a comment is skipped past "-->", anything else past
    // the next '>'.
    if (ch == u'!' || ch == u'?') {
      chars_.next(ch);
      QString start;
      while (start.size() < 2 && chars_.peek(ch) && ch == u'-') {
        chars_.next(ch);
        start.append(u'-');
      }
      if (start == u"--") {
        skipPast(u"-->");
      } else {
        skipPast(u">");
      }
      tag = Tag();
      return true;
    }
    tag.end = ch == u'/';
    if (tag.end) chars_.next(ch);
    // A '<' not followed by an ASCII letter, as in "a < b", is text; the peeked character is then
    // read as ordinary text.
    if (!chars_.peek(ch) || !(ch < 0x80 && QChar(ch).isLetter())) {
      if (!tag.end) return false;
      skipPast(u">");  // "</" without a name: skipped as browsers skip it
      tag = Tag();
      return true;
    }
    tag.name.clear();
    // Names are lowered so that tag matching ignores case.
    while (chars_.peek(ch) && isNameChar(ch)) {
      chars_.next(ch);
      tag.name.append(QChar(ch).toLower());
    }
    // Attributes are skipped to the first '>' outside quotes, so a '>' inside a quoted value does
    // not end the tag; a self-closing "/" is skipped the same way.
    char16_t quote = 0;
    while (chars_.next(ch)) {  // the attributes, which the import does not need
      if (quote != 0) {
        if (ch == quote) quote = 0;
      } else if (ch == u'"' || ch == u'\'') {
        quote = ch;
      } else if (ch == u'>') {
        break;
      }
    }
    return true;
  }

  void skipPast(QStringView end) {
    // A sliding window of the last end.size() characters; reading stops right after `end`, or at
    // end of file, which swallows the rest.
    QString recent;
    char16_t ch = 0;
    while (chars_.next(ch)) {
      recent.append(QChar(ch));
      if (recent.size() > end.size()) recent.remove(0, 1);
      if (recent == end) return;
    }
  }

  // The text of <script> and <style> up to their end tag.
  void skipRawText(const QString& name) {
    const QString end = u"</"_s + name;
    QString recent;
    char16_t ch = 0;
    while (chars_.next(ch)) {
      // The window is lower-cased so "</SCRIPT>" ends a script too; everything up to the following
      // '>' is then skipped.
      recent.append(QChar(ch).toLower());
      if (recent.size() > end.size()) recent.remove(0, 1);
      if (recent == end) {
        skipPast(u">");
        return;
      }
    }
  }

  CharReader chars_;
  // -1 until the first outer table opens.
  int tableCount_ = -1;
  bool inTable_ = false;
  int nested_ = 0;  // tables inside the current one
  bool inCell_ = false;
  // The text of the open cell.
  QString cell_;
  // The closed cells of the current row.
  QStringList cells_;
  bool allHeader_ = true;
  qint64 rowLine_ = 0;
};

Encoding guessHtmlEncoding(QByteArrayView head, bool complete) {
  // A byte-order mark wins and is left to guessEncoding().
  if (head.startsWith("\xEF\xBB\xBF") || head.startsWith("\xFF\xFE") || head.startsWith("\xFE\xFF")) {
    return guessEncoding(head, complete);
  }
  const QByteArray lower = head.toByteArray().toLower();
  // Otherwise the first "charset=" anywhere in the lower-cased head names the encoding: `<meta
  // charset="UTF-8">` skips the quote and yields "utf-8", stopping at the closing quote.
  qsizetype at = lower.indexOf("charset=");
  if (at >= 0) {
    at += 8;
    while (at < lower.size() && (lower[at] == '"' || lower[at] == '\'' || lower[at] == ' ')) ++at;
    qsizetype end = at;
    while (end < lower.size() &&
           (std::isalnum(static_cast<unsigned char>(lower[end])) || lower[end] == '-' || lower[end] == '_')) {
      ++end;
    }
    // An unknown or empty name falls back to guessing from the bytes.
    if (const auto named = encodingForName(QString::fromLatin1(lower.sliced(at, end - at)))) return *named;
  }
  return guessEncoding(head, complete);
}

namespace {

Encoding encodingOf(QIODevice& device, const QString& name) {
  const QByteArray head = device.read(kHeadBytes);
  // `complete` tells the guess whether the head is the whole file; the seek back to 0 lets the
  // scanner start at the first byte.
  const bool complete = device.atEnd();
  if (!device.seek(0)) {
    throw FileError(u"Die Datei \"%1\" kann nicht gelesen werden: %2"_s.arg(name, device.errorString()));
  }
  return guessHtmlEncoding(head, complete);
}

}  // namespace

QList<HtmlTable> listHtmlTables(const QString& path) {
  auto device = openFile(path);
  HtmlTableScanner scanner(*device, path, encodingOf(*device, path));
  QList<HtmlTable> tables;
  HtmlTableScanner::Row row;
  while (scanner.next(row)) {
    // A new entry starts whenever the table index changes; rows come in file order, so each
    // table's rows are contiguous.
    if (tables.isEmpty() || tables.back().index != row.table) {
      HtmlTable table;
      table.index = row.table;
      table.line = row.line;
      // Line breaks from <br> become blanks so the preview stays on one line.
      table.preview = row.cells.join(u", "_s).replace(u'\n', u' ');
      // A 100-character preview becomes 79 characters plus '…', 80 in all.
      if (table.preview.size() > kPreviewLength) table.preview = table.preview.left(kPreviewLength - 1) + u'…';
      tables.append(table);
    }
    // Rows without cells never reach here, since finishRow() drops them.
    ++tables.back().rows;
    tables.back().columns = std::max(tables.back().columns, row.cells.size());
  }
  return tables;
}

HtmlTableReader::HtmlTableReader(const QString& path, int tableIndex, std::optional<bool> firstRowHasNames)
    : device_(openFile(path)), tableIndex_(tableIndex) {
  start(path, firstRowHasNames);
}

HtmlTableReader::HtmlTableReader(std::unique_ptr<QIODevice> device, const QString& name, int tableIndex,
                                 std::optional<bool> firstRowHasNames)
    : device_(std::move(device)), tableIndex_(tableIndex) {
  start(name, firstRowHasNames);
}

void HtmlTableReader::start(const QString& path, std::optional<bool> firstRowHasNames) {
  const Encoding encoding = encodingOf(*device_, path);
  // First pass: the longest row of the table gives the number of columns.
  qsizetype columns = 0;
  {
    HtmlTableScanner scanner(*device_, path, encoding);
    HtmlTableScanner::Row row;
    try {
      while (scanner.next(row)) {
        // The column count is the longest row of the chosen table; scanning stops at the first row
        // of a later table.
        if (row.table == tableIndex_) columns = std::max(columns, row.cells.size());
        if (row.table > tableIndex_) break;
      }
    } catch (const FormatError&) {
      // Reported by next() when the rows reach it.
    }
  }
  // The first pass consumed the device; the second scanner must start again from byte 0 with the
  // same encoding.
  if (!device_->seek(0)) {
    throw FileError(u"Die Datei \"%1\" kann nicht gelesen werden: %2"_s.arg(path, device_->errorString()));
  }
  scanner_ = std::make_unique<HtmlTableScanner>(*device_, path, encoding);
  HtmlTableScanner::Row first;
  do {
    // Rows of earlier tables are skipped; when the table does not exist columnNames_ stays empty
    // and next() returns false.
    if (!scanner_->next(first)) return;
  } while (first.table < tableIndex_);
  if (first.table != tableIndex_) return;
  // An explicit choice wins; otherwise a first row made only of <th> cells names the columns.
  firstRowHasNames_ = firstRowHasNames.value_or(first.allHeader);
  // Padding the first row to the widest row makes the names cover every row: a 2-cell header in a
  // table whose longest row has 4 cells gains "Spalte 3" and "Spalte 4".
  first.cells.resize(std::max(columns, first.cells.size()));
  if (firstRowHasNames_) {
    columnNames_ = uniqueColumnNames(first.cells);
  } else {
    // Without names the first row is data, so it is held back for the first next().
    columnNames_ = generatedColumnNames(first.cells.size());
    firstRow_ = std::move(first.cells);
    firstRowPending_ = true;
    firstRowLine_ = first.line;
  }
}

HtmlTableReader::~HtmlTableReader() = default;

bool HtmlTableReader::next(QStringList& row) {
  // The held first row goes out before any scanned row.
  if (firstRowPending_) {
    firstRowPending_ = false;
    row = std::move(firstRow_);
    sourceRow_ = firstRowLine_;
    return true;
  }
  if (!scanner_ || columnNames_.isEmpty()) return false;
  HtmlTableScanner::Row next;
  // The end of file or a row of a later table ends this table; dropping the scanner makes later
  // calls return false at once.
  if (!scanner_->next(next) || next.table != tableIndex_) {
    scanner_.reset();  // the table has ended
    return false;
  }
  sourceRow_ = next.line;
  row = std::move(next.cells);
  return true;
}

}  // namespace kalmora::importers
