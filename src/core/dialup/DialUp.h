#pragma once

#include <QString>
#include <QStringList>
#include <exception>
#include <functional>
#include <memory>

#include "core/dialup/RasApi.h"

namespace kalmora {

class Prompter;

// Opens and closes a dial-up connection through the remote access service. Dial adopts a
// connection that is already up instead of dialling, else dials Service and waits for it (the
// thread's event loop keeps running, so progress and the countdown arrive); hangUp ends only a
// connection that this component dialled. Failures of the service raise EDialUpError with the
// service's code and text. Without a service there are no entries, Service cannot be set and Dial
// dials nothing: it reports the connection as usable, so the caller goes on over whatever network
// exists.
class DialUp {
 public:
  // The most entries and active connections the service is asked for; more fail with
  // RasResult::BufferTooSmall.
  static constexpr int MaxEntries = 25;
  static constexpr int MaxConnections = 10;

  DialUp(RasApi& ras, Prompter& prompter);
  ~DialUp();
  DialUp(const DialUp&) = delete;
  DialUp& operator=(const DialUp&) = delete;

  // true: only a connection of Service counts as already up; false: any connection with an IP address.
  bool forceService = true;
  bool minimizeAtConnect = false;
  QString password;            // used when the phone book holds no password for the entry
  bool removePassword = true;  // the service is asked not to keep that password in the entry
  int timeOut = 120;           // seconds the dialling may take

  std::function<void(DialUp* sender, const QString& statusText)> onStatusChange;  // every dialling step
  std::function<void(DialUp* sender)> onDisconnected;  // hangUp ended a connection dialled here
  // A failure that arrives with a progress report outside Dial (an error on the established
  // connection, or a handler that raised): no exception may pass through the event loop, so it is
  // handed to the owner, who reports it like any unhandled error. Must not raise. Unassigned: the
  // failure is kept in lastError only.
  std::function<void(DialUp* sender, std::exception_ptr failure)> onError;

  // The phone-book entries, read anew from the service (lastError is the enumeration's code).
  const QStringList& entries();
  bool rasAvailable();

  const QString& service() const { return service_; }
  // Empty text empties Service. Otherwise, with an error box through the prompter: refused
  // without RAS and while Connected (Service unchanged); a name that is not an entry empties it.
  void setService(const QString& service);

  bool connected() const { return connected_; }
  bool dialedHere() const { return dialedHere_; }
  RasHandle handle() const { return handle_; }
  int lastError() const { return lastError_; }

  // Is a usable connection already up? Adopts the first one found (see forceService).
  bool findConnection();
  // Makes sure a connection exists, dialling Service when needed; raises EDialUpError.
  void dial();
  // Hangs up a connection that this component dialled (firing onDisconnected); forgets any other.
  void hangUp();

  // The text for a dialling state: the service's own text, else the program's; empty for states
  // it does not know.
  QString statusText(int state);

  // A progress report of the service (state, error code). Raises EDialUpError when an error
  // arrives on a connection that was already up. The service's reports reach it through a guard
  // that keeps exceptions out of the event loop: within Dial the failure ends the wait and Dial
  // raises it; elsewhere it goes to onError.
  void rasDialEvent(int state, int errorCode);

 private:
  [[noreturn]] void raise(int code);
  QList<RasConnection> activeConnections();
  void deliver(int state, int errorCode);

  RasApi& ras_;
  Prompter& prompter_;
  QString service_;
  QStringList entries_;
  bool connected_ = false;
  bool dialedHere_ = false;
  RasHandle handle_ = NoRasHandle;
  int lastError_ = 0;
  bool inDial_ = false;         // Dial is waiting for the dialling
  std::exception_ptr failure_;  // a failure of a progress report during the wait
  // Progress reports that arrive after the component is gone are dropped.
  std::shared_ptr<DialUp*> alive_ = std::make_shared<DialUp*>(this);
};

}  // namespace kalmora
