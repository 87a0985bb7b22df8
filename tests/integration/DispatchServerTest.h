#pragma once

// A dispatch setup whose settings point at a running SMTP test server, for tests of whole send
// commands.
#include <gtest/gtest.h>

#include "DispatchFixture.h"
#include "TestServers.h"

namespace kalmora::test {

class DispatchServerTest : public ::testing::Test {
 protected:
  DispatchSetup s;
  SmtpServer server;

  void SetUp() override {
    ASSERT_GT(server.port(), 0);
    s.useServer(server.port());
  }
};

}  // namespace kalmora::test
