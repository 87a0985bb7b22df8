// The SMTP run's dial-up steps against a scripted remote access service: dial before connecting
// when asked, hang up afterwards when asked, and show and log every dialling step. Nothing listens
// on the server's port here, so each run ends right after dialling, where it connects.
#include <gtest/gtest.h>

#include "DispatchFixture.h"
#include "core/platform/errors.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora {
namespace {

class DialUpWiringTest : public ::testing::Test {
 protected:
  test::DispatchSetup s;
  void SetUp() override {
    s.ras.entries = {u"Büro"_s, u"Provider"_s};
    s.settings.setDialUpEntries(s.ras.entries);
    s.settings.setNumber(Key::DialUpEntry, 1);
    s.settings.setFlag(Key::DialBeforeSending, true);
    s.useClosedPort();
    s.ras.steps = {{RasState::OpenPort, 0}, {RasState::ConnectDevice, 0}, {RasState::Connected, 0}};
    s.openGroup(test::customers(1));
  }
};

TEST_F(DialUpWiringTest, DialsTheChosenEntryAndHangsUpAfterTheRun) {
  Dispatcher& d = s.make();
  EXPECT_THROW(d.send(), ESockError);
  ASSERT_EQ(s.ras.dialled.size(), 1);
  EXPECT_EQ(s.ras.dialled[0].entryName, u"Provider"_s);
  EXPECT_EQ(s.ras.hungUp.size(), 1);
  const QStringList log = s.logLines();
  const QStringList steps = {u"DFÜ-Netzwerk Initialisierung..."_s, u"Wähle..."_s, u"Successfully connected"_s};
  for (const QString& step : steps) {
    EXPECT_TRUE(log.contains(step)) << step.toStdString();
    EXPECT_TRUE(s.status.lines(u"upper: "_s).contains(step)) << step.toStdString();
  }
  EXPECT_EQ(log.at(log.size() - 4), u"DFÜ-Netzwerk-Verbindung beendet."_s);
  EXPECT_EQ(log.at(log.size() - 3), u"Versand abgebrochen: 10061:Connection refused"_s);
  EXPECT_TRUE(s.window.sendCommandsEnabled);
}

TEST_F(DialUpWiringTest, SettingsDecideWhetherToDialAndToHangUp) {
  struct Case {
    bool autoConnect, disconnect;
    int dialled, hungUp;
  };
  const Case cases[] = {{false, true, 0, 0}, {true, false, 1, 0}};
  for (const Case& c : cases) {
    test::DispatchSetup fresh;
    fresh.ras.entries = {u"Provider"_s};
    fresh.settings.setDialUpEntries(fresh.ras.entries);
    fresh.settings.setFlag(Key::DialBeforeSending, c.autoConnect);
    fresh.settings.setFlag(Key::HangUpAfterSending, c.disconnect);
    fresh.useClosedPort();
    fresh.openGroup(test::customers(1));
    EXPECT_THROW(fresh.make().send(), ESockError);
    EXPECT_EQ(fresh.ras.dialled.size(), c.dialled);
    EXPECT_EQ(fresh.ras.hungUp.size(), c.hungUp);
  }
}

// A busy line: the component hangs up and raises the service's text; the run ends before it
// connects.
TEST_F(DialUpWiringTest, FailedDiallingEndsTheRun) {
  s.ras.steps = {{RasState::OpenPort, 0}, {RasState::ConnectDevice, 676}};
  s.ras.errorTexts = {{676, u"Die Leitung ist besetzt."_s}};
  Dispatcher& d = s.make();
  try {
    d.send();
    ADD_FAILURE() << "no error";
  } catch (const EDialUpError& e) {
    EXPECT_EQ(e.code(), 676);
    EXPECT_EQ(e.message(), u"Die Leitung ist besetzt."_s);
  }
  EXPECT_TRUE(s.window.sendCommandsEnabled);
  EXPECT_FALSE(s.status.visible);
  EXPECT_TRUE(s.logLines().at(s.logLines().size() - 2).startsWith(u"Versandende: "_s));
}

// A connection that is already up is used, and left up afterwards.
TEST_F(DialUpWiringTest, ActiveConnectionIsAdoptedAndLeftAlone) {
  s.ras.active = {{{77, u"LAN"_s}, u"192.0.2.10"_s}};
  Dispatcher& d = s.make();
  EXPECT_THROW(d.send(), ESockError);
  EXPECT_TRUE(s.ras.dialled.isEmpty());
  EXPECT_TRUE(s.ras.hungUp.isEmpty());
  EXPECT_FALSE(s.logLines().contains(u"DFÜ-Netzwerk-Verbindung beendet."_s));
}

}  // namespace
}  // namespace kalmora
