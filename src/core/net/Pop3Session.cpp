#include "core/net/Pop3Session.h"

#include "core/net/SocketErrors.h"
#include "core/platform/errors.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora {
namespace {
const QString kAuthFailed = u"Authentication failed"_s;
}

Pop3Session::Pop3Session() { Port = 110; }

bool Pop3Session::Accepted(const QString& reply) { return reply.section(u' ', 0, 0).contains(u"+OK"_s); }

void Pop3Session::login() {
  for (int attempt = 0;; ++attempt) {
    if (Accepted(Transaction(u"USER "_s + UserID)) && Accepted(Transaction(u"PASS "_s + Password))) return;
    bool handled = false;
    if (attempt == 0 && OnAuthenticationFailed) OnAuthenticationFailed(handled);
    if (!handled) throw Error(kAuthFailed);
  }
}

void Pop3Session::Connect() {
  for (int pass = 0; UserID.isEmpty() || Password.isEmpty(); ++pass) {
    if (!OnAuthenticationNeeded) throw Error(kAuthFailed);
    if (pass > 0) break;  // the handler had its chance: go on with what is there
    bool handled = false;
    OnAuthenticationNeeded(handled);
    if (!handled) throw Error(kAuthFailed);
  }
  const bool wasBusy = busy_;
  busy_ = true;
  loggedIn_ = false;
  auto finish = [&] {
    if (!wasBusy) busy_ = false;
    if (loggedIn_ && OnConnect) OnConnect(this);
  };
  try {
    SockSession::Connect();
  } catch (...) {
    finish();
    throw;
  }
  try {
    const QString greeting = ReadLn();
    if (!Accepted(greeting)) throw ReplyError(greeting);
    if (Tls == TlsMode::StartTls) {
      // RFC 2595 4: STLS, then the handshake; the login follows on the protected connection.
      if (!Accepted(Transaction(u"STLS"_s))) throw ReplyError(LastReply);
      StartTlsHandshake();
    }
    login();
    loggedIn_ = true;
    if (!Accepted(Transaction(u"STAT"_s))) throw ReplyError(LastReply);
  } catch (...) {
    try {
      Disconnect();
    } catch (...) {
      // The first error is the one to report.
    }
    finish();
    throw;
  }
  finish();
}

void Pop3Session::Disconnect() {
  if (!Connected) return;
  QString reply;
  try {
    reply = Transaction(u"QUIT"_s);
  } catch (...) {
    SockSession::Disconnect();
    throw;
  }
  SockSession::Disconnect();
  if (!Accepted(reply)) throw ReplyError(reply);
}

void Pop3Session::Abort() {
  Cancel();
  if (Connected) {
    SockSession::Disconnect();
    ClearInput();
  }
}

}  // namespace kalmora
