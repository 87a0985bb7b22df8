// Merges per second for a 2 KB body with 10 fields and 10 placeholders, the record changing for
// every merge as in a dispatch run. Prints "merges_per_second N" for bench/merge_vs_jinja2.py,
// which runs the same template through jinja2 in the same run and prints the ratio.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>

#include "core/merge/MergeEngine.h"
#include "core/merge/RecordSource.h"
#include "core/platform/ports.h"
#include "core/settings/Settings.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class BenchClock final : public kalmora::Clock {
 public:
  QDateTime now() const override { return QDateTime(QDate(2026, 12, 12), QTime(9, 5, 7)); }
  QChar dateSeparator() const override { return u'.'; }
  QChar timeSeparator() const override { return u':'; }
  QString shortDateFormat() const override { return u"dd.MM.yyyy"_s; }
  QString longTimeFormat() const override { return u"HH:mm:ss"_s; }
};

// The body shared with the jinja2 peer: the same text, "{{ Fn }}" there for "[Fn]" here.
QString body() {
  QString text;
  for (int i = 0; i < 10; ++i) {
    text +=
        u"Sehr geehrte Kundin, sehr geehrter Kunde, hier steht Absatz %1 mit dem Wert [F%1] "
        "und etwas Text, damit der Brief gut zwei Kilobyte lang wird. Viele Gr\u00FC\u00DFe.\r\n"_s.arg(i);
  }
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const int merges = argc > 1 ? std::atoi(argv[1]) : 200000;
  BenchClock clock;
  kalmora::Settings settings;
  settings.setFlag(kalmora::Key::AppendFooter, false);
  kalmora::MergeEngine engine(clock, settings);
  const QString text = body();
  QStringList values;
  for (int v = 0; v < 100; ++v) values.append(u"Wert-%1"_s.arg(v));
  // The field names come from the group's definitions, shared by every record, as a table gives them.
  QStringList names;
  for (int f = 0; f < 10; ++f) names.append(u"F%1"_s.arg(f));
  std::vector<kalmora::FieldList> records(100);
  for (int r = 0; r < 100; ++r) {
    for (int f = 0; f < 10; ++f) records[r].add(names[f], values[(r + f) % 100]);
  }
  QStringList lines;
  qsizetype total = 0;
  QElapsedTimer timer;
  timer.start();
  for (int i = 0; i < merges; ++i) {
    engine.mergeMail(lines, text, records[i % 100]);
    total += lines.size();
  }
  const double seconds = timer.nsecsElapsed() / 1e9;
  std::printf("body_bytes %lld\nlines %lld\nmerges_per_second %.0f\n", static_cast<long long>(text.toUtf8().size()),
              static_cast<long long>(total / merges), merges / seconds);
  return 0;
}
