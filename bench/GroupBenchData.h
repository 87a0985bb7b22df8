#pragma once

// What the benchmarks on a large group share: deterministic recipients, the group file made of
// them by the program's own table engine, the same records in a plain SQLite file for Debian's
// sqlite3 shell, timers, and the shell run as one process per task.

#include <QString>
#include <functional>
#include <vector>

namespace kalmora::bench {

struct Record {
  bool selected;
  QString name;
  QString email;
};

// Names in random order, about 2% of the addresses doubled (some in another letter case), a
// third of the recipients selected.
std::vector<Record> makeRecords(int count);

// The group "Gross" (Gross.dat) in the folder, appended in one transaction; returns its path.
QString writeGroup(const QString& folder, const std::vector<Record>& records);

double seconds(const std::function<void()>& work);
// The best of `runs` runs.
double best(int runs, const std::function<double()>& run);
// Bytes the heap holds in use (SQLite's page cache included).
long heapBytes();

class SqliteShell {
 public:
  SqliteShell(QString program, QString database) : program_(std::move(program)), database_(std::move(database)) {}

  // The shell found on the path; empty when Debian's sqlite3 package is missing.
  static QString find();

  // Wall time of one shell process running the script, output discarded.
  double run(const QString& script) const;
  // The time of a process that opens the file and reads its schema.
  double baseline() const;
  // Creates the table `records` (same columns, NOCASE in place of the German collation, WAL,
  // full synchronisation, indexes on Name and the address) from the records; returns the time
  // the shell took, less nothing.
  double importRecords(const QString& csvFolder, const std::vector<Record>& records) const;

 private:
  QString program_;
  QString database_;
};

}  // namespace kalmora::bench
