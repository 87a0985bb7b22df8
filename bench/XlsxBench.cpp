// Reading an Excel workbook of 100,000 rows × 10 columns (texts in shared strings as Excel
// writes them, whole and decimal numbers, a date column) with XlsxReader, every row through
// next(), against Debian's xlsx2csv converting the same file to /dev/null. The workbook is
// written by this program with libzip. Rounds alternate between the two; each side counts its
// best round. Prints both times and "ratio xlsx2csv / Kalmora = R" (goal: R >= 3).
//
// Usage: bench_xlsx [ROWS [ROUNDS]]   (default 100000 rows, 3 rounds)
#include <zip.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

#include "core/importers/XlsxReader.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Column count of the generated sheet; letter() only covers columns below 26, so this must stay at
// most 26.
constexpr int kColumns = 10;
const char* const kColumnNames[kColumns] = {"Anrede", "Vorname", "Name",   "Straße", "PLZ",
                                            "Ort",    "E-Mail",  "Betrag", "Anzahl", "Geburtstag"};
// Name and town pools are picked by the row number modulo a fixed divisor, so rows repeat in
// cycles and the shared-string table stays small.
const QByteArray kFirstNames[] = {"Anna", "Bernd", "Clara", "Dieter", "Erika", "Fritz", "Gisela", "Hans"};
const QByteArray kLastNames[] = {"Müller", "Schmidt", "Schneider", "Fischer", "Weber", "Meyer", "Wagner", "Becker"};
const QByteArray kTowns[] = {"Berlin", "Köln", "München", "Düsseldorf", "Leipzig", "Münster"};

// The column letter of a 0-based column below 26.
char letter(int column) { return static_cast<char>('A' + column); }

// The shared strings and the sheet of the workbook, as Excel lays them out.
struct Parts {
  QByteArray sharedStrings;
  QByteArray sheet;
};

// Builds the sheet XML and the shared-string table in one pass; the strings part is written last
// because indices are assigned while the sheet is written.
Parts makeParts(int rows) {
  QList<QByteArray> strings;
  QHash<QByteArray, int> index;
  const auto shared = [&](const QByteArray& text) {
    auto it = index.constFind(text);
    if (it != index.cend()) return *it;
    index.insert(text, static_cast<int>(strings.size()));
    strings.append(text);
    return static_cast<int>(strings.size() - 1);
  };
  Parts parts;
  QByteArray& sheet = parts.sheet;
  // Reserves about 420 bytes per row up front, so the many appends below don't keep reallocating a
  // buffer that grows to tens of megabytes.
  sheet.reserve(qsizetype(rows) * 420);
  sheet +=
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
      "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>";
  // A cell with t="s" holds a shared-string index rather than the text. Column 4 in row 2 gets the
  // reference "E2".
  const auto stringCell = [&](int column, int row, const QByteArray& text) {
    sheet += "<c r=\"" + QByteArray(1, letter(column)) + QByteArray::number(row) + "\" t=\"s\"><v>" +
             QByteArray::number(shared(text)) + "</v></c>";
  };
  // Style 0 leaves out the s attribute, so only the date column (style 1) carries one.
  const auto numberCell = [&](int column, int row, const QByteArray& value, int style) {
    sheet += "<c r=\"" + QByteArray(1, letter(column)) + QByteArray::number(row) + "\"" +
             (style ? " s=\"" + QByteArray::number(style) + "\"" : QByteArray()) + "><v>" + value + "</v></c>";
  };
  // Row element 1 is the header and rows 2 to rows + 1 hold the data, so n runs from 0 to rows -
  // 1.
  for (int row = 1; row <= rows + 1; ++row) {
    sheet += "<row r=\"" + QByteArray::number(row) + "\" spans=\"1:10\">";
    if (row == 1) {
      for (int column = 0; column < kColumns; ++column) stringCell(column, row, kColumnNames[column]);
    } else {
      const int n = row - 2;
      const QByteArray last = kLastNames[n % 8];
      stringCell(0, row, n % 2 ? "Frau" : "Herr");
      stringCell(1, row, kFirstNames[n % 7]);
      stringCell(2, row, last);
      stringCell(3, row, "Hauptstraße " + QByteArray::number(n % 200 + 1));
      // Gives five-digit postal codes from 10000 up to 99998.
      numberCell(4, row, QByteArray::number(10000 + n % 89999), 0);
      stringCell(5, row, kTowns[n % 6]);
      stringCell(6, row, "kunde" + QByteArray::number(n) + "@example.org");
      // Seventeen significant digits print the double so that it reads back to the same value.
      numberCell(7, row, QByteArray::number(n * 0.37 + 0.1, 'g', 17), 0);
      numberCell(8, row, QByteArray::number(n % 50), 0);
      // Style 1 is the second xf in styles.xml, the one with a number format applied; the column
      // header calls this column Geburtstag.
      numberCell(9, row, QByteArray::number(20000 + n % 20000), 1);
    }
    sheet += "</row>";
  }
  sheet += "</sheetData></worksheet>";
  QByteArray& sst = parts.sharedStrings;
  // uniqueCount is the number of distinct texts that shared() collected.
  sst +=
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
      "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" count=\"" +
      QByteArray::number(qsizetype(rows) * 7 + kColumns) + "\" uniqueCount=\"" + QByteArray::number(strings.size()) +
      "\">";
  for (const QByteArray& text : strings) sst += "<si><t>" + text + "</t></si>";
  sst += "</sst>";
  return parts;
}

// Writes a minimal package: content types, the root relationship to the workbook, and the
// workbook's relationships to the sheet, styles and shared strings. Returns false when libzip
// cannot create, add or close.
bool writeWorkbook(const QString& path, int rows) {
  const Parts parts = makeParts(rows);
  const QList<std::pair<const char*, QByteArray>> entries = {
      {"[Content_Types].xml",
       "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
       "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
       "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
       "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
       "<Override PartName=\"/xl/workbook.xml\" "
       "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
       "<Override PartName=\"/xl/worksheets/sheet1.xml\" "
       "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
       "<Override PartName=\"/xl/styles.xml\" "
       "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>"
       "<Override PartName=\"/xl/sharedStrings.xml\" "
       "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml\"/></Types>"},
      {"_rels/.rels",
       "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
       "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
       "<Relationship Id=\"rId1\" "
       "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
       "Target=\"xl/workbook.xml\"/></Relationships>"},
      {"xl/workbook.xml",
       "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
       "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
       "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
       "<sheets><sheet name=\"Kunden\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
      {"xl/_rels/workbook.xml.rels",
       "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
       "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
       "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
       "worksheet\" Target=\"worksheets/sheet1.xml\"/>"
       "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
       "styles\" Target=\"styles.xml\"/>"
       "<Relationship Id=\"rId3\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
       "sharedStrings\" Target=\"sharedStrings.xml\"/></Relationships>"},
      {"xl/styles.xml",
       "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
       "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
       "<cellXfs count=\"2\"><xf numFmtId=\"0\"/><xf numFmtId=\"14\" applyNumberFormat=\"1\"/></cellXfs>"
       "</styleSheet>"},
      {"xl/sharedStrings.xml", parts.sharedStrings},
      {"xl/worksheets/sheet1.xml", parts.sheet},
  };
  int error = 0;
  // ZIP_TRUNCATE empties a file already at the path instead of adding to it.
  zip_t* zip = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  if (!zip) return false;
  for (const auto& [name, bytes] : entries) {
    // With freep 0, libzip does not take the buffer; it only reads it when the archive is closed.
    zip_source_t* source = zip_source_buffer(zip, bytes.constData(), static_cast<zip_uint64_t>(bytes.size()), 0);
    // When zip_file_add fails the source still belongs to the caller, so it is freed here;
    // zip_discard then drops the archive without writing it.
    if (!source || zip_file_add(zip, name, source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) < 0) {
      zip_source_free(source);
      zip_discard(zip);
      return false;
    }
  }
  return zip_close(zip) == 0;  // the entries' bytes must live until here
}

// Seconds for every row of the workbook through XlsxReader; `rows` gets their number.
double readOurs(const QString& path, qint64& rows) {
  QElapsedTimer timer;
  timer.start();
  kalmora::importers::XlsxReader reader(path, 0);
  QStringList row;
  rows = 0;
  while (reader.next(row)) ++rows;
  return timer.nsecsElapsed() / 1e9;
}

// Seconds for xlsx2csv converting the workbook to /dev/null; negative when it fails.
double readPeer(const QString& xlsx2csv, const QString& path) {
  QElapsedTimer timer;
  timer.start();
  QProcess process;
  process.setStandardOutputFile(QProcess::nullDevice());
  process.start(xlsx2csv, {path, u"/dev/null"_s});
  if (!process.waitForFinished(-1) || process.exitCode() != 0) return -1;
  return timer.nsecsElapsed() / 1e9;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  // A missing or non-numeric argument gives 0 from atoi, which is raised to at least 10 rows and 1
  // round.
  const int rows = argc > 1 ? std::max(10, std::atoi(argv[1])) : 100'000;
  const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
  const QString xlsx2csv = QStandardPaths::findExecutable(u"xlsx2csv"_s);
  if (xlsx2csv.isEmpty()) {
    std::fprintf(stderr, "bench_xlsx: xlsx2csv is missing (Debian package xlsx2csv)\n");
    return 1;
  }
  QTemporaryDir dir;
  const QString path = dir.filePath(u"kunden.xlsx"_s);
  if (!writeWorkbook(path, rows)) {
    std::fprintf(stderr, "bench_xlsx: cannot write %s\n", qPrintable(path));
    return 1;
  }
  std::printf("%d rows x %d columns, %lld bytes, %d rounds\n", rows, kColumns, QFile(path).size(), rounds);
  // Both start far above any real time, so the first round sets each side's best and std::min
  // keeps the fastest round.
  double ours = 1e9;
  double peer = 1e9;
  for (int round = 0; round < rounds; ++round) {
    qint64 read = 0;
    ours = std::min(ours, readOurs(path, read));
    // Checked in every round, so a reader that stops early fails the run instead of looking fast.
    if (read != rows) {
      std::fprintf(stderr, "bench_xlsx: read %lld rows, not %d\n", read, rows);
      return 1;
    }
    const double peerTime = readPeer(xlsx2csv, path);
    if (peerTime < 0) {
      std::fprintf(stderr, "bench_xlsx: xlsx2csv failed\n");
      return 1;
    }
    peer = std::min(peer, peerTime);
  }
  std::printf("Kalmora XlsxReader: %.3f s\nxlsx2csv:           %.3f s\n", ours, peer);
  // Above 1 means XlsxReader was faster; with 0.5 s for xlsx2csv and 0.1 s for XlsxReader it
  // prints 5.00.
  std::printf("ratio xlsx2csv / Kalmora = %.2f (goal >= 3)\n", peer / ours);
  return 0;
}
