#pragma once

#include <QString>
#include <QStringList>
#include <memory>

#include "core/dispatch/TableRecord.h"

namespace kalmora {
namespace tablestore {
class ReadSnapshot;
}

class Dispatcher;
class MailFolder;

// The SMTP dispatch run: one personalised mail per record of the current view of the open group,
// sent over one connection to the SMTP server (optionally after dialling and a POP3 login),
// with a pause after every so many mails. The event handlers of the components live in the
// Dispatcher; this class is the run itself, made for one send command.
//
// Beyond the original run: every mail carries a Date line; an address the client refuses as
// unsafe is a failed mail; when the server drops the connection (or answers 421) the run
// connects once more and writes "Verbindung zum SMTP-Server neu aufgebaut." to the log. Every
// recipient ends sent, refused or failed with a line in the log. A mail whose end of data had not
// gone out when the connection broke cannot have been delivered and goes out once more over the
// new connection; one whose end of data went out is never sent twice.
//
// Made with a folder, the run goes to no server: every mail is merged and composed alike and
// written into the folder as a file, and nothing is dialled, connected or paused.
class SmtpRun {
 public:
  explicit SmtpRun(Dispatcher& owner);
  SmtpRun(Dispatcher& owner, const QString& folder);
  ~SmtpRun();
  void sendSmtp();
  // The mail of the table's current record, sent once to the address over a connection of its
  // own; a failure raises the session's error.
  void sendTestMail(const QString& address);
  // The files a run into a folder wrote.
  int filesWritten() const { return written_; }

 private:
  void sendAll();
  void checkPauseNumbers() const;
  void prepareMail();
  void prepareSender();
  void pauseIfDue(tablestore::ReadSnapshot& snapshot);
  void sendMail(const QString& address, bool hasLfdNr);
  void mergeMail(const QString& address);
  void transfer(const QString& address, bool hasLfdNr);
  void writeFile(bool hasLfdNr);
  QString timeOutText() const;
  void reconnectIfDropped();
  void cleanUp();

  Dispatcher& d_;
  QString folderPath_;                  // not empty: the mails go into this folder
  std::unique_ptr<MailFolder> folder_;  // made when the run starts
  int written_ = 0;
  int count_ = 0;
  int interval_ = 0;
  bool errorFlag_ = false;
  bool reconnectDue_ = false;
  bool html_ = false;
  bool gridDetached_ = false;
  QString htmlText_;
  QString plainText_;
  std::unique_ptr<TableRecord> record_;  // the current record of the group, for the merge
  qint64 dateSecond_ = 0;
  QString dateLine_;
};

}  // namespace kalmora
