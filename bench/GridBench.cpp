// The recipient grid on a group of a million recipients: how long opening with the first screen
// painted, going to the end, sorting by Name and "alle selektierten" take with the grid on the
// screen, each against Debian's sqlite3 shell running the equivalent statements on the same
// records (one process per task, less the time of a process that only opens the file; best of
// three on both sides; goal: at most 2 times); how many rows the grid's model read for it; and
// the memory the open view takes per record above the window without a group (goal: at most 16
// bytes, the table engine's row-id list included; measured against the same window showing an
// empty view of the group, so that SQLite's page cache counts on neither side).
//
// Usage: bench_grid [RECORDS]   (default 1000000); runs on any Qt platform (offscreen is fine).
#include <malloc.h>
#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <functional>

#include "GroupBenchData.h"
#include "core/platform/ports.h"
#include "core/recipients/OpenGroup.h"
#include "core/recipients/RecipientHooks.h"
#include "core/tablestore/Table.h"
#include "ui/recipients/RecipientGrid.h"
#include "ui/recipients/RecipientModel.h"

using namespace Qt::Literals::StringLiterals;

namespace {

long heapBytes() {
  malloc_trim(0);
  const struct mallinfo2 info = mallinfo2();
  return long(info.uordblks + info.hblkhd);
}

// The work and the painting it causes.
double painted(const std::function<void()>& work) {
  return kalmora::bench::seconds([&] {
    work();
    QCoreApplication::processEvents();
  });
}

// Nobody answers: the bench shows no message boxes.
class SilentPrompter final : public kalmora::Prompter {
 public:
  void error(const QString& text) override { std::fprintf(stderr, "Fehler: %s\n", qPrintable(text)); }
  void warning(const QString&) override {}
  void information(const QString&) override {}
  kalmora::Answer confirm(const QString&) override { return kalmora::Answer::No; }
  kalmora::Answer confirmForAll(const QString&) override { return kalmora::Answer::No; }
  std::optional<QString> input(const QString&, const QString&, const QString&) override { return {}; }
  std::optional<QString> openFile(const FileDialog&) override { return {}; }
  std::optional<QString> saveFile(const FileDialog&) override { return {}; }
  std::optional<QString> chooseFolder(const QString&, bool) override { return {}; }
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const int count = argc > 1 ? std::max(100, std::atoi(argv[1])) : 1'000'000;
  const QString sqlite3 = kalmora::bench::SqliteShell::find();
  if (sqlite3.isEmpty()) {
    std::fprintf(stderr, "bench_grid: the sqlite3 shell is missing (Debian package sqlite3)\n");
    return 1;
  }
  QTemporaryDir dir;
  std::printf("%d recipients\n", count);
  const std::vector<kalmora::bench::Record> records = kalmora::bench::makeRecords(count);
  const QString path = kalmora::bench::writeGroup(dir.path(), records);
  const kalmora::bench::SqliteShell shell(sqlite3, dir.filePath(u"peer.db"_s));
  shell.importRecords(dir.path(), records);
  const double baseline = shell.baseline();
  const auto peer = [&](const QString& script) {
    return kalmora::bench::best(3, [&] { return std::max(0.0, shell.run(script) - baseline); });
  };
  const auto best = [](const std::function<double()>& run) { return kalmora::bench::best(3, run); };

  SilentPrompter prompter;
  kalmora::tablestore::Table table;
  kalmora::recipients::RecipientHooks hooks(table, prompter);
  hooks.attach();
  kalmora::RecipientGrid grid;
  auto* model = new kalmora::RecipientModel(table, &grid);
  grid.setRecipientModel(model);
  grid.resize(1000, 600);
  grid.show();
  if (!QTest::qWaitForWindowExposed(&grid)) std::fprintf(stderr, "the grid is not on the screen\n");
  QCoreApplication::processEvents();

  const double open = best([&] {
    table.close();
    return painted([&] { kalmora::recipients::openGroupTable(table, hooks, path); });
  });
  const double end = best([&] {
    table.first();
    QCoreApplication::processEvents();
    return painted([&] {
      table.last();
      grid.scrollToBottom();
    });
  });
  const double sort = best([&] {
    table.setIndexName(QString());
    QCoreApplication::processEvents();
    return painted([&] { table.setIndexFieldNames(u"Name"_s); });
  });
  table.setIndexName(QString());
  const double filter = best([&] {
    table.setFiltered(false);
    table.setFilter(QString());
    QCoreApplication::processEvents();
    return painted([&] {
      table.setFilter(u"Selektiert = 'true'"_s);
      table.setFiltered(true);
    });
  });
  table.setFiltered(false);
  table.setFilter(QString());
  const int screen = 30;
  const struct {
    const char* task;
    double ours;
    double peer;
  } results[] = {
      {"open, first screen", open,
       peer(u"SELECT count(*) FROM records;\nSELECT * FROM records ORDER BY LfdNr LIMIT %1;\n"_s.arg(screen))},
      {"to the last row", end, peer(u"SELECT * FROM records ORDER BY LfdNr DESC LIMIT %1;\n"_s.arg(screen))},
      {"sort by Name", sort,
       peer(
           u"SELECT rowid FROM records ORDER BY Name;\nSELECT * FROM records ORDER BY Name LIMIT %1;\n"_s.arg(screen))},
      {"alle selektierten", filter,
       peer(u"SELECT rowid FROM records WHERE Selektiert = 1 ORDER BY rowid;\n"
            "SELECT * FROM records WHERE Selektiert = 1 ORDER BY rowid LIMIT %1;\n"_s.arg(screen))},
  };

  // The memory: the window with the group open and an empty view (after a scan of every record,
  // so SQLite's page cache, at most 8 MB whatever the group's size, is full), against the same
  // window showing every record, at the end of the view and sorted by Name.
  table.setIndexName(QString());
  table.setFilter(u"Name = 'niemand'"_s);
  table.setFiltered(true);
  QCoreApplication::processEvents();
  const long empty = heapBytes();
  table.setFiltered(false);
  table.last();
  grid.scrollToBottom();
  QCoreApplication::processEvents();
  const long afterEnd = heapBytes();
  table.setIndexFieldNames(u"Name"_s);
  table.last();
  QCoreApplication::processEvents();
  const long whole = heapBytes();

  std::printf("%-20s %12s %12s\n", "task", "Kalmora s", "sqlite3 s");
  for (const auto& r : results) std::printf("%-20s %12.4f %12.4f\n", r.task, r.ours, r.peer);
  for (const auto& r : results) {
    // Below a millisecond the shell's time is lost in the spread of its process start.
    if (r.peer < 1e-3) {
      std::printf("ratio %s: not measurable, the shell's time is below its start-up spread (Kalmora %.4f s)\n", r.task,
                  r.ours);
    } else {
      std::printf("ratio %s: Kalmora / sqlite3 = %.2f (goal <= 2)\n", r.task, r.ours / r.peer);
    }
  }
  std::printf("rows read by the grid's model: %d, held in its cache: %d\n", model->rowReads(), model->cachedRows());
  std::printf("view in the engine: %.2f bytes per record\n", double(table.viewMemoryBytes()) / count);
  std::printf(
      "memory of the view shown in the grid, engine included: %.2f bytes per record at its end, %.2f sorted "
      "by Name (goal <= 16)\n",
      double(afterEnd - empty) / count, double(whole - empty) / count);
  return 0;
}
