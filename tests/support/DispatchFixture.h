#pragma once

// A send command set up as the main window holds it: live settings, the message in its editor,
// an open group, a recording prompter and status window, a fixed clock. Header-only, for the
// dispatch tests of the unit and the integration binary.

#include <QTimeZone>
#include <functional>
#include <memory>

#include "ClosedPort.h"
#include "FakeMapiBridge.h"
#include "FakeRasApi.h"
#include "Groups.h"
#include "TestFiles.h"
#include "core/dispatch/Dispatcher.h"
#include "core/dispatch/SendWindow.h"
#include "core/recipients/OpenGroup.h"
#include "core/recipients/RecipientHooks.h"
#include "core/settings/Settings.h"
#include "core/tablestore/Table.h"

namespace kalmora::test {

// The status window as a list of what it was told: "upper: …", "lower: …", "show", "close",
// "progress: P/M".
class RecordingStatus final : public StatusSink {
 public:
  QStringList events;
  QString upper, lower;
  int position = 0, maximum = 0;
  bool visible = false;

  void show() override {
    visible = true;
    events << QStringLiteral("show");
  }
  void close() override {
    visible = false;
    events << QStringLiteral("close");
  }
  void setUpperLine(const QString& text) override {
    upper = text;
    events << QStringLiteral("upper: ") + text;
    if (onUpper) onUpper(text);
  }
  std::function<void(const QString&)> onUpper;  // e.g. to press "Abbrechen" at a chosen mail
  void setLowerLine(const QString& text) override {
    lower = text;
    events << QStringLiteral("lower: ") + text;
  }
  void setProgress(int p, int m) override {
    position = p;
    maximum = m;
  }
  QStringList lines(const QString& prefix) const {
    QStringList result;
    for (const QString& e : events) {
      if (e.startsWith(prefix)) result << e.mid(prefix.size());
    }
    return result;
  }
};

// Moment of the fixed clock: Saturday, 12 December 2026, 18:05:36, one hour east of UTC.
inline QDateTime dispatchMoment() { return QDateTime(QDate(2026, 12, 12), QTime(18, 5, 36), QTimeZone(3600)); }

class DispatchSetup {
 public:
  TempFolder folder;
  Settings settings;
  RecordingPrompter prompter;
  RecordingStatus status;
  FixedClock clock{dispatchMoment()};
  MessageSendWindow window;
  tablestore::Table table;
  FakeRasApi ras;
  FakeMapiBridge mapi;
  std::unique_ptr<recipients::RecipientHooks> hooks;
  std::unique_ptr<Dispatcher> dispatcher;

  DispatchSetup() {
    settings.setText(Key::SmtpServer, QStringLiteral("127.0.0.1"));
    settings.setText(Key::HeloName, QStringLiteral("kalmora.test"));
    settings.setText(Key::SenderName, QStringLiteral("Anna Müller"));
    settings.setText(Key::SenderAddress, QStringLiteral("anna@example.org"));
    settings.setText(Key::PauseSeconds, QStringLiteral("0"));
    settings.setFlag(Key::AppendFooter, false);
    settings.setFlag(Key::UseSmtp, true);
    settings.setFlag(Key::DialBeforeSending, false);
    settings.setText(Key::SendLogFolder, folder.dir());
    settings.setFlag(Key::WriteSendLog, true);
    window.message.subject = QStringLiteral("Angebot für [Name]");
    window.document.setPlainText(QStringLiteral("Hallo [Vorname],\nSie wohnen in [Ort].\nGruß"));
  }

  // A group of the program with the user fields Vorname and Ort, opened as the window opens it.
  void openGroup(const QList<QVariantMap>& records,
                 const QStringList& fields = {QStringLiteral("Vorname"), QStringLiteral("Ort")}) {
    openFile(makeGroup(folder.dir(), QStringLiteral("Kunden"), fields, records));
  }
  void openFile(const QString& path) {
    hooks = std::make_unique<recipients::RecipientHooks>(table, prompter);
    hooks->attach();
    recipients::openGroupTable(table, *hooks, path);
    window.field = hooks->emailField();
  }

  Dispatcher& make() {
    dispatcher = std::make_unique<Dispatcher>(
        DispatchPorts{settings, prompter, status, clock, window, table, folder.dir() + QStringLiteral("/"), ras, mapi});
    dispatcher->smtp.timeOut = 15000;
    return *dispatcher;
  }

  // "Abbrechen" pressed, its question answered Yes, when the status window's upper line starts
  // with the text.
  void cancelAt(const QString& upperStart) {
    status.onUpper = [this, upperStart](const QString& text) {
      if (!text.startsWith(upperStart)) return;
      prompter.answers = {Answer::Yes};
      dispatcher->requestCancel();
    };
  }

  void useServer(int port) { settings.setText(Key::SmtpPort, QString::number(port)); }
  // A port on 127.0.0.1 that nothing listens on: the run ends with "10061:Connection refused"
  // where it connects, after everything that comes before.
  void useClosedPort() { useServer(closedPort()); }

  QStringList logLines() const {
    const QString path = settings.text(Key::SendLogFolder) + QStringLiteral("/Kalmora.log");
    return QString::fromLatin1(readFile(path)).split(QStringLiteral("\r\n"));
  }
};

// n recipients "Kunde i" with the address kunde<i>@example.org, Vorname "Vorname i", Ort "Ort i".
inline QList<QVariantMap> customers(int n) {
  QList<QVariantMap> records;
  for (int i = 1; i <= n; ++i) {
    records.append({{QStringLiteral("Name"), QStringLiteral("Kunde %1").arg(i)},
                    {QStringLiteral("EMail Adresse"), QStringLiteral("kunde%1@example.org").arg(i)},
                    {QStringLiteral("Vorname"), QStringLiteral("Vorname %1").arg(i)},
                    {QStringLiteral("Ort"), QStringLiteral("Ort %1").arg(i)}});
  }
  return records;
}

}  // namespace kalmora::test
