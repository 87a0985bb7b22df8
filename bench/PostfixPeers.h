#pragma once

// Postfix's smtp-sink and smtp-source as the peers of the mail benchmarks, and the small
// measuring helpers they share.

#include <QProcess>
#include <QString>
#include <vector>

namespace bench {

// smtp-sink on 127.0.0.1 and a free port, with or without PIPELINING, optionally pinned to CPU 0;
// stopped when the object goes.
class Sink {
 public:
  explicit Sink(bool pipelining, bool pin = false);
  ~Sink();
  int port() const { return port_; }

 private:
  QProcess process_;
  int port_;
};

// smtp-source sending the mails of the given size over one connection; its mails per second.
double runSource(int port, int mails, qint64 bytes, bool pin = false);

double median(std::vector<double> values);

// This process's peak resident memory in KB.
long maxRssKb();

// CPU time (user and system) in microseconds used so far by this process, or by its children
// that have ended.
double cpuMicros(bool children = false);

}  // namespace bench
