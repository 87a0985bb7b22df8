// Base64 and quoted-printable of a 64 MiB file against Debian's base64 command on the same
// file, both writing to /dev/null. Prints MB/s and the ratio ours / base64 (above 1: faster).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <map>
#include <string>

#include "core/net/StreamEncoder.h"

namespace {

// This size is used for the file written, for the bytes-processed count and for the MB/s figures
// in PrintRatio.
constexpr qint64 kSize = 64 * 1024 * 1024;

// Mixed content: mostly text, some binary, as attachments are.
const QString& inputFile() {
  // The static directory lives until the program exits, so the file stays readable by the base64
  // child process.
  static QTemporaryDir dir;
  static const QString path = [] {
    const QString p = dir.filePath(QStringLiteral("input.bin"));
    QFile f(p);
    f.open(QIODevice::WriteOnly);
    // The fixed seed makes the file's content the same on every run.
    QRandomGenerator rng(42);
    QByteArray chunk(1 << 20, Qt::Uninitialized);
    for (qint64 done = 0; done < kSize; done += chunk.size()) {
      for (qsizetype i = 0; i < chunk.size(); ++i) {
        const quint32 r = rng.generate();
        // When the low three bits are zero (one value in eight) the byte is taken raw from bits 8
        // to 15; otherwise it is printable, ' ' plus 0 to 89.
        chunk[i] = (r & 7) == 0 ? char(r >> 8) : char(' ' + (r >> 8) % 90);
        // Every 70th position within a chunk becomes a newline; the count restarts with each 1 MiB
        // chunk.
        if (i % 70 == 69) chunk[i] = '\n';
      }
      f.write(chunk);
    }
    return p;
  }();
  return path;
}

// Takes every byte and keeps none, like /dev/null, but seekable as the encoder's output must be.
class NullDevice : public QIODevice {
 public:
  // The device opens itself on construction so the encoder can write to it at once.
  NullDevice() { open(QIODevice::WriteOnly); }
  // Being non-sequential lets pos() advance with writes and allows seeks.
  bool isSequential() const override { return false; }
  qint64 size() const override { return size_; }

 protected:
  qint64 readData(char*, qint64) override { return -1; }
  qint64 writeData(const char*, qint64 n) override {
    // The size is the furthest point written: 50 bytes at position 100 give 150, and writing again
    // after a seek back does not grow it.
    size_ = std::max(size_, pos() + n);
    return n;
  }

 private:
  qint64 size_ = 0;
};

// Each call opens the file again and builds a new encoder, so every iteration encodes the whole 64
// MiB.
void encodeFile(kalmora::EncodeMethod method) {
  QFile in(inputFile());
  in.open(QIODevice::ReadOnly);
  NullDevice out;
  kalmora::StreamEncoder encoder;
  encoder.method = method;
  encoder.inputStream = &in;
  encoder.outputStream = &out;
  encoder.encode();
}

void Base64_Kalmora(benchmark::State& state) {
  for (auto _ : state) encodeFile(kalmora::EncodeMethod::Base64);
  state.SetBytesProcessed(state.iterations() * kSize);
}

void QuotedPrintable_Kalmora(benchmark::State& state) {
  for (auto _ : state) encodeFile(kalmora::EncodeMethod::QuotedPrintable);
  state.SetBytesProcessed(state.iterations() * kSize);
}

void Base64_Command(benchmark::State& state) {
  for (auto _ : state) {
    QProcess p;
    // Like NullDevice, the command's output is thrown away; starting the process counts in its
    // time.
    p.setStandardOutputFile(QStringLiteral("/dev/null"));
    p.start(QStringLiteral("base64"), {inputFile()});
    // After 120 s, or on a nonzero exit, the benchmark is marked as failed.
    if (!p.waitForFinished(120000) || p.exitCode() != 0) state.SkipWithError("base64 failed");
  }
  state.SetBytesProcessed(state.iterations() * kSize);
}

// Repeated; the ratio compares medians.
BENCHMARK(Base64_Command)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly();
// Real time is used because the command's work happens in a child process, whose CPU time this
// process's clock would not include.
BENCHMARK(Base64_Kalmora)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly();
BENCHMARK(QuotedPrintable_Kalmora)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly();

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      // With only aggregates reported, just the median is kept, under the function name without
      // its repetition suffix.
      if (run.aggregate_name == "median") times_[run.run_name.function_name] = run.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void PrintRatio(const std::string& ours, const std::string& peer) const {
    const auto a = times_.find(ours);
    const auto b = times_.find(peer);
    if (a == times_.end() || b == times_.end()) return;
    // Times are in milliseconds, so a median of 320 ms gives 64 / 0.32 = 200 MB/s; the ratio is
    // the command's time over ours.
    const double mb = double(kSize) / (1024 * 1024);
    std::printf("%s %.0f MB/s, %s %.0f MB/s: ratio %s / %s = %.2f\n", ours.c_str(), mb / (a->second / 1000),
                peer.c_str(), mb / (b->second / 1000), ours.c_str(), peer.c_str(), b->second / a->second);
  }

 private:
  std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  // The input file is created before any benchmark runs, so generating it is not timed.
  inputFile();
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatio("Base64_Kalmora", "Base64_Command");
  // Quoted-printable is also compared with the base64 command, since that is the only external
  // peer run.
  reporter.PrintRatio("QuotedPrintable_Kalmora", "Base64_Command");
  benchmark::Shutdown();
  return 0;
}
