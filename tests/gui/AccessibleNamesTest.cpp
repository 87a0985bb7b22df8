// A screen reader can tell every control apart: each control that takes the focus in a window or
// dialog has a name of its own, taken from its label; the dispatch choice is a pair of radio
// buttons; the help pop-up can be read.
#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabBar>
#include <QtTest>

#include "MainWindowFixture.h"
#include "WindowTour.h"
#include "ui/platform/GermanLanguage.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// What a screen reader announces as the control's name. A combo box on this desktop reports its
// current item as its name, so its name must be set on the widget.
QString accessibleName(QWidget* widget) {
  if (qobject_cast<QComboBox*>(widget)) return widget->accessibleName();
  QAccessibleInterface* node = QAccessible::queryAccessibleInterface(widget);
  return node ? node->text(QAccessible::Name) : QString();
}

// The controls a keyboard user can reach: they take the focus by Tab and are not the inner part
// of another control (a combo box's or spin box's edit field, a scroll bar).
QList<QWidget*> focusableControls(QWidget* window) {
  QList<QWidget*> controls;
  for (QWidget* w : window->findChildren<QWidget*>()) {
    if (!(w->focusPolicy() & Qt::TabFocus) || w->focusProxy() || w->window() != window) continue;
    if (qobject_cast<QScrollBar*>(w) || qobject_cast<QTabBar*>(w->parentWidget())) continue;  // Qt's own parts
    // Qt's own hidden helpers (the tool bar's overflow button while everything fits).
    if (w->objectName().startsWith(u"qt_"_s) && !w->isVisibleTo(window)) continue;
    if (qobject_cast<QLineEdit*>(w) && qobject_cast<QComboBox*>(w->parentWidget())) continue;
    if (w->parentWidget() && w->parentWidget()->inherits("QAbstractSpinBox")) continue;
    controls << w;
  }
  return controls;
}

}  // namespace

class AccessibleNamesTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void initTestCase() { kalmora::useGermanLanguage(); }

  void everyControlHasANameOfItsOwn() {
    kalmora::test::MainWindowFixture fixture;
    QStringList faults;
    kalmora::test::tourWindows(fixture, [&](QWidget* window, const QString& name) {
      QMultiHash<QString, QString> owners;  // accessible name -> object names
      for (QWidget* control : focusableControls(window)) {
        const QString label =
            u"%1 (%2)"_s.arg(control->objectName(), QString::fromLatin1(control->metaObject()->className()));
        const QString spoken = accessibleName(control).trimmed();
        if (spoken.isEmpty()) {
          faults << name + u": kein Name für "_s + label;
        } else {
          owners.insert(spoken, label);
        }
      }
      for (const QString& spoken : owners.uniqueKeys()) {
        if (owners.count(spoken) > 1) {
          faults << name + u": \""_s + spoken + u"\" für "_s + QStringList(owners.values(spoken)).join(u", "_s);
        }
      }
    });
    for (const QString& fault : std::as_const(faults)) qWarning("%s", qPrintable(fault));
    QVERIFY2(faults.isEmpty(), "controls without a name of their own");
  }

  // The dispatch choice is one of two: radio buttons, each announced with its caption.
  void dispatchChoiceIsAPairOfRadioButtons() {
    kalmora::test::MainWindowFixture fixture;
    kalmora::MainWindow& window = fixture.start();
    for (const QString& name : {u"rbMapi"_s, u"rbSmtp"_s}) {
      auto* button = window.findChild<QWidget*>(name);
      QAccessibleInterface* node = QAccessible::queryAccessibleInterface(button);
      QVERIFY(node);
      QCOMPARE(node->role(), QAccessible::RadioButton);
      QVERIFY(node->text(QAccessible::Name).startsWith(u"Versand über"_s));
    }
  }

  // Help mode's pop-up is read: its text has the focus and carries the topic's title.
  void helpPopupCanBeRead() {
    kalmora::test::MainWindowFixture fixture;
    kalmora::MainWindow& window = fixture.start();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    kalmora::showHelpPopup(100, &window, window.mapToGlobal(QPoint(40, 40)));
    auto* popup = window.findChild<kalmora::HelpPopup*>();
    QVERIFY(popup);
    auto* text = popup->findChild<QWidget*>(u"helpPopupText"_s);
    QTRY_COMPARE(QApplication::focusWidget(), text);
    QCOMPARE(accessibleName(text), u"Hilfe: "_s + kalmora::helpTopicTitle(100));
    popup->close();
  }
};

QTEST_MAIN(AccessibleNamesTest)
#include "AccessibleNamesTest.moc"
