#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <memory>
#include <utility>

#include "ClosedPort.h"
#include "QtPrinters.h"
#include "TestFiles.h"

namespace kalmora::test {

// A test server started from tools/: it prints "PORT n" when it listens on 127.0.0.1. The
// destructor ends it (SIGTERM, then kill) if it still runs. Every wait has a time limit.
class ServerProcess {
 public:
  ServerProcess(const QString& program, const QStringList& arguments, int limitMs = 20000);
  ~ServerProcess();
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;

  int port() const { return port_; }
  bool started() const { return port_ > 0; }
  // Waits for the server to end by itself; false when it still runs after the limit.
  bool waitForExit(int limitMs = 15000);
  int exitCode() const { return process_.exitCode(); }
  QString errorOutput();

 private:
  QProcess process_;
  int port_ = 0;
};

QString toolPath(const QString& name);
// Debian's interpreter, which has the Debian Python packages (another python3 may come first).
QString python();

// The scripted fault server (tools/fault_server.py) with one scenario.
class FaultServer {
 public:
  explicit FaultServer(const QString& scenario);
  int port() const { return process_->port(); }
  // The client lines the server read ("C: ..."), and what went wrong, after it ended.
  QString log();

 private:
  TempFolder folder_;
  std::unique_ptr<ServerProcess> process_;
};

// A test certificate authority with a server certificate for 127.0.0.1, and a self-signed
// certificate for mail.firma.test (tools/make_test_ca.sh).
struct TestCa {
  QString ca, cert, key;
  QString selfSigned, selfSignedKey;
};
TestCa makeTestCa(const QString& folder);

// aiosmtpd through tools/smtp_server.py; mails() reads what it accepted.
class SmtpServer {
 public:
  struct Mail {
    QStringList envelope;  // MAIL FROM, then the RCPT TO addresses
    QByteArray data;       // as received after DATA, dot-unstuffed
    QString mailOptions;   // the parameters of MAIL FROM, e.g. "BODY=8BITMIME"
  };
  explicit SmtpServer(const QStringList& options = {});
  int port() const { return process_->port(); }
  QString folder() const { return folder_.dir(); }
  QList<Mail> mails() const;

 private:
  TempFolder folder_;
  std::unique_ptr<ServerProcess> process_;
};

}  // namespace kalmora::test
