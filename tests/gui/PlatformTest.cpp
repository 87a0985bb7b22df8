// The adapters to the desktop: message boxes answer as the program expects, the program's file
// filters reach Qt's dialogs, and only one program runs at a time.
#include <QLockFile>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>

#include "ModalAnswer.h"
#include "TestFiles.h"
#include "ui/platform/FileFilter.h"
#include "ui/platform/SingleInstance.h"
#include "ui/platform/WidgetPrompter.h"

using namespace Qt::Literals::StringLiterals;

class PlatformTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void programFiltersBecomeQtFilters_data() {
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("qt");
    QTest::newRow("one pair") << u"Kalmora Nachricht (*.kbr)|*.kbr"_s << u"Kalmora Nachricht (*.kbr)"_s;
    QTest::newRow("two pairs") << u"Kalmora Empfänger (*.dat)|*.dat|Alle Dateien (*.*)|*.*"_s
                               << u"Kalmora Empfänger (*.dat);;Alle Dateien (*.*)"_s;
    QTest::newRow("pattern not in the description") << u"Textdateien|*.txt;*.csv"_s << u"Textdateien (*.txt *.csv)"_s;
    QTest::newRow("description only") << u"Alle Dateien (*.*)"_s << u"Alle Dateien (*.*)"_s;
    QTest::newRow("empty") << QString() << QString();
  }

  void programFiltersBecomeQtFilters() {
    QFETCH(QString, program);
    QFETCH(QString, qt);
    QCOMPARE(kalmora::toQtFileFilter(program), qt);
  }

  // A question closed through its close box is no "No": it cancels.
  void confirmationAnswers_data() {
    QTest::addColumn<QString>("press");
    QTest::addColumn<int>("answer");
    QTest::newRow("Ja") << u"&Ja"_s << int(kalmora::Answer::Yes);
    QTest::newRow("Nein") << u"&Nein"_s << int(kalmora::Answer::No);
    QTest::newRow("close box") << QString() << int(kalmora::Answer::Closed);
    QTest::newRow("Escape") << u"Esc"_s << int(kalmora::Answer::Closed);
  }

  void confirmationAnswers() {
    QFETCH(QString, press);
    QFETCH(int, answer);
    QStringList buttons;
    kalmora::test::answerNextModal<QMessageBox>([&](QMessageBox* box) {
      for (QAbstractButton* b : box->buttons()) {
        if (b->isVisible()) buttons.append(b->text());
      }
      if (press.isEmpty()) {
        box->close();
      } else if (press == u"Esc") {
        QTest::keyClick(box, Qt::Key_Escape);
      } else {
        for (QAbstractButton* b : box->buttons()) {
          if (b->text() == press) b->click();
        }
      }
    });
    kalmora::WidgetPrompter prompter;
    QCOMPARE(int(prompter.confirm(u"Speichern?"_s)), answer);
    QCOMPARE(buttons, (QStringList{u"&Ja"_s, u"&Nein"_s}));
  }

  void messageBoxesHaveAnOkButton() {
    QStringList buttons;
    kalmora::test::answerNextModal<QMessageBox>([&](QMessageBox* box) {
      for (QAbstractButton* b : box->buttons()) buttons.append(b->text());
      box->buttons().constFirst()->click();
    });
    kalmora::WidgetPrompter prompter;
    prompter.error(u"Fehler"_s);
    QCOMPARE(buttons, QStringList{u"OK"_s});
  }

  void aSecondInstanceIsRefused() {
    kalmora::test::TempFolder temp;
    {
      kalmora::SingleInstance first(temp.dir());
      QVERIFY(first.acquired());
      kalmora::SingleInstance second(temp.dir());
      QVERIFY(!second.acquired());
      QVERIFY(QFileInfo::exists(temp.path(u"Kalmora.lock"_s)));
    }
    // Once the first has ended, the next start runs.
    kalmora::SingleInstance next(temp.dir());
    QVERIFY(next.acquired());
  }

  // A program that crashed leaves its lock file behind; the next start takes it over.
  void lockOfAProgramThatNoLongerRunsIsTakenOver() {
    kalmora::test::TempFolder temp;
    QLockFile probe(temp.path(u"probe.lock"_s));
    QVERIFY(probe.tryLock(0));
    const QByteArray content = kalmora::test::readFile(temp.path(u"probe.lock"_s));
    probe.unlock();
    // The lock file's first line is the holder's process id: one that no process has.
    kalmora::test::writeFile(temp.path(u"Kalmora.lock"_s), "999999" + content.mid(content.indexOf('\n')));
    kalmora::SingleInstance instance(temp.dir());
    QVERIFY(instance.acquired());
  }
};

QTEST_MAIN(PlatformTest)
#include "PlatformTest.moc"
