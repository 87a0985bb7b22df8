#include "core/dialup/RasApi.h"

namespace kalmora {

int LinuxRasApi::EnumEntries(QStringList& names) {
  names.clear();
  return NotAvailable;
}

int LinuxRasApi::EnumConnections(QList<RasConnection>& connections) {
  connections.clear();
  return NotAvailable;
}

int LinuxRasApi::GetIpProjection(RasHandle, QString& ipAddress) {
  ipAddress.clear();
  return NotAvailable;
}

int LinuxRasApi::GetEntryDialParams(RasDialParams&, bool& passwordReturned) {
  passwordReturned = false;
  return NotAvailable;
}

int LinuxRasApi::Dial(const RasDialParams&, RasHandle& handle, DialNotifier) {
  handle = NoRasHandle;
  return NotAvailable;
}

}  // namespace kalmora
