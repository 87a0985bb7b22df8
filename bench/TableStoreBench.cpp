// The table engine on a group of a million recipients against Debian's sqlite3 shell doing the
// equivalent SQL on the same data in the same run (its own file, with NOCASE in place of our
// German collation, the same WAL mode, synchronisation and cache size).
//
// Tasks: bulk append in one transaction; open with the view, count and the first 50 rows; sort
// by Name; the filter "Selektiert = 'true'"; Locate of the last LfdNr (1000 times); the
// duplicate finder's two statements. The shell's times are wall times of one sqlite3 process per
// task less the time of a process that only opens the file. Each read task runs three times on
// both sides and counts its best time. Prints "ratio TASK: Kalmora / sqlite3 = R" (goal: R <= 2)
// and the memory the open view takes per record (goal: <= 16 bytes).
//
// Usage: bench_tablestore [RECORDS]   (default 1000000)
#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

#include "GroupBenchData.h"
#include "core/recipients/DuplicateFinder.h"
#include "core/tablestore/Table.h"

using namespace Qt::Literals::StringLiterals;
using kalmora::tablestore::Table;

namespace {

using namespace kalmora::bench;

struct Result {
  const char* task;
  double ours;
  double peer;
};

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const int count = argc > 1 ? std::max(100, std::atoi(argv[1])) : 1'000'000;
  const QString sqlite3 = SqliteShell::find();
  if (sqlite3.isEmpty()) {
    std::fprintf(stderr, "bench_tablestore: the sqlite3 shell is missing (Debian package sqlite3)\n");
    return 1;
  }
  QTemporaryDir dir;
  const std::vector<Record> records = makeRecords(count);
  std::printf("%d recipients in %s\n", count, qPrintable(dir.path()));
  std::vector<Result> results;

  // --- Bulk append in one transaction.
  const double oursAppend = seconds([&] { writeGroup(dir.path(), records); });
  const SqliteShell shell(sqlite3, dir.filePath(u"peer.db"_s));
  const double peerAppend = shell.importRecords(dir.path(), records);
  const double baseline = shell.baseline();
  const auto peer = [&](const QString& script) {
    return best(3, [&] { return std::max(0.0, shell.run(script) - baseline); });
  };
  results.push_back({"bulk append", oursAppend, std::max(0.0, peerAppend - baseline)});

  // --- Open with the view, count and the first 50 rows.
  std::size_t openBytes = 0;
  const double oursOpen = best(3, [&] {
    Table group;
    group.setTableName(dir.filePath(u"Gross.dat"_s));
    const double time = seconds([&] {
      group.open();
      if (group.recordCount() != count) std::abort();
      int rows = 0;
      for (group.first(); !group.eof() && rows < 50; group.next(), ++rows) {
        for (int f = 0; f < group.fieldCount(); ++f) group.field(f).asString();
      }
    });
    openBytes = group.viewMemoryBytes();
    return time;
  });
  results.push_back({"open, count, 50 rows", oursOpen,
                     peer(u"SELECT count(*) FROM records;\nSELECT * FROM records ORDER BY LfdNr LIMIT 50;\n"_s)});

  Table table;
  table.setTableName(dir.filePath(u"Gross.dat"_s));
  table.open();
  // --- Sort by Name. The first sort also measures the memory of a view read whole, once SQLite's
  // page cache (at most 8 MB, whatever the table's size) is full.
  table.setFilter(u"Name = 'niemand'"_s);
  table.setFiltered(true);  // a scan of every record fills the page cache; the view stays empty
  table.setFiltered(false);
  table.setFilter(QString());
  const long residentBefore = heapBytes();
  table.setIndexName(u"ByName"_s);
  const long viewResident = heapBytes() - residentBefore;
  const std::size_t viewBytes = table.viewMemoryBytes();
  const double oursSort = best(3, [&] {
    table.setIndexName(QString());
    return seconds([&] {
      table.setIndexName(u"ByName"_s);
      table.first();
    });
  });
  results.push_back({"sort by Name", oursSort, peer(u"SELECT rowid FROM records ORDER BY Name;\n"_s)});

  // --- The filter "Selektiert = 'true'".
  table.setIndexName(QString());
  int selected = 0;
  const double oursFilter = best(3, [&] {
    table.setFiltered(false);
    table.setFilter(QString());
    return seconds([&] {
      table.setFilter(u"Selektiert = 'true'"_s);
      table.setFiltered(true);
      selected = table.recordCount();
    });
  });
  results.push_back(
      {"filter Selektiert", oursFilter, peer(u"SELECT rowid FROM records WHERE Selektiert = 1 ORDER BY rowid;\n"_s)});
  table.setFiltered(false);

  // --- Locate of the last LfdNr, a thousand times.
  const double oursLocate = best(3, [&] {
    return seconds([&] {
      for (int i = 0; i < 1000; ++i) {
        if (!table.locate(u"LfdNr"_s, count - (i % 2))) std::abort();
      }
    });
  });
  QString locates;
  for (int i = 0; i < 1000; ++i) locates += u"SELECT * FROM records WHERE LfdNr = %1;\n"_s.arg(count - (i % 2));
  results.push_back({"locate last LfdNr x1000", oursLocate, peer(locates)});

  // --- The duplicate finder.
  int doubles = 0;
  const double oursDups = best(3, [&] {
    return seconds([&] {
      kalmora::recipients::DuplicateFinder finder(table, dir.path());
      if (!finder.search(u"EMail Adresse"_s)) std::abort();
      doubles = finder.result().recordCount();
    });
  });
  const QString scratch = dir.filePath(u"peer-scratch.db"_s);
  results.push_back(
      {"duplicate finder", oursDups,
       peer(u".shell rm -f %1\nATTACH '%1' AS s;\n"
            "CREATE TABLE s.d AS SELECT \"EMail Adresse\" AS Concat, COUNT(\"EMail Adresse\") AS Dup FROM records "
            "GROUP BY Concat HAVING Dup >1;\n"
            "SELECT * FROM records WHERE \"EMail Adresse\" IN (SELECT Concat FROM s.d) ORDER BY \"EMail Adresse\";\n"_s
                .arg(scratch))});

  std::printf("selected: %d, doubled addresses' records: %d\n\n", selected, doubles);
  std::printf("%-26s %12s %12s\n", "task", "Kalmora s", "sqlite3 s");
  for (const Result& r : results) std::printf("%-26s %12.4f %12.4f\n", r.task, r.ours, r.peer);
  std::printf("\n");
  for (const Result& r : results) {
    std::printf("ratio %s: Kalmora / sqlite3 = %.2f (goal <= 2)\n", r.task, r.ours / std::max(r.peer, 1e-6));
  }
  std::printf(
      "memory of the open view read whole (sorted by Name): %.2f bytes per record in its row-id list, "
      "%.2f bytes per record more heap in use, the page cache full before (goal <= 16)\n",
      double(viewBytes) / count, double(viewResident) / count);
  std::printf("memory of the view just after open (read in chunks): %.2f bytes per record\n",
              double(openBytes) / count);
  return 0;
}
