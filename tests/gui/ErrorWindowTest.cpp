// Errors that no command handles: through the command boundary into the error window and the
// exception log "errors.log" of the program folder; the silent cancellation never gets there.
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>
#include <stdexcept>

#include "MainWindowFixture.h"
#include "ModalAnswer.h"
#include "core/platform/TextFile.h"
#include "core/platform/errors.h"
#include "ui/diagnostics/CommandBoundary.h"
#include "ui/diagnostics/ErrorForm.h"

using namespace Qt::Literals::StringLiterals;
using kalmora::ErrorForm;
using kalmora::test::MainWindowFixture;

namespace {

// Holds what the error window showed, filled in by the handler given to answerNextModal and
// compared after runCommand has returned.
struct Seen {
  QString className;
  QString message;
  QStringList pages;
};

// Answers the error window with the notes typed in, and records what it showed.
void answerErrorWindow(Seen& seen, const QString& notes) {
  // seen is captured by reference, so it must outlive the call that raises the window. notes is
  // copied into the handler.
  kalmora::test::answerNextModal<ErrorForm>([&seen, notes](ErrorForm* form) {
    seen.className = form->findChild<QLabel*>(u"lblClass"_s)->text();
    seen.message = form->findChild<QPlainTextEdit*>(u"memMessage"_s)->toPlainText();
    auto* tabs = form->findChild<QTabWidget*>();
    for (int i = 0; i < tabs->count(); ++i) seen.pages.append(tabs->tabText(i));
    // Notes are typed line by line with Return between the lines, so a multi-line note reaches the
    // log as separate "User Notes:" lines. Empty notes type nothing.
    const QStringList lines = notes.split(u'\n');
    for (qsizetype i = 0; !notes.isEmpty() && i < lines.size(); ++i) {
      if (i > 0) QTest::keyClick(form->notesEdit(), Qt::Key_Return);
      QTest::keyClicks(form->notesEdit(), lines[i]);
    }
    // Clicking OK closes the window, and only then does the command boundary go on to write the
    // log.
    QTest::mouseClick(form->findChild<QPushButton*>(u"btnOK"_s), Qt::LeftButton);
  });
}

// A missing errors.log reads as no lines, which is what a run that logged nothing expects.
QStringList logLines(const MainWindowFixture& f) {
  const QString path = f.programFile(u"errors.log"_s);
  return QFileInfo::exists(path) ? kalmora::textfile::readLines(path) : QStringList();
}

}  // namespace

class ErrorWindowTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // kind 0 throws a kalmora::FileError and kind 1 a std::runtime_error. record is the full
  // expected log entry: header, class, message, then a blank line, "User Notes:" and the note
  // lines only when notes were typed, and finally 79 '=' characters.
  void unhandledErrorIsShownAndLogged_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("notes");
    QTest::addColumn<QStringList>("record");
    const QString header = u"Application Error at 03:07 pm on 03.14.26"_s;
    const QString closing(79, u'=');
    QTest::newRow("program error, no notes")
        << 0 << QString()
        << QStringList{header, u"Exception Class: FileError"_s, u"Exception Message: Datei fehlt"_s, closing};
    QTest::newRow("program error, two lines of notes") << 0 << u"Ich habe gespeichert.\nDann kam das."_s
                                                       << QStringList{header,
                                                                      u"Exception Class: FileError"_s,
                                                                      u"Exception Message: Datei fehlt"_s,
                                                                      QString(),
                                                                      u"User Notes:"_s,
                                                                      u"Ich habe gespeichert."_s,
                                                                      u"Dann kam das."_s,
                                                                      closing};
    QTest::newRow("library error") << 1 << QString()
                                   << QStringList{header, u"Exception Class: std::runtime_error"_s,
                                                  u"Exception Message: kaputt"_s, closing};
  }

  // The window's class label carries the same "Exception Class: " text the log uses. The message
  // box holds only the text after the "Exception Message: " prefix.
  void unhandledErrorIsShownAndLogged() {
    QFETCH(int, kind);
    QFETCH(QString, notes);
    QFETCH(QStringList, record);
    MainWindowFixture f;
    f.start();
    Seen seen;
    answerErrorWindow(seen, notes);
    kalmora::runCommand([kind] {
      if (kind == 0) throw kalmora::FileError(u"Datei fehlt"_s);
      throw std::runtime_error("kaputt");
    });
    QCOMPARE(seen.pages, (QStringList{u"User"_s, u"Error"_s}));
    QCOMPARE(seen.className, record[1]);
    QCOMPARE(seen.message, record[2].mid(QStringLiteral("Exception Message: ").size()));
    QCOMPARE(logLines(f), record);
  }

  // Each entry without notes takes 4 lines, so two errors give 8. The message lines at index 2 and
  // index 6 show that the second entry is appended after the first.
  void twoErrorsLeaveTwoRecordsTheOlderFirst() {
    MainWindowFixture f;
    f.start();
    for (const QString& text : {u"erster"_s, u"zweiter"_s}) {
      Seen seen;
      answerErrorWindow(seen, {});
      kalmora::runCommand([text] { throw kalmora::ValueError(text); });
    }
    const QStringList lines = logLines(f);
    QCOMPARE(lines.size(), 8);
    QCOMPARE(lines[2], u"Exception Message: erster"_s);
    QCOMPARE(lines[6], u"Exception Message: zweiter"_s);
  }

  // runCommand returns normally for SilentAbort, with no modal window open and nothing written to
  // the log.
  void silentCancellationNeverReachesTheErrorWindow() {
    MainWindowFixture f;
    f.start();
    bool after = false;
    kalmora::runCommand([] { throw kalmora::SilentAbort(); });
    after = true;
    QVERIFY(after);
    QVERIFY(!QApplication::activeModalWidget());
    QVERIFY(logLines(f).isEmpty());
  }

  // A real command failing: the window keys cannot be written at shutdown. The error is reported
  // and logged, and the program still closes.
  void settingsFileThatCannotBeWrittenAtShutdownIsReportedAndTheWindowCloses() {
    // A folder named Kalmora.ini sits where the settings file is written, so saving the window
    // keys at close fails. The error handler is installed before close() runs.
    MainWindowFixture f;
    kalmora::MainWindow& window = f.start();
    QDir(f.folders.programDir).mkdir(u"Kalmora.ini"_s);  // a folder where the file should go
    Seen seen;
    answerErrorWindow(seen, {});
    // close() still returns true: the failure is reported and logged without keeping the window
    // open.
    QVERIFY(window.close());
    QCOMPARE(seen.className, u"Exception Class: FileError"_s);
    const QStringList lines = logLines(f);
    QVERIFY(lines.size() >= 4);
    QCOMPARE(lines[1], u"Exception Class: FileError"_s);
  }

  // The form is built directly rather than through the command boundary, to check its layout:
  // title, first tab shown, help text, and the notes editor holding the focus.
  void errorWindowOpensOnTheUserPageWithTheNotesFocused() {
    ErrorForm form(u"FileError"_s, u"Datei fehlt"_s);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(form.windowTitle(), u"Internal Application Error"_s);
    QCOMPARE(form.findChild<QTabWidget*>()->currentIndex(), 0);
    QStringList texts;
    for (auto* label : form.findChildren<QLabel*>()) texts.append(label->text());
    QVERIFY(
        texts.join(u'\n').contains(u"Ein interner Programm-Fehler ist aufgetaucht.\n"
                                   "Um uns beim Lokalisieren des Fehlers zu unterstützen\n"
                                   "bitten wir Sie, kurz zu beschreiben was Sie taten unmittelbar\n"
                                   "bevor der Fehler auftrat."_s));
    QVERIFY(texts.contains(u"Error Message:"_s));
    QTRY_COMPARE(QApplication::focusWidget(), form.notesEdit());
  }
};

QTEST_MAIN(ErrorWindowTest)
#include "ErrorWindowTest.moc"
