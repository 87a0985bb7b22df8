// Windows-1252 decoding and encoding against glibc's iconv on the same 4 MB of German text.
// Prints each pair's ratio (iconv time / our time): above 1 means we are faster.
#include <benchmark/benchmark.h>
#include <iconv.h>

#include <QString>
#include <cstdio>
#include <map>
#include <string>

#include "core/platform/Cp1252.h"

namespace {

// Builds one CRLF-terminated line of Windows-1252 bytes, some of them non-ASCII, and repeats it to
// make the shared input.
QByteArray germanText() {
  const QByteArray line =
      "Sehr geehrte Frau M\xFCller, unser Angebot f\xFCr Gr\xF6\xDF"
      "e 42 kostet 19,90 \x80.\r\n";
  QByteArray text;
  while (text.size() < 4 * 1024 * 1024) text += line;
  return text;
}

const QByteArray& input() {
  // The static local is built on the first call; each later call returns the same buffer, so all
  // four benchmarks convert identical bytes.
  static const QByteArray text = germanText();
  return text;
}

// Converts with iconv into a buffer large enough for the whole text.
std::string iconvConvert(iconv_t cd, const char* data, std::size_t size, std::size_t outFactor) {
  // The buffer must hold the whole result in one call: decoding turns each byte into one UTF-16LE
  // unit of 2 bytes (factor 2, a 4 MiB input needs 8 MiB), while encoding turns 2 bytes into 1
  // (factor 1).
  std::string out(size * outFactor, '\0');
  char* in = const_cast<char*>(data);
  char* dst = out.data();
  std::size_t inLeft = size;
  std::size_t outLeft = out.size();
  // Calling iconv with null buffers resets the descriptor's conversion state, so each iteration
  // starts the same way.
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  // A result of (size_t)-1 means iconv stopped early, for example on a full buffer or an
  // unconvertible character; aborting stops a partial conversion from being timed.
  if (iconv(cd, &in, &inLeft, &dst, &outLeft) == static_cast<std::size_t>(-1)) std::abort();
  // outLeft is the unused tail, so the string is trimmed to the bytes actually written.
  out.resize(out.size() - outLeft);
  return out;
}

void Decode_Kalmora(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(kalmora::cp1252::decode(input()));
  state.SetBytesProcessed(state.iterations() * input().size());
}

void Decode_Iconv(benchmark::State& state) {
  // The descriptor is opened once, outside the timed loop, so only conversions are measured.
  iconv_t cd = iconv_open("UTF-16LE", "WINDOWS-1252");
  for (auto _ : state) benchmark::DoNotOptimize(iconvConvert(cd, input().constData(), input().size(), 2));
  iconv_close(cd);
  state.SetBytesProcessed(state.iterations() * input().size());
}

void Encode_Kalmora(benchmark::State& state) {
  // The text is decoded before the loop so that only encoding is timed.
  const QString text = kalmora::cp1252::decode(input());
  for (auto _ : state) benchmark::DoNotOptimize(kalmora::cp1252::encode(text));
  state.SetBytesProcessed(state.iterations() * input().size());
}

void Encode_Iconv(benchmark::State& state) {
  const QString text = kalmora::cp1252::decode(input());
  iconv_t cd = iconv_open("WINDOWS-1252", "UTF-16LE");
  const auto* data = reinterpret_cast<const char*>(text.utf16());
  for (auto _ : state) benchmark::DoNotOptimize(iconvConvert(cd, data, text.size() * 2, 1));
  iconv_close(cd);
  state.SetBytesProcessed(state.iterations() * input().size());
}

BENCHMARK(Decode_Kalmora)->Unit(benchmark::kMillisecond);
BENCHMARK(Decode_Iconv)->Unit(benchmark::kMillisecond);
BENCHMARK(Encode_Kalmora)->Unit(benchmark::kMillisecond);
BENCHMARK(Encode_Iconv)->Unit(benchmark::kMillisecond);

// Keeps each benchmark's time per iteration so the ratios can be printed at the end.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  // Stores each run's adjusted real time under its benchmark name before the normal console
  // output.
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) times_[run.benchmark_name()] = run.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  void PrintRatio(const std::string& task) const {
    // The names are built as task plus "_Kalmora" or "_Iconv"; if either benchmark did not run,
    // for example because a filter excluded it, no ratio is printed.
    const auto ours = times_.find(task + "_Kalmora");
    const auto peer = times_.find(task + "_Iconv");
    if (ours == times_.end() || peer == times_.end()) return;
    // The ratio is iconv time over our time: iconv 20 ms against ours 10 ms gives 2.00.
    std::printf("ratio %s: iconv / Kalmora = %.2f\n", task.c_str(), peer->second / ours->second);
  }

 private:
  std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // Ratios can only be printed after RunSpecifiedBenchmarks returns, because ReportRuns fills the
  // times while the benchmarks run.
  reporter.PrintRatio("Decode");
  reporter.PrintRatio("Encode");
  benchmark::Shutdown();
  return 0;
}
