/*
 * Tests DialUp against FakeRasApi. It covers listing phone-book entries, choosing a service,
 * adopting an active connection or dialling, turning each dial state into status text, raising
 * service error codes as EDialUpError, and hanging up only what it dialled. The fixture gives the
 * fake two entries. make() routes onStatusChange and onDisconnected into statusTexts and
 * disconnected so tests can count reports, and dialError turns a thrown EDialUpError into a value.
 * One test runs against LinuxRasApi to show the component carries on with no phone book at all.
 */
#include <gtest/gtest.h>

#include <QTest>

#include "FakeRasApi.h"
#include "Groups.h"
#include "core/dialup/DialUp.h"
#include "core/platform/errors.h"

using namespace kalmora;
using namespace Qt::Literals::StringLiterals;
using test::FakeRasApi;

namespace {

// Prompt texts expected from the component. The carriage returns are part of the messages.
const QString NoRas = u"error: TDialUp component was unable to detect\rRAS on your system."_s;
const QString WhileConnected = u"error: This property can be set only before\restablishing the connection"_s;
const QString InvalidName = u"error: Invalid service name"_s;

// A phone book with two entries, a component that records its events.
struct DialUpFixture : ::testing::Test {
  FakeRasApi ras;
  test::RecordingPrompter prompter;
  QStringList statusTexts;
  int disconnected = 0;

  // Set before any DialUp is built, so every component made in a test sees both entries.
  DialUpFixture() { ras.entries = {u"T-Online"_s, u"Büro"_s}; }

  std::unique_ptr<DialUp> make() {
    auto dialUp = std::make_unique<DialUp>(ras, prompter);
    dialUp->onStatusChange = [this](DialUp*, const QString& text) { statusTexts.append(text); };
    dialUp->onDisconnected = [this](DialUp*) { ++disconnected; };
    return dialUp;
  }

  // The error Dial raises, or nullopt when it returns.
  static std::optional<EDialUpError> dialError(DialUp& dialUp) {
    try {
      dialUp.dial();
    } catch (const EDialUpError& e) {
      return e;
    }
    return std::nullopt;
  }
};

}  // namespace

TEST_F(DialUpFixture, EntriesComeFromThePhoneBookAndFailWholeBeyondTheBuffer) {
  QStringList many;
  // many holds MaxEntries + 1 names, so it is exactly one past the buffer.
  for (int i = 1; i <= DialUp::MaxEntries + 1; ++i) many.append(u"Eintrag %1"_s.arg(i));
  struct Case {
    const char* name;
    QStringList entries;
    int enumResult;
    bool offered;
    QStringList expected;
    int lastError;
  } cases[] = {
      {"listed", {u"A"_s, u"B"_s}, 0, true, {u"A"_s, u"B"_s}, 0},
      {"exactly the buffer", many.mid(0, DialUp::MaxEntries), 0, true, many.mid(0, DialUp::MaxEntries), 0},
      {"one more than the buffer", many, 0, true, {}, RasResult::BufferTooSmall},
      {"enumeration fails", {u"A"_s}, 610, true, {}, 610},
      {"no enumeration", {u"A"_s}, 0, false, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ras.entries = c.entries;
    ras.enumEntriesResult = c.enumResult;
    // missing lists the service functions the fake pretends not to offer.
    ras.missing = c.offered ? QList<RasApi::Function>{} : QList{RasApi::Function::EnumEntries};
    DialUp dialUp(ras, prompter);
    EXPECT_EQ(dialUp.entries(), c.expected);
    // rasAvailable holds exactly when at least one entry was read.
    EXPECT_EQ(dialUp.rasAvailable(), !c.expected.isEmpty());
    EXPECT_EQ(dialUp.lastError(), c.lastError);
  }
}

TEST_F(DialUpFixture, ServiceSetterChecksNameRasAndConnection) {
  auto dialUp = make();
  dialUp->setService(u"Büro"_s);
  EXPECT_EQ(dialUp->service(), u"Büro"_s);
  EXPECT_TRUE(prompter.shown.isEmpty());

  // Names compare exactly, so "büro" is refused: the service is cleared and InvalidName is shown
  // once.
  dialUp->setService(u"büro"_s);  // names compare exactly
  EXPECT_EQ(dialUp->service(), QString());
  EXPECT_EQ(prompter.shown, QStringList{InvalidName});

  dialUp->setService(u"Büro"_s);
  // An empty name clears the service with no prompt, so the count stays at 1.
  dialUp->setService(QString());  // empties without a question
  EXPECT_EQ(dialUp->service(), QString());
  EXPECT_EQ(prompter.shown.size(), 1);

  // The phone book is read anew: without entries the service cannot be changed.
  dialUp->setService(u"Büro"_s);
  ras.entries.clear();
  // Each set rereads the phone book. With no entries the change is refused with NoRas, and the old
  // service stays.
  dialUp->setService(u"T-Online"_s);
  EXPECT_EQ(dialUp->service(), u"Büro"_s);
  EXPECT_EQ(prompter.shown.last(), NoRas);
}

TEST_F(DialUpFixture, ServiceCannotChangeWhileConnected) {
  ras.active = {{{7, u"T-Online"_s}, u"10.0.0.2"_s}};
  auto dialUp = make();
  dialUp->setService(u"T-Online"_s);
  dialUp->dial();
  ASSERT_TRUE(dialUp->connected());
  // While connected the service is kept and WhileConnected is shown. After hangUp the same change
  // succeeds.
  dialUp->setService(u"Büro"_s);
  EXPECT_EQ(dialUp->service(), u"T-Online"_s);
  EXPECT_EQ(prompter.shown, QStringList{WhileConnected});
  dialUp->hangUp();
  dialUp->setService(u"Büro"_s);
  EXPECT_EQ(dialUp->service(), u"Büro"_s);
}

TEST_F(DialUpFixture, WithoutServiceDialDialsNothingAndHangUpEndsNothing) {
  // Without a service, dial reports connected without dialling or adopting. hangUp then ends
  // nothing and fires no onDisconnected.
  ras.active = {{{7, u"LAN"_s}, u"192.168.1.5"_s}};  // not adopted: forceService is on
  auto dialUp = make();
  dialUp->dial();
  EXPECT_TRUE(dialUp->connected());
  EXPECT_FALSE(dialUp->dialedHere());
  EXPECT_TRUE(ras.dialled.isEmpty());
  dialUp->hangUp();
  EXPECT_FALSE(dialUp->connected());
  EXPECT_TRUE(ras.hungUp.isEmpty());
  EXPECT_EQ(disconnected, 0);
}

TEST(DialUpOnThisPlatform, HasNoEntriesAndGoesOnWithoutDialling) {
  // On this platform the phone book is empty, so setService is refused with NoRas. dial still
  // reports connected without dialling.
  LinuxRasApi ras;
  test::RecordingPrompter prompter;
  DialUp dialUp(ras, prompter);
  EXPECT_TRUE(dialUp.entries().isEmpty());
  EXPECT_FALSE(dialUp.rasAvailable());
  dialUp.setService(u"T-Online"_s);
  EXPECT_EQ(dialUp.service(), QString());
  EXPECT_EQ(prompter.shown, QStringList{NoRas});
  dialUp.dial();
  EXPECT_TRUE(dialUp.connected());
  EXPECT_FALSE(dialUp.dialedHere());
  dialUp.hangUp();
  EXPECT_FALSE(dialUp.connected());
}

TEST_F(DialUpFixture, AnActiveConnectionIsAdoptedInsteadOfDialling) {
  struct Case {
    const char* name;
    bool forceService;
    QList<FakeRasApi::Active> active;
    RasHandle adopted;  // NoRasHandle: dials
  } cases[] = {
      {"the service's own connection", true, {{{5, u"LAN"_s}, u"192.168.1.5"_s}, {{7, u"Büro"_s}, {}}}, 7},
      {"any connection with an address", false, {{{5, u"LAN"_s}, {}}, {{6, u"VPN"_s}, u"10.8.0.1"_s}}, 6},
      {"only the service counts", true, {{{6, u"LAN"_s}, u"192.168.1.5"_s}}, NoRasHandle},
      {"a connection without an address", false, {{{6, u"LAN"_s}, {}}}, NoRasHandle},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ras.active = c.active;
    ras.dialled.clear();
    ras.hungUp.clear();
    disconnected = 0;
    auto dialUp = make();
    dialUp->forceService = c.forceService;
    dialUp->setService(u"Büro"_s);
    dialUp->dial();
    EXPECT_TRUE(dialUp->connected());
    // When nothing matches, dial dials exactly once.
    if (c.adopted != NoRasHandle) {
      EXPECT_EQ(dialUp->handle(), c.adopted);
      EXPECT_FALSE(dialUp->dialedHere());
      EXPECT_TRUE(ras.dialled.isEmpty());
    } else {
      EXPECT_TRUE(dialUp->dialedHere());
      EXPECT_EQ(ras.dialled.size(), 1);
    }
    // A connection that was not dialled here stays up.
    dialUp->hangUp();
    // Only a connection dialled here is hung up, and only then does onDisconnected fire.
    EXPECT_EQ(ras.hungUp.size(), c.adopted != NoRasHandle ? 0 : 1);
    EXPECT_EQ(disconnected, c.adopted != NoRasHandle ? 0 : 1);
    EXPECT_FALSE(dialUp->connected());
  }
}

TEST_F(DialUpFixture, DiallingReportsEveryStepAndHangUpEndsItOnce) {
  // Each state reached while dialling produces one status text, in order.
  ras.steps = {{RasState::OpenPort},
               {RasState::ConnectDevice},
               {RasState::Authenticate},
               {RasState::Authenticated},
               {17},  // a state the program does not name
               {RasState::Connected}};
  // Resource 122 overrides the built-in ConnectDevice text. State 17 has no text, so it reports an
  // empty string.
  ras.resources = {{122, u"Nummer wird gewählt..."_s}};
  auto dialUp = make();
  dialUp->setService(u"T-Online"_s);
  dialUp->dial();
  EXPECT_TRUE(dialUp->connected());
  EXPECT_TRUE(dialUp->dialedHere());
  EXPECT_EQ(statusTexts,
            (QStringList{u"DFÜ-Netzwerk Initialisierung..."_s, u"Nummer wird gewählt..."_s,
                         u"Benutzername und Kennwort werden überprüft..."_s, u"Benutzername und Kennwort überprüft."_s,
                         QString(), u"Successfully connected"_s}));
  ASSERT_EQ(ras.dialled.size(), 1);
  EXPECT_EQ(ras.dialled[0].entryName, u"T-Online"_s);
  // "stored" is the fake phone book's own password. With it present, nothing is written back.
  EXPECT_EQ(ras.dialled[0].password, u"stored"_s);
  EXPECT_TRUE(ras.storedParams.isEmpty());  // the phone book's password is used as it is
  const RasHandle handle = dialUp->handle();

  dialUp->hangUp();
  // The second hangUp finds no handle, so the service is asked once and onDisconnected fires once.
  // The handle ends as NoRasHandle.
  dialUp->hangUp();  // nothing left to end: no second report
  EXPECT_EQ(ras.hungUp, QList<RasHandle>{handle});
  EXPECT_EQ(disconnected, 1);
  EXPECT_FALSE(dialUp->connected());
  EXPECT_EQ(dialUp->handle(), NoRasHandle);
}

TEST_F(DialUpFixture, MissingPasswordIsStoredIntoTheEntryBeforeDialling) {
  // With no password in the entry, the component's password is written into it once before
  // dialling and then used to dial. The flag stored with it is false here, as removePassword is.
  ras.passwordStored = false;
  auto dialUp = make();
  dialUp->setService(u"T-Online"_s);
  dialUp->password = u"geheim"_s;
  dialUp->removePassword = false;
  dialUp->dial();
  ASSERT_EQ(ras.storedParams.size(), 1);
  EXPECT_EQ(ras.storedParams[0].first.password, u"geheim"_s);
  EXPECT_FALSE(ras.storedParams[0].second);
  EXPECT_EQ(ras.dialled.at(0).password, u"geheim"_s);
}

TEST_F(DialUpFixture, ErrorTextIsTheServicesTextForTheCode) {
  const QString longText(300, u'x');
  struct Case {
    const char* name;
    QHash<int, QString> texts;
    bool offered;
    QString expected;
  } cases[] = {
      {"service text", {{676, u"Die Leitung ist besetzt."_s}}, true, u"Die Leitung ist besetzt."_s},
      {"cut to 256", {{676, longText}}, true, longText.left(256)},
      {"no text for the code", {}, true, u"RAS error no 676"_s},
      {"empty text", {{676, QString()}}, true, u"RAS error no 676"_s},
      {"no error texts at all", {{676, u"Die Leitung ist besetzt."_s}}, false, QString()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ras.errorTexts = c.texts;
    ras.missing = c.offered ? QList<RasApi::Function>{} : QList{RasApi::Function::ErrorString};
    // The second step carries error 676 while connecting the device.
    ras.steps = {{RasState::OpenPort}, {RasState::ConnectDevice, 676}};
    auto dialUp = make();
    dialUp->setService(u"T-Online"_s);
    const std::optional<EDialUpError> error = dialError(*dialUp);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), 676);
    EXPECT_EQ(error->message(), c.expected);
  }
}

TEST_F(DialUpFixture, AnErrorWhileDiallingHangsUpAndRaises) {
  ras.steps = {{RasState::OpenPort}, {RasState::ConnectDevice, 676}, {RasState::Connected}};
  auto dialUp = make();
  dialUp->setService(u"T-Online"_s);
  // The error ends the dialling: one hang-up, one onDisconnected, not connected.
  const std::optional<EDialUpError> error = dialError(*dialUp);
  ASSERT_TRUE(error);
  EXPECT_EQ(error->code(), 676);
  EXPECT_EQ(ras.hungUp.size(), 1);
  EXPECT_EQ(disconnected, 1);
  EXPECT_FALSE(dialUp->connected());

  // The next dialling starts afresh and is not ended by the old error.
  ras.steps = {{RasState::Connected}};
  // lastError is back to 0 after the new dialling, so the old 676 does not linger.
  dialUp->dial();
  EXPECT_TRUE(dialUp->connected());
  EXPECT_EQ(dialUp->lastError(), 0);
}

TEST_F(DialUpFixture, FailingServiceCallsRaiseTheirCode) {
  struct Case {
    const char* name;
    // A pointer to a member picks which fake call fails with 623 in each case.
    int FakeRasApi::*result;
    bool forceService;
    bool dials;
    bool hangsUp;
  } cases[] = {
      {"connection list", &FakeRasApi::enumConnectionsResult, true, false, false},
      {"projection", &FakeRasApi::projectionResult, false, false, false},
      {"get dial parameters", &FakeRasApi::getParamsResult, true, false, false},
      {"set dial parameters", &FakeRasApi::setParamsResult, true, false, false},
      {"start of dialling", &FakeRasApi::dialResult, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeRasApi ras;
    ras.entries = {u"T-Online"_s};
    // One active connection without an address, so it is listed and examined but never adopted.
    ras.active = {{{5, u"LAN"_s}, {}}};
    // No stored password, so the set-parameters call is reached.
    ras.passwordStored = false;
    ras.*c.result = 623;
    DialUp dialUp(ras, prompter);
    dialUp.forceService = c.forceService;
    dialUp.setService(u"T-Online"_s);
    const std::optional<EDialUpError> error = dialError(dialUp);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), 623);
    EXPECT_EQ(error->message(), u"RAS error no 623"_s);
    EXPECT_EQ(ras.dialled.size(), c.dials ? 1 : 0);
    EXPECT_EQ(ras.hungUp.size(), c.hangsUp ? 1 : 0);
    EXPECT_FALSE(dialUp.connected());
  }
}

TEST_F(DialUpFixture, TooManyActiveConnectionsFailWithTheBufferCode) {
  // MaxConnections + 1 active connections overflow the list, and dial raises BufferTooSmall.
  for (int i = 0; i <= DialUp::MaxConnections; ++i)
    ras.active.append(FakeRasApi::Active{{RasHandle(10 + i), u"LAN"_s}, {}});
  auto dialUp = make();
  dialUp->setService(u"T-Online"_s);
  const std::optional<EDialUpError> error = dialError(*dialUp);
  ASSERT_TRUE(error);
  EXPECT_EQ(error->code(), RasResult::BufferTooSmall);
}

TEST_F(DialUpFixture, ServiceWithoutDialFunctionsLeavesTheConnectionDown) {
  for (RasApi::Function missing :
       {RasApi::Function::GetEntryDialParams, RasApi::Function::SetEntryDialParams, RasApi::Function::Dial}) {
    ras.missing = {missing};
    auto dialUp = make();
    dialUp->setService(u"T-Online"_s);
    EXPECT_FALSE(dialError(*dialUp));
    EXPECT_FALSE(dialUp->connected());
    EXPECT_TRUE(ras.dialled.isEmpty());
  }
}

TEST_F(DialUpFixture, DiallingThatNeverAnswersTimesOutAndStaysUp) {
  ras.steps = {{RasState::OpenPort}};  // then silence
  auto dialUp = make();
  dialUp->setService(u"T-Online"_s);
  // With no answer after OpenPort, the wait ends with "Operation timed out".
  dialUp->timeOut = 1;
  const std::optional<EDialUpError> error = dialError(*dialUp);
  ASSERT_TRUE(error);
  EXPECT_EQ(error->message(), u"Operation timed out"_s);
  EXPECT_TRUE(ras.hungUp.isEmpty());  // the caller's hangUp ends it
  EXPECT_FALSE(dialUp->connected());
  // The timeout keeps the handle and does not hang up. The caller's hangUp ends it and fires
  // onDisconnected once.
  EXPECT_NE(dialUp->handle(), NoRasHandle);
  dialUp->hangUp();
  EXPECT_EQ(ras.hungUp.size(), 1);
  EXPECT_EQ(disconnected, 1);
}

TEST_F(DialUpFixture, ErrorOnAnEstablishedConnectionRaises) {
  auto dialUp = make();
  dialUp->setService(u"T-Online"_s);
  dialUp->dial();
  ASSERT_TRUE(dialUp->connected());
  try {
    // An error reported through rasDialEvent on an established connection is raised to the caller
    // and kept as lastError.
    dialUp->rasDialEvent(RasState::Connected, 628);
    ADD_FAILURE() << "no error raised";
  } catch (const EDialUpError& e) {
    EXPECT_EQ(e.code(), 628);
  }
  EXPECT_EQ(dialUp->lastError(), 628);

  // Reported by the service from the event loop, it goes to the owner instead.
  QList<int> codes;
  dialUp->onError = [&](DialUp* sender, std::exception_ptr failure) {
    EXPECT_EQ(sender, dialUp.get());
    try {
      std::rethrow_exception(failure);
    } catch (const EDialUpError& e) {
      codes.append(e.code());
    }
  };
  // Reports from the service arrive as exception_ptr in onError, with the component as sender.
  ras.notify(RasState::Connected, 629);
  EXPECT_EQ(codes, QList<int>{629});
  dialUp->onError = nullptr;
  // With no onError the code is only kept as lastError.
  ras.notify(RasState::Connected, 630);  // nobody to tell: kept as the last error
  EXPECT_EQ(dialUp->lastError(), 630);
}

TEST_F(DialUpFixture, DialAgainKeepsTheOwnConnection) {
  auto dialUp = make();
  dialUp->setService(u"T-Online"_s);
  dialUp->dial();
  const RasHandle handle = dialUp->handle();
  // Dialling again while holding its own connection dials nothing and keeps the same handle.
  dialUp->dial();
  EXPECT_EQ(ras.dialled.size(), 1);
  EXPECT_TRUE(dialUp->dialedHere());
  EXPECT_EQ(dialUp->handle(), handle);
  dialUp->hangUp();
  EXPECT_EQ(ras.hungUp, QList<RasHandle>{handle});
}

TEST_F(DialUpFixture, MinimisesTheDialogAfterConnectingWhenAsked) {
  auto dialUp = make();
  dialUp->setService(u"T-Online"_s);
  dialUp->dial();
  EXPECT_EQ(ras.minimized, 0);
  dialUp->hangUp();
  dialUp->minimizeAtConnect = true;
  dialUp->dial();
  // Only with minimizeAtConnect set is the dial dialog minimised, once per connection.
  EXPECT_EQ(ras.minimized, 1);
}

TEST_F(DialUpFixture, StatusTextPrefersTheServicesOwnText) {
  // Resource 129 replaces the built-in Connected text. 999 is not a named state, so its resource
  // is ignored.
  ras.resources = {{129, u"Verbunden"_s}, {999, u"unbenutzt"_s}};
  auto dialUp = make();
  const struct {
    int state;
    QString text;
  } cases[] = {
      {RasState::OpenPort, u"DFÜ-Netzwerk Initialisierung..."_s},
      {RasState::ConnectDevice, u"Wähle..."_s},
      {RasState::DeviceConnected, u"Wähle..."_s},
      {RasState::AllDevicesConnected, u"Wähle..."_s},
      {RasState::Authenticate, u"Benutzername und Kennwort werden überprüft..."_s},
      {RasState::AuthProject, u"Benutzername und Kennwort werden überprüft..."_s},
      {RasState::Authenticated, u"Benutzername und Kennwort überprüft."_s},
      {RasState::LogonNetwork, u"Logging on to Network"_s},
      {RasState::Connected, u"Verbunden"_s},
      {1, QString()},
      {999, QString()},
  };
  // Unnamed states such as 1 and 999 give an empty text. LogonNetwork has only a built-in text.
  for (const auto& c : cases) EXPECT_EQ(dialUp->statusText(c.state), c.text) << c.state;
}

TEST_F(DialUpFixture, ReportsAfterTheComponentIsGoneAreDropped) {
  ras.steps = {{RasState::Connected}, {RasState::LogonNetwork}, {RasState::LogonNetwork}};
  auto dialUp = make();
  dialUp->setService(u"T-Online"_s);
  dialUp->dial();
  const qsizetype reported = statusTexts.size();
  // Some steps must still be pending after dial returns, or the test would prove nothing.
  ASSERT_GT(ras.stepsLeft(), 0) << "every step came during Dial";
  dialUp.reset();
  // After reset the event loop runs until the fake has sent every step, and none of them reaches
  // statusTexts.
  EXPECT_TRUE(QTest::qWaitFor([&] { return ras.stepsLeft() == 0; }, 10000));
  EXPECT_EQ(statusTexts.size(), reported);
}

// The owner's handler writes the send log; when that fails, the failure ends the dialling wait.
TEST_F(DialUpFixture, AFailingStatusHandlerEndsTheWaitCleanly) {
  ras.steps = {{RasState::OpenPort}, {RasState::Connected}};
  auto dialUp = make();
  dialUp->setService(u"T-Online"_s);
  // The handler's FileError escapes dial unchanged and leaves the component not connected. The
  // handle stays, so hangUp still ends the connection, and the next dial waits normally.
  dialUp->onStatusChange = [](DialUp*, const QString&) { throw FileError(u"Log voll"_s); };
  EXPECT_THROW(dialUp->dial(), FileError);
  EXPECT_FALSE(dialUp->connected());
  dialUp->onStatusChange = nullptr;
  dialUp->hangUp();
  EXPECT_EQ(ras.hungUp.size(), 1);
  ras.steps = {{RasState::Connected}};
  dialUp->dial();  // the next wait works as before
  EXPECT_TRUE(dialUp->connected());
}
