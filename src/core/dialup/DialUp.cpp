#include "core/dialup/DialUp.h"

#include <QDeadlineTimer>
#include <algorithm>
#include <utility>

#include "core/platform/EventWait.h"
#include "core/platform/Helpers.h"
#include "core/platform/errors.h"
#include "core/platform/ports.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora {

namespace {

// The service's text for a code is cut to this length.
constexpr int MaxErrorText = 256;

struct StatusRow {
  int resourceId;
  const char16_t* text;
};

// Dialling states the program names: the service's string resource, else our own text.
std::optional<StatusRow> statusRow(int state) {
  switch (state) {
    case RasState::OpenPort:
      return StatusRow{120, u"DFÜ-Netzwerk Initialisierung..."};
    case RasState::ConnectDevice:
    case RasState::DeviceConnected:
    case RasState::AllDevicesConnected:
      return StatusRow{122, u"Wähle..."};
    case RasState::Authenticate:
    case RasState::AuthProject:
      return StatusRow{124, u"Benutzername und Kennwort werden überprüft..."};
    case RasState::Authenticated:
      return StatusRow{131, u"Benutzername und Kennwort überprüft."};
    case RasState::LogonNetwork:
      return StatusRow{128, u"Logging on to Network"};
    case RasState::Connected:
      return StatusRow{129, u"Successfully connected"};
    default:
      return std::nullopt;
  }
}

}  // namespace

DialUp::DialUp(RasApi& ras, Prompter& prompter) : ras_(ras), prompter_(prompter) { entries(); }

DialUp::~DialUp() = default;

const QStringList& DialUp::entries() {
  entries_.clear();
  if (!ras_.offers(RasApi::Function::EnumEntries)) return entries_;
  QStringList names;
  lastError_ = ras_.enumEntries(names);
  // The service is asked for at most MaxEntries names; a longer phone book fails as a whole.
  if (lastError_ == RasResult::Success && names.size() > MaxEntries) lastError_ = RasResult::BufferTooSmall;
  if (lastError_ == RasResult::Success) entries_ = names;
  return entries_;
}

bool DialUp::rasAvailable() { return !entries().isEmpty(); }

void DialUp::setService(const QString& service) {
  if (service.isEmpty()) {
    service_.clear();
    return;
  }
  if (!rasAvailable()) {
    prompter_.error(u"TDialUp component was unable to detect\rRAS on your system."_s);
    return;
  }
  if (connected_) {
    prompter_.error(u"This property can be set only before\restablishing the connection"_s);
    return;
  }
  if (!entries().contains(service)) {
    prompter_.error(u"Invalid service name"_s);
    service_.clear();
    return;
  }
  service_ = service;
}

QList<RasConnection> DialUp::activeConnections() {
  if (!ras_.offers(RasApi::Function::EnumConnections)) return {};
  QList<RasConnection> connections;
  int code = ras_.enumConnections(connections);
  if (code == RasResult::Success && connections.size() > MaxConnections) code = RasResult::BufferTooSmall;
  if (code != RasResult::Success) raise(code);
  return connections;
}

bool DialUp::findConnection() {
  const QList<RasConnection> connections = activeConnections();
  for (const RasConnection& c : connections) {
    if (c.entryName == service_ && c.handle != handle_) {
      handle_ = c.handle;
      return true;
    }
  }
  if (forceService || !ras_.offers(RasApi::Function::GetProjection)) return false;
  for (const RasConnection& c : connections) {
    QString ip;
    const int code = ras_.getIpProjection(c.handle, ip);
    if (code != RasResult::Success) raise(code);
    if (!ip.isEmpty()) {
      handle_ = c.handle;
      return true;
    }
  }
  return false;
}

void DialUp::dial() {
  // Our own connection that is still up is kept as it is, so that Dial after Dial neither dials
  // a second time nor forgets that hangUp must end it.
  if (connected_ && dialedHere_ && handle_ != NoRasHandle) {
    for (const RasConnection& c : activeConnections())
      if (c.handle == handle_) return;
  }
  if (findConnection() || service_.isEmpty()) {
    connected_ = true;
    dialedHere_ = false;
    return;
  }
  if (!ras_.offers(RasApi::Function::GetEntryDialParams) || !ras_.offers(RasApi::Function::SetEntryDialParams) ||
      !ras_.offers(RasApi::Function::Dial))
    return;

  dialedHere_ = true;
  handle_ = NoRasHandle;
  connected_ = false;
  lastError_ = 0;  // a failure of an earlier dialling must not end this one at once

  RasDialParams params;
  params.entryName = service_;
  bool passwordReturned = false;
  int code = ras_.getEntryDialParams(params, passwordReturned);
  if (code != RasResult::Success) raise(code);
  if (!passwordReturned) {
    params.password = password;
    code = ras_.setEntryDialParams(params, removePassword);
    if (code != RasResult::Success) raise(code);
  }

  const std::weak_ptr<DialUp*> self = alive_;
  code = ras_.dial(params, handle_, [self](int state, int errorCode) {
    if (const auto dialUp = self.lock()) (*dialUp)->deliver(state, errorCode);
  });
  if (code != RasResult::Success) {
    hangUp();
    raise(code);
  }

  // The countdown: whole seconds, and at least one. Progress reports arrive as events, each
  // ending a wait step.
  const QDeadlineTimer countdown(std::max(timeOut, 1) * qint64(1000));
  inDial_ = true;
  failure_ = nullptr;
  EventWait().until([this] { return connected_ || lastError_ != 0 || failure_ != nullptr; }, countdown);
  inDial_ = false;
  if (failure_) {
    // An owner's handler failed during the wait: the dialling stays for the caller's hangUp.
    std::exception_ptr failure = std::exchange(failure_, nullptr);
    std::rethrow_exception(failure);
  }

  if (lastError_ != 0) {
    const int failed = lastError_;
    hangUp();
    raise(failed);
  }
  if (!connected_) throw EDialUpError(0, u"Operation timed out"_s);  // the dialling stays as it is
  if (minimizeAtConnect) {
    delay(1000);  // the dialog is still being drawn right after connecting
    ras_.minimizeDialDialog();
  }
}

void DialUp::deliver(int state, int errorCode) {
  try {
    rasDialEvent(state, errorCode);
  } catch (...) {
    if (inDial_) {
      failure_ = std::current_exception();
    } else if (onError) {
      onError(this, std::current_exception());
    }
  }
}

void DialUp::hangUp() {
  // A connection without a handle (never made, or already hung up) is not reported as ended.
  if (ras_.offers(RasApi::Function::HangUp) && handle_ != NoRasHandle && dialedHere_ && rasAvailable()) {
    ras_.hangUp(handle_);
    if (onDisconnected) onDisconnected(this);
  }
  connected_ = false;
  handle_ = NoRasHandle;
}

QString DialUp::statusText(int state) {
  const std::optional<StatusRow> row = statusRow(state);
  if (!row) return {};
  const QString own = ras_.resourceString(row->resourceId).left(255);
  return own.isEmpty() ? QString::fromUtf16(row->text) : own;
}

void DialUp::rasDialEvent(int state, int errorCode) {
  const bool wasConnected = connected_;
  if (onStatusChange) onStatusChange(this, statusText(state));
  if (!connected_ && state == RasState::Connected) connected_ = true;
  if (errorCode != 0) {
    lastError_ = errorCode;
    if (wasConnected) raise(errorCode);
  }
}

void DialUp::raise(int code) {
  lastError_ = code;
  QString text;
  if (ras_.offers(RasApi::Function::ErrorString)) {
    text = ras_.errorString(code).value_or(QString()).left(MaxErrorText);
    if (text.isEmpty()) text = u"RAS error no "_s + QString::number(code);
  }
  throw EDialUpError(code, text);
}

}  // namespace kalmora
