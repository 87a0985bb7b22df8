#pragma once

#include <QStringList>

namespace kalmora {

class Dispatcher;

// The three runs that hand every personalised mail to the desktop mail client instead of a mail
// server: method I through mapiMail (logged on for the whole run), method II through mapiControl
// (the component shows its own failure messages), method III through a fresh MapiMail per mail
// (its result is not looked at). MAPI mails are always plain text.
class MapiRun {
 public:
  // method: 0 method I, 1 method II, 2 method III (any other position counts as method I).
  MapiRun(Dispatcher& owner, int method) : d_(owner), method_(method < 0 || method > 2 ? 0 : method) {}
  void send();

 private:
  void sendAll();
  void handOver(const QString& address, const QString& subject, const QString& body);
  void cleanUp();

  Dispatcher& d_;
  int method_;
  int count_ = 0;
  bool errorFlag_ = false;
  bool gridDetached_ = false;
  QStringList bodyLines_;
};

}  // namespace kalmora
