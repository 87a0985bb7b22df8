#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QTimer>

#include "core/dialup/RasApi.h"

namespace kalmora::test {

// A scripted remote access service. It offers every function unless told otherwise, holds a
// phone book and a list of active connections, and plays a script of dialling steps: after a
// successful Dial each step reaches the notifier from the event loop, one step per event-loop
// pass, as the real service reports them. A step that reaches the Connected state without an
// error adds the dialled connection to the active ones; hangUp removes it and ends the script.
// Steps after that one arrive once Dial has returned, whenever the event loop runs next.
class FakeRasApi final : public RasApi {
 public:
  struct Step {
    int state = RasState::Connected;
    int error = 0;
  };
  struct Active {
    RasConnection connection;
    QString ipAddress;  // empty: no IP projection
  };

  // The script.
  QList<Function> missing;  // functions the service lacks
  QStringList entries;      // the phone book
  int enumEntriesResult = 0;
  QList<Active> active;  // connections that are up
  int enumConnectionsResult = 0;
  int projectionResult = 0;
  bool passwordStored = true;  // the phone book holds a password for every entry
  int getParamsResult = 0;
  int setParamsResult = 0;
  int dialResult = 0;              // a failed start still hands out a handle
  QList<Step> steps{Step{}};       // what the dialling reports; empty: it never answers
  QHash<int, QString> errorTexts;  // the service's texts; others have none
  QHash<int, QString> resources;   // the service's string resources

  // What the component did.
  QList<RasDialParams> dialled;
  QList<std::pair<RasDialParams, bool>> storedParams;  // with the remove-password flag
  QList<RasHandle> hungUp;
  int minimized = 0;
  int enumEntriesCalls = 0;

  // Delivers one progress report at once, as if the service had posted it.
  void notify(int state, int error) {
    if (notifier_) notifier_(state, error);
  }
  // The steps of the script not yet reported.
  qsizetype stepsLeft() const { return pending_.size(); }

  bool offers(Function function) const override { return !missing.contains(function); }

  int enumEntries(QStringList& names) override {
    ++enumEntriesCalls;
    names = enumEntriesResult == 0 ? entries : QStringList();
    return enumEntriesResult;
  }
  int enumConnections(QList<RasConnection>& connections) override {
    connections.clear();
    if (enumConnectionsResult != 0) return enumConnectionsResult;
    for (const Active& a : active) connections.append(a.connection);
    return 0;
  }
  int getIpProjection(RasHandle connection, QString& ipAddress) override {
    ipAddress.clear();
    if (projectionResult != 0) return projectionResult;
    for (const Active& a : active)
      if (a.connection.handle == connection) ipAddress = a.ipAddress;
    return 0;
  }
  int getEntryDialParams(RasDialParams& params, bool& passwordReturned) override {
    if (getParamsResult != 0) return getParamsResult;
    params.userName = QStringLiteral("user");
    params.phoneNumber = QStringLiteral("0123");
    params.password = passwordStored ? QStringLiteral("stored") : QString();
    passwordReturned = passwordStored;
    return 0;
  }
  int setEntryDialParams(const RasDialParams& params, bool removePassword) override {
    storedParams.append({params, removePassword});
    return setParamsResult;
  }
  int dial(const RasDialParams& params, RasHandle& handle, DialNotifier notifier) override {
    dialled.append(params);
    handle = nextHandle_++;
    dialling_ = handle;
    entry_ = params.entryName;
    notifier_ = std::move(notifier);
    if (dialResult != 0) return dialResult;
    pending_ = steps;
    scheduleNext();
    return 0;
  }
  int hangUp(RasHandle connection) override {
    hungUp.append(connection);
    active.removeIf([&](const Active& a) { return a.connection.handle == connection; });
    if (connection == dialling_) {
      pending_.clear();
      dialling_ = NoRasHandle;
    }
    return 0;
  }
  std::optional<QString> errorString(int code) override {
    if (errorTexts.contains(code)) return errorTexts.value(code);
    return std::nullopt;
  }
  QString resourceString(int id) override { return resources.value(id); }
  void minimizeDialDialog() override { ++minimized; }

 private:
  void scheduleNext() {
    if (pending_.isEmpty()) return;
    QTimer::singleShot(0, &context_, [this] {
      if (pending_.isEmpty()) return;
      const Step step = pending_.takeFirst();
      if (step.state == RasState::Connected && step.error == 0) active.append({{dialling_, entry_}, QString()});
      notify(step.state, step.error);
      scheduleNext();
    });
  }

  QObject context_;  // ends the script's timers with the fake
  RasHandle nextHandle_ = 100;
  RasHandle dialling_ = NoRasHandle;
  QString entry_;
  QList<Step> pending_;
  DialNotifier notifier_;
};

}  // namespace kalmora::test
