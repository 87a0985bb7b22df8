/*
 * Starts the helper tools as child processes and reads back what they leave behind. ServerProcess
 * runs a program and blocks until it prints "PORT n" or a time limit passes. FaultServer and
 * SmtpServer each declare a TempFolder before their ServerProcess, so the folder exists before the
 * server starts and is removed only after the process member has been destroyed. FaultServer
 * writes its scenario file before starting the script, and SmtpServer's accepted mails are read
 * from numbered files in its folder.
 */
#include "TestServers.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

using namespace Qt::Literals::StringLiterals;

namespace kalmora::test {

// port_ stays 0 if the program fails to start, exits, or prints no "PORT " line within limitMs, so
// callers test port() > 0. Any lines before it are read and dropped. The 200 ms wait lets the time
// limit be checked again even when no output comes.
ServerProcess::ServerProcess(const QString& program, const QStringList& arguments, int limitMs) {
  process_.setProgram(program);
  process_.setArguments(arguments);
  process_.start();
  if (!process_.waitForStarted(limitMs)) return;
  QElapsedTimer elapsed;
  elapsed.start();
  QByteArray out;
  while (elapsed.elapsed() < limitMs && process_.state() == QProcess::Running) {
    if (!process_.canReadLine()) process_.waitForReadyRead(200);
    while (process_.canReadLine()) {
      const QByteArray line = process_.readLine().trimmed();
      if (line.startsWith("PORT ")) {
        port_ = line.mid(5).toInt();
        return;
      }
    }
  }
}

// Ends the process with terminate first and kill only after 5 s, each wait bounded so a hung
// server cannot block the test.
ServerProcess::~ServerProcess() {
  if (process_.state() == QProcess::NotRunning) return;
  process_.terminate();
  if (!process_.waitForFinished(5000)) {
    process_.kill();
    process_.waitForFinished(5000);
  }
}

// True at once if the process already ended, otherwise it waits up to limitMs.
bool ServerProcess::waitForExit(int limitMs) {
  return process_.state() == QProcess::NotRunning || process_.waitForFinished(limitMs);
}

QString ServerProcess::errorOutput() { return QString::fromUtf8(process_.readAllStandardError()); }

QString toolPath(const QString& name) { return QString::fromUtf8(KALMORA_TOOLS) + u'/' + name; }

QString python() { return QFile::exists(u"/usr/bin/python3"_s) ? u"/usr/bin/python3"_s : u"python3"_s; }

// The scenario file must be complete before the script starts, since its path is passed on the
// command line.
FaultServer::FaultServer(const QString& scenario) {
  writeFile(folder_.path(u"scenario.txt"_s), scenario.toUtf8());
  process_ = std::make_unique<ServerProcess>(
      python(),
      QStringList{toolPath(u"fault_server.py"_s), folder_.path(u"scenario.txt"_s), folder_.path(u"log.txt"_s)});
}

// Waits for the server to end first, so the log is complete.
QString FaultServer::log() {
  process_->waitForExit();
  return QString::fromLatin1(readFile(folder_.path(u"log.txt"_s)));
}

// The script's exit status is not checked: the five paths are returned even if it failed or was
// killed after 60 s.
TestCa makeTestCa(const QString& folder) {
  QProcess p;
  p.start(u"bash"_s, {toolPath(u"make_test_ca.sh"_s), folder});
  if (!p.waitForFinished(60000)) p.kill();
  return {folder + u"/ca.pem"_s, folder + u"/server.pem"_s, folder + u"/server.key"_s, folder + u"/self-signed.pem"_s,
          folder + u"/self-signed.key"_s};
}

SmtpServer::SmtpServer(const QStringList& options) {
  process_ =
      std::make_unique<ServerProcess>(python(), QStringList{toolPath(u"smtp_server.py"_s), folder_.dir()} + options);
}

// Mails are numbered from 1, and the scan stops at the first missing .env file. The envelope is
// one address per line, with empty lines dropped.
QList<SmtpServer::Mail> SmtpServer::mails() const {
  QList<Mail> result;
  for (int i = 1; QFile::exists(folder_.path(QString::number(i) + u".env"_s)); ++i) {
    Mail mail;
    mail.envelope =
        QString::fromUtf8(readFile(folder_.path(QString::number(i) + u".env"_s))).split(u'\n', Qt::SkipEmptyParts);
    mail.data = readFile(folder_.path(QString::number(i) + u".eml"_s));
    mail.mailOptions = QString::fromUtf8(readFile(folder_.path(QString::number(i) + u".opt"_s)));
    result.append(mail);
  }
  return result;
}

}  // namespace kalmora::test
