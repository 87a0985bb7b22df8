/*
 * Reads a dBase table into rows of cell texts. dbfHeaderProblem checks the raw header bytes before
 * shapelib opens the file. The constructor then opens it through shapelib with an error hook,
 * records the visible fields with their offsets and decodes their names. next walks the records in
 * order, skipping deleted ones, and fieldText turns each field's bytes into text by the field's
 * type. Table holds the shapelib handle, closing it when destroyed, together with the reading
 * position and the single DbfTextDecoder that all text, names included, goes through.
 */
#include "core/importers/DbfReader.h"

#include <shapefil.h>

#include <QDate>
#include <QFile>
#include <QTime>
#include <QtEndian>
#include <bit>
#include <cstring>

#include "core/importers/CellText.h"
#include "core/importers/DbfTextDecoder.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora::importers {
namespace {

// The fixed header and each field descriptor both take 32 bytes, and the descriptors follow the
// header back to back, so descriptor n starts at 32 + 32·n.
constexpr int kHeaderSize = 32;
constexpr int kDescriptorSize = 32;

// The version bytes of dBase II to 7, FoxBASE, FoxPro and Visual FoxPro tables.
bool isKnownVersion(unsigned char version) {
  static constexpr unsigned char kVersions[] = {0x02, 0x03, 0x04, 0x05, 0x07, 0x30, 0x31, 0x32, 0x43, 0x63,
                                                0x7B, 0x83, 0x87, 0x8B, 0x8E, 0xCB, 0xE5, 0xF5, 0xFB};
  return std::find(std::begin(kVersions), std::end(kVersions), version) != std::end(kVersions);
}

// shapelib's Error hook has no context: the message of the last failure on this thread.
thread_local QString lastShapelibError;

// Installed as shapelib's Error hook by the constructor; callers read lastShapelibError right
// after a failed shapelib call to name the cause.
void recordShapelibError(const char* message) { lastShapelibError = QString::fromLocal8Bit(message); }

}  // namespace

QString dbfHeaderProblem(QByteArrayView head, qint64 fileSize) {
  // Bytes are read as unsigned so version bytes and values above 127 compare correctly.
  const auto byte = [&](qsizetype i) { return static_cast<unsigned char>(head[i]); };
  // Every later read either lies within these 32 bytes or is checked against head.size() first.
  if (head.size() < kHeaderSize) return u"Der Dateikopf ist unvollständig."_s;
  if (!isKnownVersion(byte(0))) return u"Die Datei ist keine dBase-Tabelle (unbekannte Version %1)."_s.arg(byte(0));
  // Only upper limits are checked, so a month or day of 0 passes.
  if (byte(2) > 12 || byte(3) > 31) return u"Das Datum der letzten Änderung im Dateikopf ist ungültig."_s;
  const int headerLength = qFromLittleEndian<quint16>(head.data() + 8);
  const int recordLength = qFromLittleEndian<quint16>(head.data() + 10);
  // The smallest possible header is the 32-byte block, one descriptor and the 0x0D terminator: 65
  // bytes, so a header length of 64 is rejected.
  if (headerLength < kHeaderSize + kDescriptorSize + 1 || headerLength > fileSize) {
    return u"Die Länge des Dateikopfs (%1 Bytes) passt nicht zur Datei (%2 Bytes)."_s.arg(headerLength).arg(fileSize);
  }
  // The field descriptors end with 0x0D; the header may go on after it (Visual FoxPro).
  int widths = 1;  // the deletion flag
  for (qsizetype at = kHeaderSize;; at += kDescriptorSize) {
    // The caller may pass fewer bytes than the header has (the constructor reads 8225,
    // detectFormat 4096), so a header whose descriptors run past them is judged only as far as it
    // is seen.
    if (at >= head.size()) return {};  // the rest of the descriptors is not at hand
    if (byte(at) == 0x0D) break;
    // A descriptor must end before headerLength to leave room for the terminator: with a length of
    // 65, a descriptor at 32 fits, but at 64 only 0x0D may stand.
    if (at + kDescriptorSize >= headerLength) {
      return u"Die Länge des Dateikopfs (%1 Bytes) passt nicht zu seinen Feldbeschreibungen."_s.arg(headerLength);
    }
    if (at + kDescriptorSize > head.size()) return {};
    const char type = static_cast<char>(byte(at + 11));
    // Character fields of FoxPro and Clipper keep a width above 255 in the decimals byte.
    widths += byte(at + 16) + (type == 'C' ? 256 * byte(at + 17) : 0);
  }
  if (widths != recordLength) {
    return u"Die Satzlänge im Dateikopf (%1) passt nicht zu den Feldern (%2)."_s.arg(recordLength).arg(widths);
  }
  return {};
}

struct DbfReader::Table {
  DBFHandle handle = nullptr;
  struct Field {
    char type;
    int offset;
    int width;
  };
  QList<Field> fields;  // the visible fields, Visual FoxPro's _NullFlags left out
  int records = 0;
  // Limits next, so a record the file holds only in part is reported instead of being handed to
  // shapelib.
  int completeRecords = 0;  // the records the file's size holds whole
  // Zero-based index of the record next will look at; the source row is this plus one.
  int nextRecord = 0;
  std::optional<DbfTextDecoder> decoder;
  // Decides whether a B field is read as a double or left empty.
  bool foxPro = false;

  // table_ is built before the constructor body runs, so the handle is closed even when a later
  // step of the constructor throws.
  ~Table() {
    if (handle) DBFClose(handle);
  }
};

DbfReader::DbfReader(const QString& path, std::optional<Encoding> encoding)
    : path_(path), table_(std::make_unique<Table>()) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    throw FileError(u"Die Datei \"%1\" kann nicht gelesen werden: %2"_s.arg(path, file.errorString()));
  }
  // Room for the header, 256 descriptors and the terminator.
  const QByteArray head = file.read(kHeaderSize + 256 * kDescriptorSize + 1);
  const qint64 fileSize = file.size();
  // Closed before shapelib opens the same file itself.
  file.close();
  if (const QString problem = dbfHeaderProblem(head, fileSize); !problem.isEmpty()) {
    throw FormatError(u"Die dBase-Datei \"%1\" ist beschädigt: %2"_s.arg(path, problem));
  }
  SAHooks hooks;
  SASetupDefaultHooks(&hooks);
  hooks.Error = recordShapelibError;
  // Cleared so that an earlier failure's message cannot appear in this file's error.
  lastShapelibError.clear();
  table_->handle = DBFOpenLL(QFile::encodeName(path).constData(), "rb", &hooks);
  if (!table_->handle) {
    throw FormatError(u"Die dBase-Datei \"%1\" kann nicht geöffnet werden: %2"_s.arg(path, lastShapelibError));
  }
  DBFHandle dbf = table_->handle;
  table_->foxPro = head[0] == 0x30 || head[0] == 0x31 || head[0] == 0x32;
  table_->decoder.emplace(encoding, QString::fromLatin1(DBFGetCodePage(dbf)));
  table_->records = DBFGetRecordCount(dbf);
  // Counts the records the file's bytes can hold. With 1000 bytes, a 97-byte header and 20-byte
  // records, (1000 − 97) / 20 = 45, so a header claiming 50 records fails at record 46. The max
  // guards against a zero record length.
  table_->completeRecords = static_cast<int>(
      std::min<qint64>(table_->records, (fileSize - dbf->nHeaderLength) / std::max(1, dbf->nRecordLength)));
  QStringList names;
  for (int i = 0; i < DBFGetFieldCount(dbf); ++i) {
    char name[XBASE_FLDNAME_LEN_READ + 1] = {};
    int width = 0;
    // The name buffer is zeroed and one byte longer than the name, so qstrnlen below always stops
    // within it.
    DBFGetFieldInfo(dbf, i, name, &width, nullptr);
    const char type = DBFGetNativeFieldType(dbf, i);
    // Skipped here so that a field's index in fields matches its column name's index.
    if (type == '0') continue;  // _NullFlags: Visual FoxPro's bookkeeping, no data
    table_->fields.append({type, dbf->panFieldOffset[i], width});
    // A name the decoder rejects becomes an empty string instead of failing the open.
    names.append(table_->decoder->decode(QByteArrayView(name, qstrnlen(name, sizeof name))).value_or(QString()));
  }
  columnNames_ = uniqueColumnNames(names);
}

DbfReader::~DbfReader() = default;

bool DbfReader::next(QStringList& row) {
  Table& table = *table_;
  for (; table.nextRecord < table.records; ++table.nextRecord) {
    const qint64 record = table.nextRecord + 1;
    if (table.nextRecord >= table.completeRecords) {
      throw rowError(path_, record, u"Der Datensatz ist unvollständig; die Datei ist abgeschnitten."_s);
    }
    const char* raw = DBFReadTuple(table.handle, table.nextRecord);
    if (!raw) throw rowError(path_, record, u"Der Datensatz kann nicht gelesen werden: %1"_s.arg(lastShapelibError));
    // Deleted records still advance nextRecord through the loop's increment, so later rows keep
    // their record numbers.
    if (raw[0] == '*') continue;  // deleted
    row.resize(table.fields.size());
    for (int i = 0; i < table.fields.size(); ++i) {
      const Table::Field& field = table.fields[i];
      row[i] = fieldText(i, QByteArrayView(raw + field.offset, field.width), record);
    }
    // The loop's increment does not run on return, so the position moves on here.
    ++table.nextRecord;
    sourceRow_ = record;
    return true;
  }
  return false;
}

QString DbfReader::decode(QByteArrayView bytes, qint64 record) const {
  std::optional<QString> text = table_->decoder->decode(bytes);
  if (!text) throw rowError(path_, record, u"Der Text passt nicht zur gewählten Kodierung."_s);
  return *text;
}

QString DbfReader::fieldText(int field, QByteArrayView raw, qint64 record) const {
  const char type = table_->fields[field].type;
  // NUL padding becomes spaces before trimming, so a field filled with zeros reads as empty.
  const QByteArray trimmed = raw.toByteArray().replace('\0', ' ').trimmed();
  switch (type) {
    case 'C':
      // Decoded from the untrimmed bytes so that a multi-byte encoding sees whole sequences; NULs
      // are removed only after decoding.
      return decode(raw, record).remove(QChar(0)).trimmed();
    case 'D': {
      // Eight digits for year, month and day become day.month.year; blank or invalid text gives an
      // empty cell.
      const QDate date = QDate::fromString(QString::fromLatin1(trimmed), u"yyyyMMdd"_s);
      return date.isValid() ? date.toString(u"dd.MM.yyyy"_s) : QString();
    }
    case 'N':
    case 'F': {
      bool ok = false;
      const double number = trimmed.toDouble(&ok);
      return ok ? numberText(number) : QString();  // "*****": too wide for the field, or null
    }
    case 'L':
      if (trimmed.size() == 1 && QByteArrayView("TtYy").contains(trimmed[0])) return booleanText(true);
      if (trimmed.size() == 1 && QByteArrayView("FfNn").contains(trimmed[0])) return booleanText(false);
      return {};
    case 'I':
    case '+':
      return raw.size() == 4 ? QString::number(qFromLittleEndian<qint32>(raw.data())) : QString();
    case 'Y':
      // Y is an 8-byte integer in ten-thousandths: a stored 123450000 becomes 12345.
      return raw.size() == 8 ? numberText(static_cast<double>(qFromLittleEndian<qint64>(raw.data())) / 10000)
                             : QString();
    case 'T': {
      if (raw.size() != 8) return {};
      const qint32 julianDay = qFromLittleEndian<qint32>(raw.data());
      const qint32 milliseconds = qFromLittleEndian<qint32>(raw.data() + 4);
      // A day number of 0 stands for an empty time stamp.
      if (julianDay == 0) return {};
      const QDate date = QDate::fromJulianDay(julianDay);
      // Rounds to the nearest second and keeps it within one day: 45296500 ms gives 45297 s, which
      // is 12:34:57.
      const int seconds = std::clamp((milliseconds + 500) / 1000, 0, 86399);
      return isoDateTimeText(u"%1T%2"_s.arg(date.toString(Qt::ISODate), QTime(0, 0).addSecs(seconds).toString()));
    }
    case 'B':
      // Visual FoxPro: a double; dBase: the block number of a memo.
      if (!table_->foxPro || raw.size() != 8) return {};
      // The eight little-endian bytes are reinterpreted as an IEEE double.
      return numberText(std::bit_cast<double>(qFromLittleEndian<quint64>(raw.data())));
    case 'M':
    case 'G':
    case 'P':
    case 'W':
      return {};  // the text is in the memo file, which shapelib does not read
    case 'O':
    case '@':
      return {};  // dBase 7's binary numbers and time stamps: not read
    default:
      // Fields of any other type are decoded as text, in the same way as C fields.
      return decode(raw, record).remove(QChar(0)).trimmed();
  }
}

}  // namespace kalmora::importers
