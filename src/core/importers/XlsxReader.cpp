#include "core/importers/XlsxReader.h"

#include "core/importers/SheetNames.h"
#include "core/importers/XlsxWorkbook.h"
#include "core/importers/ZipArchive.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora::importers {
namespace {

char16_t unit(char c) { return static_cast<unsigned char>(c); }

// The 0-based column of a cell reference ("C5" → 2), in the sheet's bytes or parsed text; -1
// without letters.
template <typename View>
qsizetype referenceColumn(View reference) {
  qsizetype column = 0;
  qsizetype letters = 0;
  for (const auto ch : reference) {
    const char16_t c = unit(ch);
    if (c < u'A' || c > u'Z') break;
    column = column * 26 + (c - u'A' + 1);
    if (++letters > 3) return kMaxSheetColumns;
  }
  return letters == 0 ? -1 : column - 1;
}

constexpr qint64 kScanChunkSize = 256 * 1024;

// A whole number in the sheet's bytes, as cell indexes are written; -1 for anything else.
qsizetype plainNumber(QByteArrayView digits) {
  if (!digits.isEmpty() && digits.size() <= 15 &&
      std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    qsizetype number = 0;
    for (const char c : digits) number = number * 10 + (c - '0');
    return number;
  }
  bool ok = false;
  const qsizetype number = digits.trimmed().toLongLong(&ok);
  return ok ? number : -1;
}

// Cell text from the sheet's UTF-8, its "_xHHHH_" escapes decoded.
QString escapedText(const QByteArray& utf8) {
  QString text = QString::fromUtf8(utf8);
  return utf8.contains("_x") ? decodeXlsxEscapes(text) : text;
}

}  // namespace

XlsxReader::XlsxReader(const QString& path, int sheet, bool firstRowHasNames)
    : zip_(std::make_unique<ZipArchive>(path)) {
  const XlsxWorkbook workbook(*zip_);
  if (sheet < 0 || sheet >= workbook.sheets().size()) throw missingSheetError(path, sheet);
  sheetPart_ = workbook.sheets()[sheet].part;
  if (sheetPart_.isEmpty() || !zip_->contains(sheetPart_)) throw missingSheetError(path, sheet);
  date1904_ = workbook.date1904();
  sharedStrings_ = workbook.readSharedStrings();
  styles_ = workbook.readCellStyles();
  rewind();
  start(firstRowHasNames);
}

XlsxReader::~XlsxReader() = default;

qsizetype XlsxReader::countColumns() {
  qsizetype columns = 0;
  qsizetype column = 0;
  // A tag: "row" starts the columns anew, "c" is a cell at its r="…" or after the one before,
  // with content unless it closes itself. Text cannot hold a '<' unescaped, so every '<' opens
  // a tag (a CDATA section aside, which costs at most a column too many).
  const auto tag = [&](QByteArrayView text) {
    qsizetype nameEnd = 0;
    while (nameEnd < text.size() && !QByteArrayView(" \t\r\n/").contains(text[nameEnd])) ++nameEnd;
    QByteArrayView name = text.first(nameEnd);
    name = name.sliced(name.lastIndexOf(':') + 1);
    if (name == "row") column = 0;
    if (name != "c") return;
    const qsizetype r = text.indexOf(" r=");
    if (r >= 0 && r + 4 < text.size()) {
      const qsizetype referenced = referenceColumn(text.sliced(r + 4));
      if (referenced >= 0) column = referenced;
    }
    if (!text.endsWith('/') && column < kMaxSheetColumns) columns = std::max(columns, column + 1);
    ++column;
  };
  try {
    ZipArchive::Stream stream(*zip_, sheetPart_);
    QByteArray data;
    for (QByteArray chunk; !(chunk = stream.read(kScanChunkSize)).isEmpty();) {
      data += chunk;
      qsizetype pos = 0;
      for (;;) {
        const qsizetype open = data.indexOf('<', pos);
        const qsizetype close = open < 0 ? -1 : data.indexOf('>', open);
        if (close < 0) {
          pos = open < 0 ? data.size() : open;  // a tag cut by the chunk's end waits for the next
          break;
        }
        tag(QByteArrayView(data).sliced(open + 1, close - open - 1));
        pos = close + 1;
      }
      data.remove(0, pos);
    }
  } catch (const FormatError&) {
    // Damaged data is reported by next() when the rows reach it.
  }
  return columns;
}

void XlsxReader::rewind() {
  sheet_.reset();
  sheet_ = std::make_unique<SheetXmlScanner>(*zip_, sheetPart_);
}

bool XlsxReader::readRow(QStringList& cells, qint64& rowNumber) {
  SheetXmlScanner& sheet = *sheet_;
  while (sheet.nextRow(rowReference_)) {
    bool ok = false;
    const qint64 number = rowReference_.toLongLong(&ok);
    rowNumber = ok && number > 0 ? number : rowNumber + 1;
    sheet.setRow(rowNumber);
    cells.clear();
    qsizetype column = 0;
    while (sheet.nextCell(cell_)) {
      const qsizetype referenced = referenceColumn(QByteArrayView(cell_.reference));
      if (referenced >= 0) column = referenced;
      if (column < kMaxSheetColumns) {
        QString value = cellText(cell_);
        if (!value.isEmpty()) {
          if (cells.size() <= column) cells.resize(column + 1);
          cells[column] = std::move(value);
        }
      }
      ++column;
    }
    if (!cells.isEmpty()) return true;
  }
  return false;
}

QString XlsxReader::cellText(const SheetXmlScanner::Cell& cell) const {
  const QByteArray& type = cell.type;
  const QByteArray& value = cell.value;
  if (type == "s") {
    const qsizetype index = plainNumber(value);
    return index >= 0 && index < sharedStrings_.size() ? sharedStrings_[index] : QString();
  }
  if (type == "inlineStr") return escapedText(cell.inlineText);
  if (type == "str") return escapedText(value);
  if (type == "b") return value.isEmpty() ? QString() : booleanText(value == "1" || value == "true");
  if (type == "e") return {};
  if (type == "d") return isoDateTimeText(QString::fromUtf8(value));
  if (value.isEmpty()) return escapedText(cell.inlineText);
  bool ok = false;
  const double number = value.toDouble(&ok);
  if (!ok) return QString::fromUtf8(value);
  const qsizetype style = std::max<qsizetype>(0, plainNumber(cell.style));  // no or a bad s: the first
  const NumberStyle numberStyle = style >= 0 && style < styles_.size() ? styles_[style] : NumberStyle::Number;
  return styledNumberText(number, numberStyle, date1904_);
}

}  // namespace kalmora::importers
