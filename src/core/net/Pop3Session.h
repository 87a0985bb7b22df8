#pragma once

#include "core/net/SockSession.h"

namespace kalmora {

// A POP3 client for one job: log in to a mailbox and log out again (POP-before-relay). connectToServer
// reads the greeting, upgrades with STLS when Tls is StartTls, sends USER, PASS and STAT;
// disconnectFromServer sends QUIT. No mail is listed, fetched or deleted.
//
// A reply is accepted when its first word contains "+OK". Failures raise Error "Authentication
// failed", ServerReplyError with the reply line (greeting, STLS, STAT, QUIT refused) and the
// socket errors of SockSession. A time-out or Abort closes the connection.
class Pop3Session : public SockSession {
 public:
  Pop3Session();

  QString user;
  QString password;

  std::function<void(bool& handled)> onAuthenticationNeeded;  // UserID or Password empty
  std::function<void(bool& handled)> onAuthenticationFailed;  // USER or PASS refused
  std::function<void(Pop3Session*)> onConnect;                // the login succeeded

  void connectToServer() override;
  void disconnectFromServer() override;
  void abort() override;

  static bool accepted(const QString& reply);

 private:
  void login();

  bool busy_ = false;
  bool loggedIn_ = false;
};

}  // namespace kalmora
