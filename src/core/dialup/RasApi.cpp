/*
 * Stands in for a platform without a remote access service: every call empties its output and
 * answers NotAvailable.
 */
#include "core/dialup/RasApi.h"

namespace kalmora {

int LinuxRasApi::enumEntries(QStringList& names) {
  names.clear();
  return NotAvailable;
}

int LinuxRasApi::enumConnections(QList<RasConnection>& connections) {
  connections.clear();
  return NotAvailable;
}

int LinuxRasApi::getIpProjection(RasHandle, QString& ipAddress) {
  ipAddress.clear();
  return NotAvailable;
}

int LinuxRasApi::getEntryDialParams(RasDialParams&, bool& passwordReturned) {
  passwordReturned = false;
  return NotAvailable;
}

int LinuxRasApi::dial(const RasDialParams&, RasHandle& handle, DialNotifier) {
  // The handle is set to none, so no stale handle survives the failed start.
  handle = NoRasHandle;
  return NotAvailable;
}

}  // namespace kalmora
