#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <functional>
#include <optional>

namespace kalmora {

// Handle of one connection of the remote access service; 0 is none.
using RasHandle = quintptr;
inline constexpr RasHandle NoRasHandle = 0;

// Connection states the service reports while it dials (its own numbering).
namespace RasState {
inline constexpr int OpenPort = 0;
inline constexpr int ConnectDevice = 2;
inline constexpr int DeviceConnected = 3;
inline constexpr int AllDevicesConnected = 4;
inline constexpr int Authenticate = 5;
inline constexpr int Authenticated = 14;
inline constexpr int AuthProject = 19;
inline constexpr int LogonNetwork = 21;
inline constexpr int Connected = 0x2000;  // 8192
}  // namespace RasState

// Result codes of the service that the dial-up component produces itself.
namespace RasResult {
inline constexpr int Success = 0;
inline constexpr int BufferTooSmall = 603;  // more entries or connections than the component takes
}  // namespace RasResult

// One active connection.
struct RasConnection {
  RasHandle handle = NoRasHandle;
  QString entryName;
};

// The dial parameters of one phone-book entry.
struct RasDialParams {
  QString entryName;
  QString phoneNumber;
  QString callbackNumber;
  QString userName;
  QString password;
  QString domain;
};

// The services the dial-up component needs from the platform's remote access service. Calls
// answer the service's result code, 0 for success. The service may lack single functions (an old
// or missing library): Offers tells which ones exist; the component calls no function that is not
// offered.
class RasApi {
 public:
  enum class Function {
    EnumEntries,
    EnumConnections,
    GetProjection,
    GetEntryDialParams,
    SetEntryDialParams,
    Dial,
    HangUp,
    ErrorString,
  };

  // Progress of a dialling: the connection state and an error code (0 none). The platform calls
  // it later, from the thread's event loop, once per step, also after the connection is up. It
  // does not raise.
  using DialNotifier = std::function<void(int state, int errorCode)>;

  virtual ~RasApi() = default;

  virtual bool offers(Function function) const = 0;

  // Names of the entries of the default phone book.
  virtual int enumEntries(QStringList& names) = 0;
  // The active connections.
  virtual int enumConnections(QList<RasConnection>& connections) = 0;
  // The IP address of a connection's PPP projection (empty when it has none).
  virtual int getIpProjection(RasHandle connection, QString& ipAddress) = 0;
  // Fills the dial parameters of params.entryName; passwordReturned tells whether the phone book
  // holds a password for it.
  virtual int getEntryDialParams(RasDialParams& params, bool& passwordReturned) = 0;
  // Stores the parameters into the entry; removePassword asks the service not to keep the password.
  virtual int setEntryDialParams(const RasDialParams& params, bool removePassword) = 0;
  // Starts dialling and returns at once; handle receives the new connection's handle, also when
  // the start fails (the caller then hangs it up). Progress arrives through the notifier.
  virtual int dial(const RasDialParams& params, RasHandle& handle, DialNotifier notifier) = 0;
  virtual int hangUp(RasHandle connection) = 0;
  // The service's text for a result code; nullopt when it has none.
  virtual std::optional<QString> errorString(int code) = 0;
  // A text of the service's own string resources; empty when it has none.
  virtual QString resourceString(int id) = 0;
  // Minimises the service's dial-up dialog, on platforms that show one.
  virtual void minimizeDialDialog() = 0;
};

// This platform has no remote access service: no entries, no connections, no function offered.
// Every call fails with the service's general failure code.
class LinuxRasApi final : public RasApi {
 public:
  static constexpr int NotAvailable = 1;

  bool offers(Function) const override { return false; }
  int enumEntries(QStringList& names) override;
  int enumConnections(QList<RasConnection>& connections) override;
  int getIpProjection(RasHandle, QString& ipAddress) override;
  int getEntryDialParams(RasDialParams&, bool& passwordReturned) override;
  int setEntryDialParams(const RasDialParams&, bool) override { return NotAvailable; }
  int dial(const RasDialParams&, RasHandle& handle, DialNotifier) override;
  int hangUp(RasHandle) override { return NotAvailable; }
  std::optional<QString> errorString(int) override { return std::nullopt; }
  QString resourceString(int) override { return {}; }
  void minimizeDialDialog() override {}
};

}  // namespace kalmora
