/*
 * Builds deterministic recipient records and writes them two ways: into a group file through the
 * program's table engine, and into an SQLite database through an external sqlite3 shell.
 * makeRecords feeds both writeGroup and SqliteShell::importRecords, so the two sides hold the same
 * rows. SqliteShell::run starts one shell process per script and times it, and baseline gives a
 * process's fixed cost, which callers subtract. The timing helpers and heapBytes measure both
 * sides.
 */
#include "GroupBenchData.h"

#include <malloc.h>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <algorithm>
#include <cstdio>

#include "core/recipients/GroupSchema.h"
#include "core/tablestore/Table.h"
#include "core/tablestore/Transaction.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora::bench {

std::vector<Record> makeRecords(int count) {
  std::vector<Record> records;
  records.reserve(count);
  // A fixed seed with shift-and-xor steps gives the same sequence on every run, so equal counts
  // yield identical records.
  quint64 state = 88172645463325252ull;
  const auto next = [&] {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state;
  };
  for (int i = 1; i <= count; ++i) {
    const quint64 r = next();
    QString email = u"empfaenger%1@example.com"_s.arg(i);
    if (i % 50 == 0 && i > 25)
      email = (i % 100 == 0 ? u"EMPFAENGER%1@example.com"_s : u"empfaenger%1@example.com"_s).arg(i - 25);
    // The name uses seven zero-padded digits of r, so r = 42 gives Nachname0000042 Vorname. About
    // a third of the records are selected, where r % 3 == 0.
    records.push_back({r % 3 == 0, u"Nachname%1 Vorname"_s.arg(r % 10'000'000, 7, 10, QChar(u'0')), email});
  }
  return records;
}

QString writeGroup(const QString& folder, const std::vector<Record>& records) {
  const QString path = recipients::createGroup(folder, u"Gross"_s, {});
  tablestore::Table table;
  table.setTableName(path);
  table.open();
  // All the appends share one transaction, and nothing is durable until commit.
  tablestore::Transaction transaction(table);
  for (const Record& record : records) {
    table.append();
    table.field(u"Selektiert"_s).setAsBoolean(record.selected);
    table.field(u"Name"_s).setAsString(record.name);
    table.field(u"EMail Adresse"_s).setAsString(record.email);
    table.post();
  }
  transaction.commit();
  return path;
}

double seconds(const std::function<void()>& work) {
  QElapsedTimer timer;
  timer.start();
  work();
  return double(timer.nsecsElapsed()) / 1e9;
}

// The start value of 1e300 loses to the first run, so the result is the minimum. With zero runs it
// stays 1e300.
double best(int runs, const std::function<double()>& run) {
  double result = 1e300;
  for (int i = 0; i < runs; ++i) result = std::min(result, run());
  return result;
}

long heapBytes() {
  const struct mallinfo2 info = mallinfo2();
  // Adds the bytes in use from malloc's arenas to the bytes held in separately mapped blocks.
  return long(info.uordblks + info.hblkhd);
}

QString SqliteShell::find() { return QStandardPaths::findExecutable(u"sqlite3"_s); }

double SqliteShell::run(const QString& script) const {
  QProcess process;
  process.setStandardOutputFile(QProcess::nullDevice());
  QElapsedTimer timer;
  timer.start();
  // The timer starts before the process does, so the result includes the shell's startup.
  process.start(program_, {u"-batch"_s, database_});
  process.waitForStarted();
  // Shell output goes to /dev/null and the page cache is limited to about 8 MB. A negative
  // cache_size counts kibibytes.
  process.write((u".output /dev/null\nPRAGMA cache_size=-8000;\n"_s + script).toUtf8());
  process.closeWriteChannel();
  process.waitForFinished(-1);
  const double elapsed = double(timer.nsecsElapsed()) / 1e9;
  const QByteArray errors = process.readAllStandardError();
  if (!errors.isEmpty()) std::fprintf(stderr, "sqlite3: %s\n", errors.constData());
  return elapsed;
}

double SqliteShell::baseline() const {
  std::vector<double> times;
  for (int i = 0; i < 5; ++i) times.push_back(run(u"SELECT count(*) FROM sqlite_master;\n"_s));
  std::sort(times.begin(), times.end());
  // Index 2 of five sorted times is the median, which damps a single slow start.
  return times[2];
}

double SqliteShell::importRecords(const QString& csvFolder, const std::vector<Record>& records) const {
  const QString csv = QDir(csvFolder).filePath(u"data.csv"_s);
  {
    QFile file(csv);
    if (!file.open(QIODevice::WriteOnly)) std::abort();
    QByteArray text;
    for (std::size_t i = 0; i < records.size(); ++i) {
      const Record& r = records[i];
      // The second column is i + 1, so LfdNr numbers the rows from 1 in record order.
      text += (u"%1,%2,%3,%4\n"_s.arg(r.selected ? 1 : 0).arg(i + 1).arg(r.name, r.email)).toUtf8();
      // The buffer goes to disk each time it passes 1 MiB, which bounds memory for large counts.
      if (text.size() > (1 << 20)) {
        file.write(text);
        text.clear();
      }
    }
    // The closing brace closes the file, so the CSV is complete before the shell reads it.
    file.write(text);
  }
  // The table already exists, so .import treats every CSV line as data.
  return run(
      u"PRAGMA journal_mode=WAL;\nPRAGMA synchronous=FULL;\n"
      "CREATE TABLE records (Selektiert INTEGER, LfdNr INTEGER PRIMARY KEY AUTOINCREMENT, Name TEXT COLLATE NOCASE, "
      "\"EMail Adresse\" TEXT COLLATE NOCASE);\n"
      "CREATE INDEX ix1 ON records (Name);\nCREATE INDEX ix2 ON records (\"EMail Adresse\");\n"
      ".import --csv %1 records\n"_s.arg(csv));
}

}  // namespace kalmora::bench
