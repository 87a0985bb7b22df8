// The recipient grid on a group of a million recipients: how long opening, going to the end,
// sorting by Name and filtering take with the grid on the screen, how many rows the grid's model
// read for it, and the memory the open view takes per record above the window without a group
// (goal: at most 16 bytes, the table engine's row-id list included; measured against the same
// window showing an empty view of the group, so that SQLite's page cache counts on neither side).
//
// Usage: bench_grid [RECORDS]   (default 1000000); runs on any Qt platform (offscreen is fine).
#include <malloc.h>
#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <functional>

#include "core/platform/ports.h"
#include "core/recipients/GroupSchema.h"
#include "core/recipients/OpenGroup.h"
#include "core/recipients/RecipientHooks.h"
#include "core/tablestore/Table.h"
#include "core/tablestore/Transaction.h"
#include "ui/recipients/RecipientGrid.h"
#include "ui/recipients/RecipientModel.h"

using namespace Qt::Literals::StringLiterals;

namespace {

long heapBytes() {
  malloc_trim(0);
  const struct mallinfo2 info = mallinfo2();
  return long(info.uordblks + info.hblkhd);
}

double seconds(const std::function<void()>& work) {
  QElapsedTimer timer;
  timer.start();
  work();
  QCoreApplication::processEvents();
  return double(timer.nsecsElapsed()) / 1e9;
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

QString makeGroup(const QString& dir, int count) {
  const QString path = kalmora::recipients::createGroup(dir, u"Gross"_s, {u"Ort"_s});
  kalmora::tablestore::Table table;
  table.setTableName(path);
  table.open();
  kalmora::tablestore::Transaction transaction(table);
  for (int i = 1; i <= count; ++i) {
    table.append();
    table.field(u"Selektiert"_s).setAsBoolean(i % 3 == 0);
    table.field(u"Name"_s).setAsString(u"Nachname%1 Vorname"_s.arg((i * 7919) % count, 7, 10, QChar(u'0')));
    table.field(u"EMail Adresse"_s).setAsString(u"empfaenger%1@example.com"_s.arg(i));
    table.post();
  }
  transaction.commit();
  return path;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const int count = argc > 1 ? std::max(100, std::atoi(argv[1])) : 1'000'000;
  QTemporaryDir dir;
  std::printf("%d recipients\n", count);
  const QString path = makeGroup(dir.path(), count);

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

  const double open = seconds([&] { kalmora::recipients::openGroupTable(table, hooks, path); });
  const double end = seconds([&] {
    table.last();
    grid.scrollToBottom();
  });
  const double sort = seconds([&] { table.setIndexFieldNames(u"Name"_s); });
  const double filter = seconds([&] {
    table.setFilter(u"Selektiert = 'true'"_s);
    table.setFiltered(true);
  });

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

  std::printf("open %.3f s, to the end %.3f s, sort by Name %.3f s, filter %.3f s\n", open, end, sort, filter);
  std::printf("rows read by the grid's model: %d, held in its cache: %d\n", model->rowReads(), model->cachedRows());
  std::printf("view in the engine: %.2f bytes per record\n", double(table.viewMemoryBytes()) / count);
  std::printf(
      "memory of the view shown in the grid, engine included: %.2f bytes per record at its end, %.2f sorted "
      "by Name (goal <= 16)\n",
      double(afterEnd - empty) / count, double(whole - empty) / count);
  return 0;
}
