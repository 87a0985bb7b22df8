/*
 * Logs in to a POP3 mailbox and out again. connectToServer asks onAuthenticationNeeded for missing
 * credentials, connects, checks the greeting, upgrades with STLS when requested, logs in and
 * confirms with STAT. Any failure after the socket connects sends QUIT through
 * disconnectFromServer, whose own error is swallowed so the first one is rethrown. busy_ marks the
 * run, and onConnect fires whenever the login itself succeeded, even when STAT then fails.
 */
#include "core/net/Pop3Session.h"

#include "core/net/SocketErrors.h"
#include "core/platform/errors.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora {
namespace {
const QString kAuthFailed = u"Authentication failed"_s;
}

Pop3Session::Pop3Session() { port = 110; }

// Only the first word is checked, and "+OK" anywhere in it counts; "-ERR" or an empty reply does
// not.
bool Pop3Session::accepted(const QString& reply) { return reply.section(u' ', 0, 0).contains(u"+OK"_s); }

void Pop3Session::login() {
  for (int attempt = 0;; ++attempt) {
    // PASS is sent only when USER was accepted, and both go out again on a retry.
    if (accepted(transaction(u"USER "_s + user)) && accepted(transaction(u"PASS "_s + password))) return;
    bool handled = false;
    // Only the first refusal asks the handler; a second refusal, or a handler that leaves handled
    // false, raises "Authentication failed".
    if (attempt == 0 && onAuthenticationFailed) onAuthenticationFailed(handled);
    if (!handled) throw Error(kAuthFailed);
  }
}

void Pop3Session::connectToServer() {
  // Runs only while a credential is empty: pass 0 asks onAuthenticationNeeded, and pass 1 goes on
  // even if one is still empty.
  for (int pass = 0; user.isEmpty() || password.isEmpty(); ++pass) {
    if (!onAuthenticationNeeded) throw Error(kAuthFailed);
    if (pass > 0) break;  // the handler had its chance: go on with what is there
    bool handled = false;
    onAuthenticationNeeded(handled);
    if (!handled) throw Error(kAuthFailed);
  }
  // Remembering the earlier state keeps a nested call from clearing the busy_ flag of an outer
  // one.
  const bool wasBusy = busy_;
  busy_ = true;
  loggedIn_ = false;
  auto finish = [&] {
    if (!wasBusy) busy_ = false;
    if (loggedIn_ && onConnect) onConnect(this);
  };
  try {
    SockSession::connectToServer();
  } catch (...) {
    finish();
    throw;
  }
  try {
    const QString greeting = readLine();
    if (!accepted(greeting)) throw replyError(greeting);
    if (tls == TlsMode::StartTls) {
      // RFC 2595 4: STLS, then the handshake; the login follows on the protected connection.
      if (!accepted(transaction(u"STLS"_s))) throw replyError(lastReply);
      startTlsHandshake();
    }
    login();
    loggedIn_ = true;
    if (!accepted(transaction(u"STAT"_s))) throw replyError(lastReply);
  } catch (...) {
    try {
      disconnectFromServer();
    } catch (...) {
      // The first error is the one to report.
    }
    finish();
    throw;
  }
  finish();
}

void Pop3Session::disconnectFromServer() {
  if (!connected) return;
  QString reply;
  try {
    reply = transaction(u"QUIT"_s);
  } catch (...) {
    SockSession::disconnectFromServer();
    throw;
  }
  SockSession::disconnectFromServer();
  // The socket is already closed when a refused QUIT raises.
  if (!accepted(reply)) throw replyError(reply);
}

void Pop3Session::abort() {
  cancel();
  if (connected) {
    SockSession::disconnectFromServer();
    // Unlike disconnectFromServer, no QUIT is sent, and input already received is dropped.
    clearInput();
  }
}

}  // namespace kalmora
