// The import of a delimited text file into an empty group against Debian's sqlite3 shell
// importing the same file with `.import --csv` into a table of the same fields and indexes (its
// own file, NOCASE in place of our German collation, the same WAL mode, full synchronisation
// and page cache as our bulk writer uses). The peer's table numbers its rows by the rowid alone and has no
// "Selektiert" column, which would make the shell warn on every row about the missing cells.
//
// Our side runs as `kalmora-cli import` would: format and options guessed, fields pre-assigned,
// the import run writing; each import is a child process of this program, as the shell's is, and
// both are timed as wall time of that process (and CPU time, which a busy machine disturbs less).
// Rounds alternate between the two. Prints
// "ratio Kalmora / sqlite3 .import = R" from the medians (goal: R <= 2), then the peak memory
// (maximum resident set) of imports of 100,000 and 1,000,000 rows, each in a process of its own
// (goal: not growing with the row count).
//
// Usage: bench_import [ROWS] [--rounds N]   (default 1000000 rows, 3 rounds)
#include <sys/resource.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "GroupBenchData.h"
#include "core/importing/FieldAssignment.h"
#include "core/importing/ImportRun.h"
#include "core/importing/ImportSpec.h"
#include "core/platform/NoDialogPrompter.h"
#include "core/recipients/GroupSchema.h"
#include "core/tablestore/Table.h"

using namespace Qt::Literals::StringLiterals;

namespace {

using namespace kalmora;

const QStringList kUserFields = {u"Vorname"_s, u"Firma"_s,   u"Strasse"_s,      u"PLZ"_s,
                                 u"Ort"_s,     u"Telefon"_s, u"Kundennummer"_s, u"Notiz"_s};

class QuietPrompter final : public NoDialogPrompter {
 public:
  void error(const QString& text) override { std::fprintf(stderr, "error: %s\n", qPrintable(text)); }
  void warning(const QString&) override {}
  void information(const QString&) override {}
  Answer confirm(const QString& text) override {
    std::fprintf(stderr, "question: %s\n", qPrintable(text));
    return Answer::No;
  }
};

// Deterministic rows: names in random order, every tenth company quoted for its comma, umlauts.
void writeCsv(const QString& path, int rows) {
  static const char* const kNames[] = {"Müller", "Schäfer", "Weiß", "Groß", "Krüger", "Hoffmann", "Bäcker", "Köhler"};
  static const char* const kTowns[] = {"Köln", "Bonn", "München", "Düsseldorf", "Berlin", "Hamburg", "Leipzig"};
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly)) std::abort();
  QByteArray text = "Name,Vorname,EMail Adresse,Firma,Strasse,PLZ,Ort,Telefon,Kundennummer,Notiz\r\n";
  quint64 state = 88172645463325252ull;
  for (int i = 1; i <= rows; ++i) {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    const char* name = kNames[state % 8];
    const char* town = kTowns[(state >> 8) % 7];
    text += QByteArray(name) + QByteArray::number(state % 1'000'000) + ",Vorname" + QByteArray::number(i % 977) +
            ",empfaenger" + QByteArray::number(i) + "@example.com," +
            (i % 10 == 0 ? QByteArray("\"Firma ") + name + ", GmbH\"" : QByteArray("Firma ") + name) + ",Hauptstraße " +
            QByteArray::number(i % 200 + 1) + "," + QByteArray::number(10000 + state % 89999) + "," + town + ",0221 " +
            QByteArray::number(state % 9'999'999) + "," + QByteArray::number(i) + ",Kunde seit " +
            QByteArray::number(1990 + i % 35) + "\r\n";
    if (text.size() > (1 << 20)) {
      file.write(text);
      text.clear();
    }
  }
  file.write(text);
}

// The child: one import as the command line runs it; prints the rows and the peak memory.
int importChild(const QString& group, const QString& csv) {
  tablestore::Table table;
  table.setTableName(group);
  table.open();
  const importing::ImportSpec spec = importing::guessSpec(csv);
  const std::unique_ptr<importers::RowSource> source = importing::openSource(csv, spec);
  QuietPrompter prompter;
  importing::ImportRun run(table, prompter);
  run.assignments = importing::preassign(table.fields(), source->columnNames(), recipients::kFieldEmail);
  const importing::ImportResult result = run.run(*source);
  struct rusage usage {};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("%lld %ld\n", static_cast<long long>(result.imported), usage.ru_maxrss);
  return result.errors == 0 && table.recordCount() == result.imported ? 0 : 1;
}

// User and system time of the child processes ended so far.
double childCpuSeconds() {
  struct rusage usage {};
  getrusage(RUSAGE_CHILDREN, &usage);
  const auto toSeconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
  return toSeconds(usage.ru_utime) + toSeconds(usage.ru_stime);
}

struct ChildRun {
  double seconds;
  long maxRssKb;
  double cpuSeconds = 0;
};

ChildRun runOurs(const QString& folder, const QString& csv) {
  QFile::remove(QDir(folder).filePath(u"Import.dat"_s));
  const QString group = recipients::createGroup(folder, u"Import"_s, kUserFields);
  QProcess process;
  QElapsedTimer timer;
  timer.start();
  const double cpuBefore = childCpuSeconds();
  process.start(QCoreApplication::applicationFilePath(), {u"--child"_s, group, csv});
  process.waitForFinished(-1);
  const double elapsed = double(timer.nsecsElapsed()) / 1e9;
  const double cpu = childCpuSeconds() - cpuBefore;
  const QList<QByteArray> out = process.readAllStandardOutput().trimmed().split(' ');
  if (process.exitCode() != 0 || out.size() != 2) {
    std::fprintf(stderr, "import child failed: %s\n", process.readAllStandardError().constData());
    std::exit(1);
  }
  return {elapsed, out[1].toLong(), cpu};
}

ChildRun runPeer(const QString& sqlite3, const QString& folder, const QString& csv) {
  const QString database = QDir(folder).filePath(u"peer.db"_s);
  for (const QString& suffix : {u""_s, u"-wal"_s, u"-shm"_s}) QFile::remove(database + suffix);
  QString columns;
  for (const QString& field : QStringList{u"Name"_s, u"Vorname"_s, u"EMail Adresse"_s} + kUserFields.mid(1)) {
    columns += (columns.isEmpty() ? u""_s : u", "_s) + u"\"%1\" TEXT COLLATE NOCASE"_s.arg(field);
  }
  const QString script =
      u"PRAGMA journal_mode=WAL;\nPRAGMA synchronous=FULL;\nPRAGMA cache_size=-16000;\nCREATE TABLE records (%1);\n"
      "CREATE INDEX ix1 ON records (Name);\nCREATE INDEX ix2 ON records (\"EMail Adresse\");\n"
      ".import --csv --skip 1 %2 records\n"_s.arg(columns, csv);
  const double cpuBefore = childCpuSeconds();
  const double elapsed = bench::SqliteShell(sqlite3, database).run(script);
  return {elapsed, 0, childCpuSeconds() - cpuBefore};
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments().mid(1);
  if (args.size() == 3 && args[0] == u"--child"_s) return importChild(args[1], args[2]);
  int rows = 1'000'000;
  int rounds = 3;
  for (qsizetype i = 0; i < args.size(); ++i) {
    if (args[i] == u"--rounds"_s && i + 1 < args.size()) {
      rounds = std::max(1, args[++i].toInt());
    } else {
      rows = std::max(1000, args[i].toInt());
    }
  }
  const QString sqlite3 = bench::SqliteShell::find();
  if (sqlite3.isEmpty()) {
    std::fprintf(stderr, "bench_import: the sqlite3 shell is missing (Debian package sqlite3)\n");
    return 1;
  }
  QTemporaryDir dir;
  const QString csv = dir.filePath(u"kunden.csv"_s);
  writeCsv(csv, rows);
  std::printf("%d rows x 10 fields (%.1f MB) in %s\n\n", rows, double(QFileInfo(csv).size()) / 1e6,
              qPrintable(dir.path()));

  std::vector<double> ours, peer, oursCpu, peerCpu;
  std::printf("%-8s %12s %12s %14s %14s\n", "round", "Kalmora s", "sqlite3 s", "Kalmora CPU s", "sqlite3 CPU s");
  for (int round = 1; round <= rounds; ++round) {
    const ChildRun our = runOurs(dir.path(), csv);
    const ChildRun their = runPeer(sqlite3, dir.path(), csv);
    ours.push_back(our.seconds);
    peer.push_back(their.seconds);
    oursCpu.push_back(our.cpuSeconds);
    peerCpu.push_back(their.cpuSeconds);
    std::printf("%-8d %12.3f %12.3f %14.3f %14.3f\n", round, our.seconds, their.seconds, our.cpuSeconds,
                their.cpuSeconds);
    std::fflush(stdout);
  }
  std::printf("\nratio Kalmora / sqlite3 .import = %.2f (goal <= 2)\n", median(ours) / median(peer));
  std::printf("ratio of the CPU times (user and system): %.2f\n\n", median(oursCpu) / median(peerCpu));

  for (int size : {100'000, 1'000'000}) {
    const QString file = dir.filePath(u"groesse.csv"_s);
    writeCsv(file, size);
    const ChildRun run = runOurs(dir.path(), file);
    std::printf("peak memory of an import of %7d rows: %6.1f MB (%.2f s)\n", size, double(run.maxRssKb) / 1024.0,
                run.seconds);
    std::fflush(stdout);
  }
  return 0;
}
