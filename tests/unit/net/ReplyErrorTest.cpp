/*
 * Tests that a server reply line becomes an error carrying its reply code and, when valid, its
 * enhanced status code, with the full line as its message. It also checks that socket failures
 * build their text from the kind of failure, and that only some kinds keep a Winsock code.
 */
#include <gtest/gtest.h>

#include "core/net/SocketErrors.h"
#include "core/platform/errors.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora {
namespace {

// Decisions read the reply code and the enhanced status code; the text stays the server's line.
TEST(ReplyError, CarriesTheReplyCodeAndTheEnhancedStatusCode) {
  // Code 0 when the line does not start with exactly three digits or, as 590 shows, when the
  // second digit is refused; an empty status when its class differs from the reply's first digit,
  // is 3, has too many digits or runs into other characters. A hyphen after the code still counts.
  const struct {
    QString line;
    int code;
    EnhancedStatus status;
  } cases[] = {
      {u"421 4.7.0 closing, try later\r\n"_s, 421, {4, 7, 0}},
      {u"550 5.1.1 <b@example.org>: user unknown\r\n"_s, 550, {5, 1, 1}},
      {u"552-5.3.4 message too big\r\n"_s, 552, {5, 3, 4}},
      {u"554 no valid recipients\r\n"_s, 554, {}},
      {u"451 4.3.0\r\n"_s, 451, {4, 3, 0}},
      {u"550 5.1.10x not a status code\r\n"_s, 550, {}},
      {u"550 3.1.1 class 3 does not exist\r\n"_s, 550, {}},
      {u"550 1234.1.1 too many digits\r\n"_s, 550, {}},
      {u"-ERR invalid password\r\n"_s, 0, {}},
      {u"42 short\r\n"_s, 0, {}},
      {u"5501 four digits\r\n"_s, 0, {}},
      {u"590 no such second digit\r\n"_s, 0, {}},
      {u"550 2.0.0 class of another reply\r\n"_s, 550, {}},
      {u"250\r\n"_s, 250, {}},
      {u""_s, 0, {}},
  };
  for (const auto& c : cases) {
    const ServerReplyError error = replyError(c.line);
    EXPECT_EQ(error.replyCode(), c.code) << c.line.toStdString();
    EXPECT_EQ(error.enhancedStatus(), c.status) << c.line.toStdString();
    // The message is the line as received, CR LF included.
    EXPECT_EQ(error.message(), c.line);
  }
}

TEST(SocketError, BuildsTheSocketLayersTextFromTheFailure) {
  // The Winsock text is the code, a colon and the system's text for it.
  EXPECT_EQ(socketError(SocketFailure::Winsock, 10061).message(), u"10061:Connection refused"_s);
  EXPECT_EQ(socketError(SocketFailure::Winsock, 10061).winsockCode(), 10061);
  // ConnectTimedOut drops the code it was given.
  EXPECT_EQ(socketError(SocketFailure::ConnectTimedOut, 10060).winsockCode(), 0) << "only socket calls carry a code";
  EXPECT_EQ(socketError(SocketFailure::TlsRefused, 0, u"abgelaufen"_s).message(),
            u"TLS-Verbindung abgelehnt: abgelaufen"_s);
  // An abort keeps its failure kind and reports its own class name.
  const EAbortError abort = abortError(SocketFailure::ReadAborted);
  EXPECT_EQ(abort.message(), u"Socket readln aborted"_s);
  EXPECT_EQ(abort.failure(), SocketFailure::ReadAborted);
  EXPECT_STREQ(abort.className(), "EAbortError");
}

}  // namespace
}  // namespace kalmora
