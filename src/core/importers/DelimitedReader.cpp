#include "core/importers/DelimitedReader.h"

#include <QBuffer>
#include <QFileInfo>
#include <array>

using namespace Qt::Literals::StringLiterals;

namespace kalmora::importers {
namespace {

constexpr qint64 kGuessBytes = 64 * 1024;
constexpr int kGuessRecords = 20;

bool isLineEnd(char16_t ch) { return ch == u'\r' || ch == u'\n'; }

// The length of the run at the start of the text without a line end and without the stop character.
qsizetype plainRun(QStringView text, char16_t stop) {
  const char16_t* const begin = text.utf16();
  const char16_t* const end = begin + text.size();
  const char16_t* p = begin;
  while (p != end) {
    const char16_t ch = *p;
    if (ch == stop || ch == u'\r' || ch == u'\n') break;
    ++p;
  }
  return p - begin;
}

// The cell counts of the first records of a sample split at a candidate delimiter; the last
// record is left out when the sample is cut off, and so is everything from an unclosed quote.
std::vector<qsizetype> cellCounts(const QString& sample, bool complete, QChar delimiter) {
  DelimitedOptions options;
  options.delimiter = delimiter;
  options.firstRowHasNames = false;
  auto buffer = std::make_unique<QBuffer>();
  buffer->setData(sample.toUtf8());
  buffer->open(QIODevice::ReadOnly);
  std::vector<qsizetype> counts;
  try {
    DelimitedReader reader(std::move(buffer), u"sample"_s, options);
    counts.push_back(reader.columnNames().size());
    QStringList row;
    while (counts.size() < kGuessRecords && reader.next(row)) counts.push_back(row.size());
  } catch (const FormatError&) {
    // A record longer than the first does not fit this delimiter; a quote cut off by the end
    // of an incomplete sample says nothing against it.
    if (complete) counts.push_back(-1);
    return counts;
  }
  if (!complete && counts.size() > 1) counts.pop_back();
  return counts;
}

}  // namespace

DelimitedOptions guessDelimitedOptions(QByteArrayView head, bool complete, QChar fallbackDelimiter) {
  DelimitedOptions options;
  options.encoding = guessEncoding(head, complete);
  QByteArrayView text = head.sliced(byteOrderMarkLength(head, options.encoding));
  if (options.encoding == Encoding::Utf8 && !complete) {
    const qsizetype cut = firstInvalidUtf8(text, true);  // a sequence cut off by the sample's end
    if (cut >= 0) text = text.first(cut);
  }
  if ((options.encoding == Encoding::Utf16Le || options.encoding == Encoding::Utf16Be) && text.size() % 2) {
    text.chop(1);
  }
  std::optional<QString> decoded = decodeStrict(text, options.encoding);
  if (!decoded && !complete && text.size() >= 2)
    decoded = decodeStrict(text.chopped(2), options.encoding);  // a cut pair
  const QString sample = decoded.value_or(QString());

  options.delimiter = fallbackDelimiter;
  qsizetype bestCells = 1;
  const std::array<QChar, 4> candidates = {u';', u',', u'\t', u'|'};
  for (QChar candidate : candidates) {
    const std::vector<qsizetype> counts = cellCounts(sample, complete, candidate);
    if (counts.empty() || counts.front() <= bestCells) continue;
    const bool same = std::all_of(counts.begin(), counts.end(), [&](qsizetype n) { return n == counts.front(); });
    if (same) {
      options.delimiter = candidate;
      bestCells = counts.front();
    }
  }
  return options;
}

DelimitedOptions guessDelimitedOptions(const QString& path) {
  auto device = openFile(path);
  const QByteArray head = device->read(kGuessBytes);
  const QChar fallback = QFileInfo(path).suffix().compare(u"tsv"_s, Qt::CaseInsensitive) == 0 ? u'\t' : u',';
  return guessDelimitedOptions(head, device->atEnd(), fallback);
}

DelimitedReader::DelimitedReader(const QString& path, const DelimitedOptions& options)
    : device_(openFile(path)), options_(options) {
  chars_ = std::make_unique<CharReader>(*device_, path, options_.encoding);
  start();
}

DelimitedReader::DelimitedReader(std::unique_ptr<QIODevice> device, const QString& name,
                                 const DelimitedOptions& options)
    : device_(std::move(device)), options_(options) {
  chars_ = std::make_unique<CharReader>(*device_, name, options_.encoding);
  start();
}

DelimitedReader::~DelimitedReader() = default;

void DelimitedReader::start() {
  QStringList cells;
  for (int i = 0; i < options_.rowsToSkip; ++i) {
    if (!readRecord(cells)) return;
  }
  if (!readRecord(cells)) return;
  if (options_.firstRowHasNames) {
    columnNames_ = uniqueColumnNames(cells);
  } else {
    columnNames_ = generatedColumnNames(cells.size());
    firstRow_ = std::move(cells);
    firstRowPending_ = true;
    firstRowLine_ = recordLine_;
  }
}

bool DelimitedReader::next(QStringList& row) {
  if (firstRowPending_) {
    firstRowPending_ = false;
    row = std::move(firstRow_);
    sourceRow_ = firstRowLine_;
    return true;
  }
  if (!readRecord(row)) return false;
  sourceRow_ = recordLine_;
  // Empty cells after the last column (a trailing delimiter) are dropped; content is not.
  while (row.size() > columnNames_.size() && row.back().isEmpty()) row.removeLast();
  if (row.size() > columnNames_.size()) {
    throw rowError(chars_->fileName(), sourceRow_,
                   u"Die Zeile hat %1 Spalten, die erste Zeile nur %2."_s.arg(row.size()).arg(columnNames_.size()));
  }
  return true;
}

bool DelimitedReader::readRecord(QStringList& cells) {
  cells.clear();
  const char16_t delimiter = options_.delimiter.unicode();
  const char16_t quote = options_.quote.unicode();
  const bool quoting = !options_.quote.isNull();
  char16_t ch = 0;
  bool have = chars_->next(ch);
  while (have && isLineEnd(ch)) have = chars_->next(ch);  // empty lines
  if (!have) return false;
  recordLine_ = chars_->line();

  for (;;) {
    QString field;
    if (quoting && ch == quote) {
      const qint64 openedAt = chars_->line();
      for (;;) {
        const QStringView run = chars_->ahead();
        const qsizetype plain = plainRun(run, quote);
        field.append(run.first(plain));
        chars_->takePlain(plain);
        if (!chars_->next(ch)) {
          throw rowError(chars_->fileName(), openedAt,
                         u"Das Anführungszeichen in dieser Zeile wird bis zum Ende der Datei nicht geschlossen."_s);
        }
        if (ch == quote) {
          char16_t after = 0;
          if (!chars_->peek(after) || after != quote) break;
          chars_->next(ch);  // RFC 4180 2.7: a doubled quote stands for one
        }
        field.append(QChar(ch));
      }
      have = chars_->next(ch);
    }
    while (have && ch != delimiter && !isLineEnd(ch)) {
      // The rest of the cell as far as the block in hand goes, in one piece.
      const QStringView run = chars_->ahead();
      const qsizetype plain = plainRun(run, delimiter);
      field.reserve(field.size() + plain + 1);
      field.append(QChar(ch));
      field.append(run.first(plain));
      chars_->takePlain(plain);
      have = chars_->next(ch);
    }
    cells.append(std::move(field));
    if (!have) return true;
    if (ch == delimiter) {
      have = chars_->next(ch);
      if (!have || isLineEnd(ch)) {
        cells.append(QString());
        if (have && ch == u'\r' && chars_->peek(ch) && ch == u'\n') chars_->next(ch);
        return true;
      }
      continue;
    }
    if (ch == u'\r' && chars_->peek(ch) && ch == u'\n') chars_->next(ch);
    return true;
  }
}

}  // namespace kalmora::importers
