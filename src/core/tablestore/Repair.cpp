/*
 * Rebuilds a damaged table file from a copy. The file and its WAL are copied to a ".lesen" file,
 * which is opened and, if only its header is damaged, given a mended header. The schema read from
 * the copy is created in a new ".neu" file, and Salvage copies as many rows as can still be read,
 * keeping their row ids. Only after the rebuilt file commits does the original move to ".defekt"
 * and the rebuilt file take its name; a failure before that removes both work files. Returns the
 * number of records saved.
 */
#include "core/tablestore/Repair.h"

#include <sqlite3.h>

#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <algorithm>
#include <limits>
#include <memory>
#include <optional>

#include "core/platform/errors.h"
#include "core/tablestore/Sqlite.h"
#include "core/tablestore/TableErrors.h"
#include "core/tablestore/TableSchema.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora::tablestore {

using detail::Connection;
using detail::quoteName;
using detail::Statement;

namespace {

// Writes a valid SQLite header over a damaged one: the magic text, and where they are out of
// range the page size and the fixed bytes that SQLite checks.
void mendHeader(const QString& path) {
  QFile file(path);
  // A file that cannot be opened, or is shorter than 100 bytes, is left as it is.
  if (!file.open(QIODevice::ReadWrite)) return;
  QByteArray header = file.read(100);
  if (header.size() < 100) return;
  header.replace(0, 16, QByteArray("SQLite format 3\0", 16));
  // The page size is stored big-endian in bytes 16 and 17. The value 1 is valid (SQLite's encoding
  // of 65536), as is any power of two from 512. Bytes 0x10 0x00 give 4096 and stay.
  const int pageSize = (uchar(header[16]) << 8) | uchar(header[17]);
  const bool validPageSize = pageSize == 1 || (pageSize >= 512 && (pageSize & (pageSize - 1)) == 0);
  if (!validPageSize) {
    header[16] = char(0x10);  // 4096, SQLite's default
    header[17] = 0;
  }
  // Bytes 18 and 19 outside 1..2 are set to 2.
  if (uchar(header[18]) < 1 || uchar(header[18]) > 2) header[18] = 2;
  if (uchar(header[19]) < 1 || uchar(header[19]) > 2) header[19] = 2;
  header[21] = 64;
  header[22] = 32;
  header[23] = 32;
  file.seek(0);
  file.write(header);
}

struct Salvage {
  const Connection& source;
  const detail::TableSchema& schema;
  Statement& insert;
  QString columns;
  int saved = 0;
  qint64 maxRowId = 0;

  // Binds the source row id to the first placeholder and each field to the following ones, so
  // records keep their row ids. A failed insert is skipped, and reset lets the same statement take
  // the next row. maxRowId grows only with stored rows.
  void store(const Statement& row) {
    insert.bind(1, row.integer(0));
    for (int i = 0; i < schema.fields.size(); ++i) insert.bind(i + 2, row.value(i + 1));
    try {
      insert.step();
      ++saved;
      maxRowId = std::max(maxRowId, row.integer(0));
    } catch (const TableError&) {
      // A value that breaks a unique index: the first record with that key stays.
    }
    insert.reset();
  }

  // Reads rows in the given order from a start; returns the last row id read, stops at damage.
  std::optional<qint64> scan(const QString& condition, const QString& order, qint64 bound, bool& damaged) {
    // last holds the id of the last row read, or nothing if none was read. An error from the
    // source ends the scan and sets damaged; rows already stored stay.
    std::optional<qint64> last;
    try {
      Statement rows(source,
                     u"SELECT rowid, %1 FROM records WHERE %2 ORDER BY rowid %3"_s.arg(columns, condition, order));
      // bound fills the single ? in condition.
      rows.bind(1, bound);
      while (rows.step()) {
        store(rows);
        last = rows.integer(0);
      }
    } catch (const TableError&) {
      damaged = true;
    }
    return last;
  }

  void probe(qint64 from, qint64 to) {
    // Bounded: a table of the program never holds more row ids than this in one damaged gap.
    to = std::min(to, from + 5'000'000);
    // Each id is looked up on its own, so damage loses only the rows it covers. An error for one
    // id skips that id, and an error preparing the statement ends the probe.
    try {
      Statement row(source, u"SELECT rowid, %1 FROM records WHERE rowid = ?"_s.arg(columns));
      for (qint64 id = from; id <= to; ++id) {
        row.bind(1, id);
        try {
          if (row.step()) store(row);
        } catch (const TableError&) {
        }
        row.reset();
      }
    } catch (const TableError&) {
    }
  }
};

// Turns any schema error into kRepairFailed, naming the file.
detail::TableSchema readDefinitions(const Connection& source) {
  try {
    return detail::readSchema(source, u"main"_s);
  } catch (const TableError& e) {
    throw TableError(kRepairFailed, u"Die Tabelle \"%1\" kann nicht repariert werden: %2"_s.arg(
                                        QFileInfo(source.path()).fileName(), e.message()));
  }
}

}  // namespace

int repairTable(const QString& filePath) {
  if (!QFileInfo(filePath).isFile()) {
    throw TableError(kNoSuchTable, u"Die Tabelle \"%1\" existiert nicht."_s.arg(filePath));
  }
  // All work happens on copies, so the original and its WAL are not written until the final
  // renames.
  const QString copy = filePath + u".lesen"_s;
  const QString rebuilt = filePath + u".neu"_s;
  detail::removeTableFile(copy);
  detail::removeTableFile(rebuilt);
  QFile::copy(filePath, copy);
  // Copying the WAL under the copy's name lets the copy include changes not yet checkpointed into
  // the main file.
  if (QFileInfo::exists(filePath + u"-wal"_s)) QFile::copy(filePath + u"-wal"_s, copy + u"-wal"_s);
  int saved = 0;
  try {
    std::unique_ptr<Connection> source;
    detail::TableSchema schema;
    try {
      source = std::make_unique<Connection>(copy, false);
      // This first read is not wrapped, so a kHeaderCorrupt error from opening or reading reaches
      // the handler below; any other code ends the repair.
      schema = detail::readSchema(*source, u"main"_s);
    } catch (const TableError& e) {
      if (e.code() != kHeaderCorrupt) {
        throw TableError(kRepairFailed, u"Die Tabelle \"%1\" kann nicht repariert werden: %2"_s.arg(
                                            QFileInfo(filePath).fileName(), e.message()));
      }
      // The source is closed before its header is rewritten and opened again; this time a schema
      // error becomes kRepairFailed.
      source.reset();
      mendHeader(copy);
      QFile::remove(copy + u"-shm"_s);
      try {
        source = std::make_unique<Connection>(copy, false);
      } catch (const TableError& again) {
        throw TableError(kRepairFailed, u"Die Tabelle \"%1\" kann nicht repariert werden: %2"_s.arg(
                                            QFileInfo(filePath).fileName(), again.message()));
      }
      schema = readDefinitions(*source);
    }
    Connection target(rebuilt, true);
    // The whole rebuild is one transaction; if anything throws before COMMIT, the catch below
    // deletes the unfinished file.
    target.exec(u"BEGIN IMMEDIATE"_s);
    detail::createSchema(target, u"main"_s, schema);
    QStringList names{u"rowid"_s};
    QStringList placeholders{u"?"_s};
    for (const FieldDef& field : schema.fields) {
      names.append(quoteName(field.name));
      placeholders.append(u"?"_s);
    }
    Statement insert(target,
                     u"INSERT INTO records (%1) VALUES (%2)"_s.arg(names.join(u", "_s), placeholders.join(u", "_s)));
    // columns lists the fields without rowid, matching the SELECT in scan and probe.
    Salvage salvage{*source, schema, insert, names.mid(1).join(u", "_s)};
    bool damaged = false;
    // The first pass reads upward from the lowest row id and stops at the first damage.
    const auto lastForward = salvage.scan(u"rowid > ?"_s, u"ASC"_s, std::numeric_limits<qint64>::min(), damaged);
    if (damaged) {
      const qint64 after = lastForward.value_or(std::numeric_limits<qint64>::min());
      bool damagedBackward = false;
      // The second pass reads downward from the highest row id to just above the last forward row;
      // its result is the lowest row id it reached. Example: with rows 1 to 100, a forward stop
      // after 40 and a backward stop at 61 lead to a probe of ids 41 to 60.
      const auto firstBackward = salvage.scan(u"rowid > ?"_s, u"DESC"_s, after, damagedBackward);
      if (firstBackward && *firstBackward > after + 1) {
        // When the forward pass read nothing, probing starts at id 1.
        salvage.probe(lastForward ? after + 1 : 1, *firstBackward - 1);
      }
    }
    saved = salvage.saved;
    // With an auto-increment field, the sequence becomes the larger of the highest saved row id
    // and the old sqlite_sequence value, so new records do not take ids already used. An
    // unreadable old value is ignored.
    if (schema.autoIncField() >= 0) {
      qint64 sequence = salvage.maxRowId;
      try {
        Statement old(*source, u"SELECT seq FROM sqlite_sequence WHERE name = 'records'"_s);
        if (old.step()) sequence = std::max(sequence, old.integer(0));
      } catch (const TableError&) {
      }
      Statement update(target, u"INSERT OR REPLACE INTO sqlite_sequence (name, seq) VALUES ('records', ?)"_s);
      update.bind(1, sequence);
      update.step();
    }
    target.exec(u"COMMIT"_s);
  } catch (...) {
    detail::removeTableFile(copy);
    detail::removeTableFile(rebuilt);
    throw;
  }
  detail::removeTableFile(copy);
  const QString backup = filePath + u".defekt"_s;
  detail::removeTableFile(backup);
  // The damaged file is kept as ".defekt", replacing an older one, and its WAL and shared-memory
  // files are removed because they belong to it.
  QFile::rename(filePath, backup);
  QFile::remove(filePath + u"-wal"_s);
  QFile::remove(filePath + u"-shm"_s);
  // If the rebuilt file cannot take the name, the damaged file is moved back and kIoError is
  // raised; the ".neu" file stays on disk.
  if (!QFile::rename(rebuilt, filePath)) {
    QFile::rename(backup, filePath);
    throw TableError(kIoError, u"Die reparierte Tabelle \"%1\" kann nicht gespeichert werden."_s.arg(filePath));
  }
  return saved;
}

}  // namespace kalmora::tablestore
