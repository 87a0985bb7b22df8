#include <QtTest>

#include "mainwindow/MainWindow.h"

using namespace Qt::Literals::StringLiterals;

class MainWindowTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void showsTheProgramCaptionAndKeepsTheWorkingFolders() {
    const auto folders = kalmora::WorkingFolders::forProgram(u"/opt/kalmora"_s, u"/tmp"_s);
    kalmora::MainWindow window(folders);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.windowTitle(), u"Kalmora 2.7"_s);
    QCOMPARE(window.folders().groupDir, u"/opt/kalmora/Empfänger/"_s);
  }
};

QTEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
