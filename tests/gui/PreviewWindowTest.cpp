// The preview window over a real group: the merged subject and body of each recipient, the
// navigation by button and key, the position line, and what closing leaves behind.
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTextEdit>
#include <QToolButton>
#include <QToolTip>
#include <QtTest>

#include "Groups.h"
#include "ModalAnswer.h"
#include "TestFiles.h"
#include "core/merge/MergeEngine.h"
#include "core/settings/Settings.h"
#include "core/tablestore/Table.h"
#include "ui/preview/PreviewWindow.h"

using namespace Qt::Literals::StringLiterals;
using kalmora::PreviewWindow;

namespace {

// The group "Kunden" holds Anna, Bert and Cora, each with an address, in a temporary folder. It
// comes with a merge engine on a fixed clock and the body "Hallo [Name]".
struct Preview {
  Preview() {
    QList<QVariantMap> records;
    for (const QString& name : {u"Anna"_s, u"Bert"_s, u"Cora"_s}) {
      records.append({{u"Name"_s, name}, {u"EMail Adresse"_s, name.toLower() + u"@example.com"_s}});
    }
    table.setTableName(kalmora::test::makeGroup(folder.dir(), u"Kunden"_s, {}, records));
    table.open();
    // The first expected view is Anna even though the table sits on Cora here.
    table.last();  // the preview starts at the first recipient whatever the position
  }

  // What the window shows: "subject|body|position".
  static QString shown(PreviewWindow* window) {
    // Joining the three views with '|' lets one list comparison cover subject, body and position
    // line at once.
    return window->subjectView()->text() + u'|' + window->bodyView()->toPlainText() + u'|' +
           window->statusLine()->text();
  }

  kalmora::test::TempFolder folder;
  kalmora::tablestore::Table table;
  kalmora::test::FixedClock clock{QDateTime(QDate(2026, 12, 12), QTime(9, 5, 7))};
  kalmora::Settings settings;
  // Members are initialised in declaration order. The clock and settings must therefore stay
  // declared above the engine that is built from them.
  kalmora::MergeEngine engine{clock, settings};
  QTextDocument body{u"Hallo [Name]"_s};
};

}  // namespace

class PreviewWindowTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void stepsThroughTheRecipientsAndCleansUpOnSchliessen() {
    Preview p;
    QStringList seen;
    // Each step below appends one string. The list compared after run() pairs with them one to
    // one.
    kalmora::test::answerNextModal<PreviewWindow>([&](PreviewWindow* window) {
      QVERIFY(QTest::qWaitForWindowActive(window));
      seen << Preview::shown(window);
      window->findChild<QAction*>(u"tbNext"_s)->trigger();
      seen << Preview::shown(window);
      // Alt+Right steps to the next recipient, as tbNext does. Alt+End, further down, jumps to the
      // last.
      QTest::keyClick(window->bodyView(), Qt::Key_Right, Qt::AltModifier);
      seen << Preview::shown(window);
      window->findChild<QAction*>(u"tbNext"_s)->trigger();  // at the last: nothing
      seen << Preview::shown(window);
      window->findChild<QAction*>(u"tbFirst"_s)->trigger();
      seen << Preview::shown(window);
      QTest::keyClick(window->bodyView(), Qt::Key_End, Qt::AltModifier);
      seen << Preview::shown(window);
      // Both temporary files exist while the window is open. After tbClose they are gone.
      QVERIFY(QFile::exists(p.folder.path(u"kr815.tmp"_s)));
      QVERIFY(QFile::exists(p.folder.path(u"kr816.tmp"_s)));
      window->findChild<QAction*>(u"tbClose"_s)->trigger();
    });
    PreviewWindow window(p.table, p.engine, p.folder.dir(), true);
    window.run(p.body, u"Für [Name]"_s);
    QCOMPARE(seen, (QStringList{u"Für Anna|Hallo Anna|1 von 3"_s, u"Für Bert|Hallo Bert|2 von 3"_s,
                                u"Für Cora|Hallo Cora|3 von 3"_s, u"Für Cora|Hallo Cora|3 von 3"_s,
                                u"Für Anna|Hallo Anna|1 von 3"_s, u"Für Cora|Hallo Cora|3 von 3"_s}));
    // The table is left on record 3, Cora, the last recipient the window showed.
    QCOMPARE(p.table.recordNumber(), 3);  // the last recipient shown
    QVERIFY(!QFile::exists(p.folder.path(u"kr815.tmp"_s)));
    QVERIFY(!QFile::exists(p.folder.path(u"kr816.tmp"_s)));
    QCOMPARE(window.windowTitle(), u"Vorschau"_s);
    QVERIFY(window.findChild<QAction*>(u"tbPrior"_s)->toolTip().startsWith(u"Vorherige"_s));
  }

  // Escape (like the close box) leaves the temporary files; without hints no tooltips show.
  void escapeLeavesTheFilesAndHintsFollowTheWindow() {
    Preview p;
    // The same fixture runs twice, once with hints and once without.
    for (const bool hints : {true, false}) {
      QStringList tips;
      kalmora::test::answerNextModal<PreviewWindow>([&](PreviewWindow* window) {
        for (QToolButton* button : window->findChildren<QToolButton*>()) {
          // A synthetic tooltip event at a point inside each tool button asks it to show its tip.
          // hideText clears the tip before the next button, so each visible tip is counted once.
          QHelpEvent help(QEvent::ToolTip, QPoint(2, 2), button->mapToGlobal(QPoint(2, 2)));
          QApplication::sendEvent(button, &help);
          if (QToolTip::isVisible()) tips << QToolTip::text();
          QToolTip::hideText();
        }
        QTest::keyClick(window->bodyView(), Qt::Key_Escape);
      });
      PreviewWindow window(p.table, p.engine, p.folder.dir(), hints);
      window.run(p.body, u"Für [Name]"_s);
      QVERIFY(QFile::exists(p.folder.path(u"kr815.tmp"_s)));
      QVERIFY(QFile::exists(p.folder.path(u"kr816.tmp"_s)));
      // With hints exactly five tool buttons show a tip. Without hints none does.
      QCOMPARE(tips.size(), hints ? 5 : 0);
    }
  }
};

QTEST_MAIN(PreviewWindowTest)
#include "PreviewWindowTest.moc"
