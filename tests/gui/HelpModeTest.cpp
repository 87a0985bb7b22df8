// Help mode, the help topics and the help window, through the main window.
#include <QAction>
#include <QContextMenuEvent>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTextBrowser>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QtTest>

#include "MainWindowFixture.h"
#include "QueuedEvents.h"
#include "ui/help/HelpMode.h"
#include "ui/help/HelpNumber.h"
#include "ui/help/HelpPopup.h"
#include "ui/help/HelpTopics.h"
#include "ui/help/HelpWindow.h"
#include "ui/messageview/AttributesDialog.h"
#include "ui/messageview/MessageView.h"

using namespace Qt::Literals::StringLiterals;
using kalmora::HelpPopup;
using kalmora::MainWindow;
using kalmora::test::MainWindowFixture;
using kalmora::test::waitForQueuedEvents;

namespace {

HelpPopup* shownPopup() {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (auto* popup = qobject_cast<HelpPopup*>(w); popup && popup->isVisible()) return popup;
  }
  return nullptr;
}

void closePopups() {
  while (HelpPopup* popup = shownPopup()) {
    popup->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

kalmora::HelpWindow* helpWindow() {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (auto* window = qobject_cast<kalmora::HelpWindow*>(w); window && window->isVisible()) return window;
  }
  return nullptr;
}

void enterHelpMode(MainWindow& window) {
  QTest::mouseClick(window.findChild<QToolButton*>(u"tbHelp"_s), Qt::LeftButton);
  QVERIFY(window.helpMode().active());
  QVERIFY(window.findChild<QAction*>(u"tbHelp"_s)->isChecked());
}

}  // namespace

class HelpModeTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void cleanup() { closePopups(); }

  void clickOnAControlShowsItsTopic_data() {
    QTest::addColumn<QString>("view");
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("topic");
    QTest::newRow("side bar button") << u"Nachricht"_s << u"sbEmpfaenger"_s << 10;
    QTest::newRow("recipient grid, disabled") << u"Empfänger"_s << u"grdEmpfnger"_s << 105;
    QTest::newRow("recipient navigator") << u"Empfänger"_s << u"dbnEmpfnger"_s << 104;
    QTest::newRow("subject field") << u"Nachricht"_s << u"txtBetreff"_s << 100;
    QTest::newRow("sender name") << u"Setup"_s << u"txtUserName"_s << 106;
  }

  void clickOnAControlShowsItsTopic() {
    QFETCH(QString, view);
    QFETCH(QString, control);
    QFETCH(int, topic);
    MainWindowFixture f;
    MainWindow& window = f.start();
    window.sideBarButtonClick(view);
    enterHelpMode(window);
    auto* target = window.findChild<QWidget*>(control);
    QVERIFY(target && target->isVisible());
    QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(4, 4));
    QVERIFY(!window.helpMode().active());
    QVERIFY(!window.findChild<QAction*>(u"tbHelp"_s)->isChecked());
    QTRY_VERIFY(shownPopup());
    QCOMPARE(shownPopup()->topic(), topic);
    // The click itself did nothing: the view is the same.
    QCOMPARE(window.headerText(), view);
  }

  // Labels and pages carry no number: the click is swallowed and help mode goes on; Escape then
  // ends it without a topic.
  void clickWithoutNumberGoesOnAndEscapeEnds() {
    MainWindowFixture f;
    MainWindow& window = f.start();
    window.sideBarButtonClick(u"Empfänger"_s);
    enterHelpMode(window);
    QLabel* label = nullptr;
    for (auto* l : window.findChildren<QLabel*>()) {
      if (l->text() == u"Email-Adresse") label = l;
    }
    QVERIFY(label);
    QTest::mouseClick(label, Qt::LeftButton);
    QTest::mouseClick(window.findChild<QToolButton*>(u"tbHelp"_s), Qt::LeftButton);
    // A topic found by a click is shown from the event loop: once what the clicks queued has been
    // delivered, a pop-up would be up.
    QVERIFY(waitForQueuedEvents());
    QVERIFY(window.helpMode().active());
    QVERIFY(!shownPopup());
    QTest::keyClick(label, Qt::Key_Escape);
    QVERIFY(!window.helpMode().active());
    QVERIFY(waitForQueuedEvents());
    QVERIFY(!shownPopup());
  }

  void closingTheWindowInHelpModeShowsItsTopicAndDoesNotClose() {
    MainWindowFixture f;
    MainWindow& window = f.start();
    enterHelpMode(window);
    QVERIFY(!window.close());
    QVERIFY(window.isVisible());
    QTRY_VERIFY(shownPopup());
    QCOMPARE(shownPopup()->topic(), -150);
    QVERIFY(!window.helpMode().active());
  }

  void maximizingInHelpModeShowsItsTopicAndIsUndone() {
    MainWindowFixture f;
    MainWindow& window = f.start();
    enterHelpMode(window);
    window.setWindowState(Qt::WindowMaximized);
    QTRY_VERIFY(shownPopup());
    QCOMPARE(shownPopup()->topic(), -140);
    QVERIFY(!window.isMaximized());
  }

  // A shortcut in help mode is swallowed: F12 does not end the program.
  void commandsAreNotCarriedOutInHelpMode() {
    MainWindowFixture f;
    MainWindow& window = f.start();
    enterHelpMode(window);
    QTest::keyClick(&window, Qt::Key_F12);
    QVERIFY(waitForQueuedEvents());
    QVERIFY(window.isVisible());
    QVERIFY(window.helpMode().active());
    QVERIFY(!shownPopup());  // not even the close box's topic
  }

  // A menu reached with the keyboard carries out nothing either, and the body's pop-up menu does
  // not open: the contact question is never asked, the editor's text stays.
  void menusAreNotCarriedOutInHelpMode() {
    MainWindowFixture f;
    MainWindow& window = f.start();
    enterHelpMode(window);
    QMenu* hilfe = window.findChild<QMenu*>(u"mnuHilfe"_s);
    QVERIFY(hilfe);
    hilfe->popup(window.mapToGlobal(QPoint(20, 20)));
    QVERIFY(QTest::qWaitForWindowExposed(hilfe));
    hilfe->setActiveAction(window.findChild<QAction*>(u"mnuKontakt"_s));
    QTest::keyClick(hilfe, Qt::Key_Return);
    QVERIFY(waitForQueuedEvents());
    for (const QString& shown : f.prompter.shown) QVERIFY2(!shown.contains(u"Anregungen"_s), qPrintable(shown));
    hilfe->hide();

    QWidget* body = window.messageView()->bodyEditor();
    const QPoint inside(10, 10);
    QContextMenuEvent request(QContextMenuEvent::Keyboard, inside, body->mapToGlobal(inside));
    QApplication::sendEvent(body, &request);
    QVERIFY(waitForQueuedEvents());
    QVERIFY(!qobject_cast<QMenu*>(QApplication::activePopupWidget()));
    QVERIFY(window.helpMode().active());
  }

  // Every help number the window uses, those of the frame and those of the dialogs have a topic
  // with a title of its own.
  void everyHelpNumberHasATopic() {
    MainWindowFixture f;
    MainWindow& window = f.start();
    QList<int> numbers{-100, -110, -120, -130, -140, -150, 1, 34, 58, 3600};
    for (QWidget* w : window.findChildren<QWidget*>()) {
      if (const int number = kalmora::helpNumber(w); number != 0) numbers.append(number);
    }
    for (const kalmora::HelpChapter& chapter : kalmora::helpChapters()) numbers += chapter.topics;
    for (int number : numbers) {
      QVERIFY2(kalmora::hasHelpTopic(number), qPrintable(QString::number(number)));
      QVERIFY2(kalmora::helpTopicTitle(number) != QString::number(number), qPrintable(QString::number(number)));
    }
  }

  void f1OpensTheContentsWithAnIndex() {
    MainWindowFixture f;
    MainWindow& window = f.start();
    QTest::keyClick(&window, Qt::Key_F1);
    QTRY_VERIFY(helpWindow());
    kalmora::HelpWindow* help = helpWindow();
    auto* contents = help->findChild<QTreeWidget*>(u"helpContents"_s);
    QCOMPARE(contents->topLevelItemCount(), kalmora::helpChapters().size());
    QVERIFY(!help->findChild<QTextBrowser*>(u"helpText"_s)->toPlainText().isEmpty());
    // The index finds a topic by a word of its own.
    auto* index = help->findChild<QListWidget*>(u"helpIndex"_s);
    help->findChild<QLineEdit*>(u"helpIndexFind"_s)->setText(u"Betreff"_s);
    QListWidgetItem* found = nullptr;
    for (int row = 0; row < index->count(); ++row) {
      if (!index->item(row)->isHidden()) {
        found = index->item(row);
        break;
      }
    }
    QVERIFY(found);
    index->setCurrentItem(found);
    QCOMPARE(help->currentTopic(), 100);

    // No two entries read alike: a word of several topics names the topic beside it.
    QStringList texts;
    for (int row = 0; row < index->count(); ++row) texts << index->item(row)->text();
    const QStringList all = texts;
    texts.removeDuplicates();
    QCOMPARE(texts.size(), all.size());
    help->findChild<QLineEdit*>(u"helpIndexFind"_s)->setText(u"Authentifizierung"_s);
    QStringList shown;
    for (int row = 0; row < index->count(); ++row) {
      if (!index->item(row)->isHidden()) shown << index->item(row)->text();
    }
    QVERIFY2(shown.size() > 1 && shown.constFirst().startsWith(u"Authentifizierung – "_s),
             qPrintable(shown.join(u'|')));
    help->close();
  }

  // The help a modal dialog's "&Hilfe" button opens can be read and worked while the dialog is
  // up, also when the help window was open before.
  void helpFromAModalDialogCanBeWorked_data() {
    QTest::addColumn<bool>("openBefore");
    QTest::newRow("help window not open") << false;
    QTest::newRow("help window open from F1") << true;
  }

  void helpFromAModalDialogCanBeWorked() {
    QFETCH(bool, openBefore);
    MainWindowFixture f;
    MainWindow& window = f.start();
    if (openBefore) {
      QTest::keyClick(&window, Qt::Key_F1);
      QTRY_VERIFY(helpWindow());
    }
    QDialog& attributes = window.messageView()->attributesDialog();
    int shownBefore = 0;
    int shownAfterClick = 0;
    QTimer::singleShot(0, &attributes, [&] {
      QTest::mouseClick(attributes.findChild<QPushButton*>(u"btnHilfe"_s), Qt::LeftButton);
      kalmora::HelpWindow* help = helpWindow();
      if (help && QTest::qWaitForWindowExposed(help)) {
        shownBefore = help->currentTopic();
        auto* contents = help->findChild<QTreeWidget*>(u"helpContents"_s);
        QTreeWidgetItem* subject = nullptr;
        for (QTreeWidgetItemIterator it(contents); *it; ++it) {
          if ((*it)->data(0, Qt::DisplayRole).toString() == kalmora::helpTopicTitle(100)) subject = *it;
        }
        if (subject) {
          contents->scrollToItem(subject);
          // Through the window system, which is where a blocked window loses its clicks.
          const QPoint at = contents->viewport()->mapTo(help, contents->visualItemRect(subject).center());
          QTest::mouseClick(help->windowHandle(), Qt::LeftButton, {}, at);
          shownAfterClick = help->currentTopic();
        }
        help->close();
      }
      attributes.reject();
    });
    window.messageView()->showAttributes();
    QCOMPARE(shownBefore, 58);
    QCOMPARE(shownAfterClick, 100);
  }

  void aDialogsHelpButtonOpensItsTopic() {
    kalmora::showHelpTopic(58, nullptr);
    QTRY_VERIFY(helpWindow());
    QCOMPARE(helpWindow()->currentTopic(), 58);
    QVERIFY(helpWindow()->findChild<QTextBrowser*>(u"helpText"_s)->toPlainText().contains(u"Attribute"_s));
    helpWindow()->close();
  }
};

QTEST_MAIN(HelpModeTest)
#include "HelpModeTest.moc"
