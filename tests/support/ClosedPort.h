#pragma once

#include <QTcpServer>
#include <QtGlobal>

namespace kalmora::test {

// A free TCP port on 127.0.0.1 that nothing listens on (bound, then released): connecting to it
// is refused ("10061:Connection refused").
inline int closedPort() {
  QTcpServer server;
  if (!server.listen(QHostAddress::LocalHost, 0)) qFatal("no free port on 127.0.0.1");
  return server.serverPort();
}

}  // namespace kalmora::test
