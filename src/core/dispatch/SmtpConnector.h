#pragma once

namespace kalmora {

class Dispatcher;

// The way to the SMTP server as the settings describe it: dial-up, proxy, POP before relay,
// authentication and the connection itself, for the SMTP run and the test mail.
class SmtpConnector {
 public:
  explicit SmtpConnector(Dispatcher& owner) : d_(owner) {}

  // The numbers and trusted certificates the way uses, each read once before anything is
  // dialled or sent: a field that holds no whole number, or names no certificate, stops the
  // command at its start with the error it would give at its point of use.
  void check() const;
  // Dials when the settings say so, sets up proxy and authentication, logs in to the POP3
  // server when asked to, and connects the dispatcher's SMTP session.
  void open();

 private:
  void dial();
  void configureProxy();
  void popBeforeRelay();
  void configureAuthentication();
  void connect();

  Dispatcher& d_;
};

}  // namespace kalmora
