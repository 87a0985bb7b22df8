// "Nachricht senden" from the window, against the local SMTP test server and the scripted fault
// server: the status window's lines and progress, the locking before, during and after a run,
// "Abbrechen" while the server is slow, the commands refused during a run, and a run that ends
// with a failed connection.
#include <QAction>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>
#include <QtTest>

#include "MainWindowFixture.h"
#include "RecipientViewFixture.h"
#include "TestServers.h"
#include "core/dispatch/Dispatcher.h"
#include "core/platform/errors.h"
#include "ui/diagnostics/CommandBoundary.h"
#include "ui/mainwindow/RecipientPage.h"
#include "ui/messageview/MessageView.h"
#include "ui/recipients/RecipientModel.h"
#include "ui/sendstatus/StatusWindow.h"

using namespace Qt::Literals::StringLiterals;
using kalmora::MainWindow;
using kalmora::test::command;

namespace {

// kunde<i>@example.org for i = 1 … n, named "Kunde i".
QList<QVariantMap> customers(int n) {
  QList<QVariantMap> records;
  for (int i = 1; i <= n; ++i)
    records.append({{u"Name"_s, u"Kunde %1"_s.arg(i)}, {u"EMail Adresse"_s, u"kunde%1@example.org"_s.arg(i)}});
  return records;
}

const QString kGreeting = u"S: 220 fault.test ESMTP\nC: EHLO kalmora.test\nS: 250 fault.test\n"_s;
QString mailUpToItsData(int i) {
  return u"C: RSET\nS: 250 OK\nC: MAIL FROM: <anna@example.org>\nS: 250 OK\nC: RCPT TO: <kunde%1@example.org>\n"
         "S: 250 OK\nC: DATA\nS: 354 go ahead\nDATA\n"_s.arg(i);
}

QModelIndex nameCell(MainWindow& window) {
  const kalmora::RecipientModel* model = window.recipientPage()->model();
  return model->index(0, model->columnOf(u"Name"_s));
}

// What the window looked like the first time the status window was up.
struct DuringRun {
  bool seen = false;
  bool sendEnabled = true, previewEnabled = true, bodyVisible = true, gridEditable = true;
  QString page, title, upper;
};

}  // namespace

class SendWindowTest : public QObject {
  Q_OBJECT

  std::unique_ptr<kalmora::test::MainWindowFixture> f;
  QStringList reported;  // errors that reached the command boundary

  // The window with a group of n customers open, the message "Angebot für [Name]" and the
  // settings pointing at the server on port.
  MainWindow& openWindow(int port, int n) {
    f = std::make_unique<kalmora::test::MainWindowFixture>();
    MainWindow& window = kalmora::test::openThroughDialog(
        *f, kalmora::test::makeGroup(f->folders.groupDir, u"Kunden"_s, {}, customers(n)));
    kalmora::Settings& s = window.settings();
    s.setFlag(kalmora::Key::UseSmtp, true);
    s.setFlag(kalmora::Key::UseMapi, false);
    s.setText(kalmora::Key::SmtpServer, u"127.0.0.1"_s);
    s.setText(kalmora::Key::SmtpPort, QString::number(port));
    s.setText(kalmora::Key::HeloName, u"kalmora.test"_s);
    s.setText(kalmora::Key::SenderName, u"Anna Müller"_s);
    s.setText(kalmora::Key::SenderAddress, u"anna@example.org"_s);
    s.setText(kalmora::Key::PauseSeconds, u"0"_s);
    s.setFlag(kalmora::Key::WriteSendLog, true);
    s.setText(kalmora::Key::SendLogFolder, f->folders.programDir);
    window.messageView()->subjectField()->setText(u"Angebot für [Name]"_s);
    window.messageView()->bodyEditor()->setPlainText(u"Hallo [Name]!"_s);
    window.sideBarButtonClick(u"Nachricht"_s);
    f->prompter.shown.clear();
    kalmora::setErrorReporter([this](std::exception_ptr error) {
      try {
        std::rethrow_exception(error);
      } catch (const kalmora::Error& e) {
        reported << e.message();
      } catch (...) {
        reported << u"?"_s;
      }
    });
    return window;
  }

  QStringList logLines() const {
    return QString::fromLatin1(kalmora::test::readFile(f->folders.programDir + u"Kalmora.log"_s)).split(u"\r\n"_s);
  }

  // The state every run leaves, however it ended.
  void verifyUnlocked(MainWindow& window) {
    QVERIFY(command(window, u"mnuSenden"_s)->isEnabled());
    QVERIFY(command(window, u"mnuPreview"_s)->isEnabled());
    QVERIFY(!window.sending());
    QVERIFY(!window.statusWindow()->isVisible());
    window.sideBarButtonClick(u"Nachricht"_s);
    QVERIFY(window.messageView()->bodyEditor()->isVisible());
    QVERIFY(window.recipientPage()->model()->flags(nameCell(window)) & Qt::ItemIsEditable);
    const QStringList log = logLines();
    QVERIFY2(log.size() >= 2 && log.at(log.size() - 2).startsWith(u"Versandende: "_s), qPrintable(log.join(u'|')));
  }

 private Q_SLOTS:
  void cleanup() {
    kalmora::setErrorReporter({});
    f.reset();
    reported.clear();
  }

  void aWholeRunFromTheWindow() {
    kalmora::test::SmtpServer server;
    QVERIFY(server.port() > 0);
    MainWindow& window = openWindow(server.port(), 3);
    kalmora::StatusWindow* status = window.statusWindow();
    QCOMPARE(status->windowTitle(), u"Versand-Status"_s);
    QVERIFY(!status->isVisible());
    QVERIFY(!(status->windowFlags() & Qt::WindowCloseButtonHint));

    DuringRun during;
    QTimer watch;
    watch.setInterval(0);
    connect(&watch, &QTimer::timeout, [&] {
      if (during.seen || !status->isVisible()) return;
      during.seen = true;
      during.sendEnabled = command(window, u"mnuSenden"_s)->isEnabled();
      during.previewEnabled = command(window, u"mnuPreview"_s)->isEnabled();
      during.bodyVisible = window.messageView()->bodyEditor()->isVisible();
      during.gridEditable = window.recipientPage()->model()->flags(nameCell(window)) & Qt::ItemIsEditable;
      during.page = window.headerText();
      during.upper = status->upperText();
    });
    watch.start();
    command(window, u"mnuSenden"_s)->trigger();
    watch.stop();

    QVERIFY(during.seen);
    QVERIFY(!during.sendEnabled);
    QVERIFY(!during.previewEnabled);
    QVERIFY(!during.bodyVisible);
    QVERIFY(!during.gridEditable);
    QCOMPARE(during.page, u"Empfänger"_s);
    QVERIFY2(during.upper.startsWith(u"Versende E-Mail Nr. 1"_s) || during.upper.contains(u"Verbindung"_s) ||
                 during.upper.isEmpty() || during.upper.contains(u"SMTP"_s),
             qPrintable(during.upper));

    QVERIFY2(reported.isEmpty(), qPrintable(reported.join(u'\n')));
    QCOMPARE(f->prompter.shown, QStringList{u"information: Alle Nachrichten wurden versendet!"_s});
    const auto mails = server.mails();
    QCOMPARE(mails.size(), 3);
    QCOMPARE(mails[2].envelope, QStringList({u"anna@example.org"_s, u"kunde3@example.org"_s}));
    QVERIFY(mails[1].data.contains("Hallo Kunde 2!"));
    QCOMPARE(status->upperText(), u"Verbindung mit SMTP-Server beendet."_s);
    QCOMPARE(status->progressBar()->maximum(), 3);
    QCOMPARE(status->progressBar()->value(), 3);
    QVERIFY(logLines().contains(u"LfdNr: 3 versende Mail an: kunde3@example.org"_s));
    verifyUnlocked(window);

    QVERIFY(command(window, u"mnuLastLfdNr"_s)->isEnabled());
    command(window, u"mnuLastLfdNr"_s)->trigger();
    QCOMPARE(f->prompter.shown.constLast(), u"information: Letzte gesendete LfdNr war: 3"_s);
  }

  // The server takes two seconds for the first mail's reply: "Abbrechen" is asked at once, the
  // mail in transfer finishes, no further mail starts. Meanwhile the commands that would change
  // the group or close the window are refused, and the grid does not edit.
  void cancelAndRefusedCommandsWhileTheServerIsSlow() {
    kalmora::test::FaultServer server(kGreeting + mailUpToItsData(1) + u"SLEEP 2\nS: 250 OK\nC: QUIT\nS: 221 bye\n"_s);
    MainWindow& window = openWindow(server.port(), 3);
    const QString otherGroup = kalmora::test::makeGroup(f->folders.groupDir, u"Andere"_s, {}, customers(1));
    f->prompter.answers = {kalmora::Answer::Yes};
    f->prompter.fileChoice = otherGroup;

    bool clicked = false;
    bool askedBeforeTheReply = false;
    QStringList refusals;
    QTimer watch;
    watch.setInterval(0);
    connect(&watch, &QTimer::timeout, [&] {
      kalmora::StatusWindow* status = window.statusWindow();
      if (clicked || !status->upperText().startsWith(u"Versende E-Mail Nr. 1"_s)) return;
      clicked = true;
      f->prompter.shown.clear();
      window.close();
      command(window, u"mnuOeffnen"_s)->trigger();  // the recipients view: "Gruppe öffnen"
      command(window, u"mnuDeleteAll"_s)->trigger();
      command(window, u"mnuAlleAus"_s)->trigger();
      window.recipientPage()->deleteRecord();
      command(window, u"mnuImportGroup"_s)->trigger();
      command(window, u"mnuAdressBook"_s)->trigger();
      command(window, u"mnuImport"_s)->trigger();
      refusals = f->prompter.shown;
      f->prompter.shown.clear();
      status->cancelButton()->click();
      askedBeforeTheReply = status->lowerText() != u"Versand erfolgreich"_s;
    });
    watch.start();
    command(window, u"mnuSenden"_s)->trigger();
    watch.stop();

    QVERIFY(clicked);
    QCOMPARE(refusals.size(), 8);
    for (const QString& refusal : refusals)
      QVERIFY2(refusal.startsWith(u"warning: Es läuft gerade ein Versand."_s), qPrintable(refusal));
    QVERIFY(window.isVisible());
    QCOMPARE(window.group().recordCount(), 3);
    QVERIFY(window.group().tableName().contains(u"Kunden"_s));
    QVERIFY(askedBeforeTheReply);
    QCOMPARE(f->prompter.shown, QStringList{u"confirm: Wirklich abbrechen?"_s});  // no closing message
    QVERIFY2(reported.isEmpty(), qPrintable(reported.join(u'\n')));
    const QString log = server.log();
    QVERIFY2(!log.contains(u"MISMATCH"_s) && !log.contains(u"kunde2"_s), qPrintable(log));
    QVERIFY(logLines().contains(u"LfdNr: 1 versende Mail an: kunde1@example.org"_s));
    QCOMPARE(window.dispatcher().lastOutcome, kalmora::RunOutcome::Cancelled);
    verifyUnlocked(window);
    // After the run the group's commands work again.
    f->prompter.shown.clear();
    window.sideBarButtonClick(u"Empfänger"_s);
    command(window, u"mnuOeffnen"_s)->trigger();
    QVERIFY(window.group().tableName().contains(u"Andere"_s));
  }

  // A run whose connection fails: the error reaches the error window after the clean-up, and the
  // log has its end line.
  // "Probeversand in Ordner…": one file per recipient, no server, no send log, and the folder
  // shown on the desktop.
  void dryRunIntoAFolder() {
    MainWindow& window = openWindow(kalmora::test::closedPort(), 3);
    const QString folder = f->root.path(u"Probe"_s);
    f->prompter.folderChoice = folder;
    command(window, u"mnuProbeversand"_s)->trigger();
    QVERIFY2(reported.isEmpty(), qPrintable(reported.join(u'\n')));
    QCOMPARE(f->prompter.shown.value(0), u"chooseFolder: "_s + f->folders.programDir);
    for (int i = 1; i <= 3; ++i) {
      const QByteArray mail = kalmora::test::readFile(u"%1/%2.eml"_s.arg(folder).arg(i));
      QVERIFY2(mail.contains("Hallo Kunde " + QByteArray::number(i) + "!"), mail.constData());
    }
    QCOMPARE(f->prompter.shown.constLast(),
             u"information: 3 Mails wurden in den Ordner %1 geschrieben."_s.arg(QDir::toNativeSeparators(folder)));
    QCOMPARE(f->shell.opened, QStringList{u"document: "_s + folder});
    QVERIFY(!QFile::exists(f->folders.programDir + u"Kalmora.log"_s));
    QVERIFY(command(window, u"mnuProbeversand"_s)->isEnabled());
    QVERIFY(!window.sending());
  }

  // "Testmail an Absender": the current recipient's mail once to the sender's own address.
  void testMailToTheSender() {
    kalmora::test::SmtpServer server;
    QVERIFY(server.port() > 0);
    MainWindow& window = openWindow(server.port(), 3);
    window.group().setRecordNumber(2);
    command(window, u"mnuTestmail"_s)->trigger();
    QVERIFY2(reported.isEmpty(), qPrintable(reported.join(u'\n')));
    const auto mails = server.mails();
    QCOMPARE(mails.size(), 1);
    QCOMPARE(mails[0].envelope, QStringList({u"anna@example.org"_s, u"anna@example.org"_s}));
    QVERIFY(mails[0].data.contains("Hallo Kunde 2!"));
    QCOMPARE(f->prompter.shown, QStringList{u"information: Die Testmail an anna@example.org wurde gesendet."_s});
    QCOMPARE(window.group().recordNumber(), 2);
    QVERIFY(!QFile::exists(f->folders.programDir + u"Kalmora.log"_s));
  }

  // The log folder has gone meanwhile: the folder picker comes first and its choice is kept.
  void aFailedConnectionLeavesTheWindowUnlocked() {
    MainWindow& window = openWindow(kalmora::test::closedPort(), 2);
    window.settings().setText(kalmora::Key::SendLogFolder, f->root.path(u"weg"_s));
    f->prompter.folderChoice = f->folders.programDir;
    command(window, u"mnuSenden"_s)->trigger();
    QCOMPARE(f->prompter.shown.value(0), u"chooseFolder: "_s + f->folders.programDir);
    QCOMPARE(window.settings().text(kalmora::Key::SendLogFolder), f->folders.programDir);
    QCOMPARE(reported.size(), 1);
    QVERIFY2(reported[0].contains(u"10061"_s), qPrintable(reported[0]));
    verifyUnlocked(window);
    QVERIFY(window.close());
  }
};

QTEST_MAIN(SendWindowTest)
#include "SendWindowTest.moc"
