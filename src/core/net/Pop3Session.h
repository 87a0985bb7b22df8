#pragma once

#include "core/net/SockSession.h"

namespace kalmora {

// A POP3 client for one job: log in to a mailbox and log out again (POP-before-relay). Connect
// reads the greeting, upgrades with STLS when Tls is StartTls, sends USER, PASS and STAT;
// Disconnect sends QUIT. No mail is listed, fetched or deleted.
//
// A reply is accepted when its first word contains "+OK". Failures raise Error "Authentication
// failed", ServerReplyError with the reply line (greeting, STLS, STAT, QUIT refused) and the
// socket errors of SockSession. A time-out or Abort closes the connection.
class Pop3Session : public SockSession {
 public:
  Pop3Session();

  QString UserID;
  QString Password;

  std::function<void(bool& handled)> OnAuthenticationNeeded;  // UserID or Password empty
  std::function<void(bool& handled)> OnAuthenticationFailed;  // USER or PASS refused
  std::function<void(Pop3Session*)> OnConnect;                // the login succeeded

  void Connect() override;
  void Disconnect() override;
  void Abort() override;

  static bool Accepted(const QString& reply);

 private:
  void login();

  bool busy_ = false;
  bool loggedIn_ = false;
};

}  // namespace kalmora
