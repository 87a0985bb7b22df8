// The program entry: the single-instance guard, the splash and the main window's start.
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QMessageBox>
#include <QTimer>
#include <QtTest>

#include "TestFiles.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/mainwindow/ProgramEntry.h"
#include "ui/mainwindow/Splash.h"

using namespace Qt::Literals::StringLiterals;

class ProgramEntryTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // The questions of the start-up sequence (the log folder, the hand-over from Vendra) come when the splash
  // has gone: a splash kept on top would hide them.
  void startUpQuestionsComeAfterTheSplashHasGone() {
    kalmora::test::TempFolder root;
    QDir(root.dir()).mkpath(u"prog/Nachrichten"_s);
    QDir(root.dir()).mkpath(u"prog/Empfänger"_s);
    QDir(root.dir()).mkpath(u"tmp"_s);
    // The single-instance lock goes to a temporary folder of this test's own.
    qputenv("TMPDIR", root.path(u"tmp"_s).toLocal8Bit());
    const auto folders = kalmora::WorkingFolders::forProgram(root.path(u"prog"_s), root.path(u"tmp"_s));
    kalmora::test::writeFile(folders.handOverFile(), "[Main]\r\nDes=Kunden 2026\r\n");

    QString question;
    bool splashShownMeanwhile = false;
    QTimer answer;
    connect(&answer, &QTimer::timeout, this, [&] {
      // Every question is turned down: the hand-over and, on a fresh folder, the log folder.
      auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      if (!dialog) return;
      if (auto* box = qobject_cast<QMessageBox*>(dialog); box && box->text().contains(u"Vendra"_s))
        question = box->text();
      for (QWidget* w : QApplication::topLevelWidgets()) {
        if (qobject_cast<kalmora::Splash*>(w) && w->isVisible()) splashShownMeanwhile = true;
      }
      dialog->reject();
    });
    answer.start(5);

    const int exitCode = kalmora::runProgram(folders, [](kalmora::MainWindow& window) { window.close(); });
    QCOMPARE(exitCode, 0);
    QVERIFY2(question.contains(u"\"Kunden 2026\""_s), qPrintable(question));
    QVERIFY(!splashShownMeanwhile);
  }
};

QTEST_MAIN(ProgramEntryTest)
#include "ProgramEntryTest.moc"
