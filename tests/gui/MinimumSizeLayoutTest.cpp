// The window at its minimum size, with the desktop font as it is and one and a half times as large:
// every tab and sub-tab of the settings page shows each control at least as high as the control
// needs and no two controls on top of each other, and the side bar fits its captions.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolButton>
#include <QtTest>

#include "MainWindowFixture.h"

using namespace Qt::Literals::StringLiterals;
using kalmora::test::MainWindowFixture;

namespace {

bool isControl(const QWidget* widget) {
  return qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QComboBox*>(widget) ||
         qobject_cast<const QAbstractSpinBox*>(widget) || qobject_cast<const QAbstractButton*>(widget) ||
         qobject_cast<const QTextEdit*>(widget) || qobject_cast<const QPlainTextEdit*>(widget) ||
         qobject_cast<const QAbstractItemView*>(widget);
}

// The visible controls on the page, without the parts of a control (a combo box's line edit,
// a table's header) and of a tab bar (its scroll buttons, which share a border).
QList<QWidget*> visibleControls(QWidget* page) {
  QList<QWidget*> controls;
  for (QWidget* widget : page->findChildren<QWidget*>()) {
    if (!widget->isVisible() || !isControl(widget)) continue;
    bool part = false;
    for (QWidget* up = widget->parentWidget(); up != page; up = up->parentWidget())
      part = part || isControl(up) || qobject_cast<QTabBar*>(up);
    if (!part) controls.append(widget);
  }
  return controls;
}

QString describe(const QWidget* widget) {
  return u"%1 (%2)"_s.arg(widget->objectName(), QString::fromLatin1(widget->metaObject()->className()));
}

// Every fault of the page now shown, each as one line.
QStringList layoutFaults(QWidget* page, const QString& where) {
  QStringList faults;
  const QList<QWidget*> controls = visibleControls(page);
  QList<QRect> rects;
  for (QWidget* control : controls) {
    rects.append(QRect(control->mapTo(page, QPoint(0, 0)), control->size()));
    const QSize needed = control->minimumSizeHint();
    if (control->height() < needed.height() || control->width() < needed.width()) {
      faults.append(u"%1: %2 is %3x%4 pixels, needs %5x%6"_s.arg(where, describe(control))
                        .arg(control->width())
                        .arg(control->height())
                        .arg(needed.width())
                        .arg(needed.height()));
    }
  }
  for (qsizetype i = 0; i < controls.size(); ++i) {
    for (qsizetype j = i + 1; j < controls.size(); ++j) {
      if (rects[i].intersects(rects[j])) {
        faults.append(u"%1: %2 overlaps %3"_s.arg(where, describe(controls[i]), describe(controls[j])));
      }
    }
  }
  return faults;
}

void settle() {
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

// Shows every tab of `tabs` and of the tab widgets on its pages and collects the faults of the
// outermost page, which holds the controls of the inner page shown with it.
void visitTabs(QTabWidget* tabs, QWidget* outerPage, const QString& path, QStringList& faults, int& pages) {
  for (int i = 0; i < tabs->count(); ++i) {
    tabs->setCurrentIndex(i);
    settle();
    QWidget* page = outerPage ? outerPage : tabs->currentWidget();
    const QString where = path + u" > "_s + tabs->tabText(i);
    QList<QTabWidget*> inner;
    for (QTabWidget* candidate : tabs->currentWidget()->findChildren<QTabWidget*>()) {
      QWidget* up = candidate->parentWidget();
      while (!qobject_cast<QTabWidget*>(up)) up = up->parentWidget();
      if (up == tabs) inner.append(candidate);
    }
    if (inner.isEmpty()) {
      faults += layoutFaults(page, where);
      ++pages;
    }
    for (QTabWidget* sub : inner) visitTabs(sub, page, where, faults, pages);
  }
}

}  // namespace

class MinimumSizeLayoutTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void init() { defaultFont_ = QApplication::font(); }
  void cleanup() { QApplication::setFont(defaultFont_); }

  void fonts_data() {
    QTest::addColumn<double>("factor");
    QTest::newRow("desktop font") << 1.0;
    QTest::newRow("font one and a half times as large") << 1.5;
  }

  void settingsPagesKeepTheirControlsApart_data() { fonts_data(); }
  void settingsPagesKeepTheirControlsApart() {
    QFETCH(double, factor);
    MainWindowFixture fixture;
    kalmora::MainWindow& window = start(fixture, factor);
    QCOMPARE(window.size(), QSize(785, 585));
    window.sideBarButtonClick(u"Setup"_s);
    settle();

    QStringList faults;
    int pages = 0;
    visitTabs(window.findChild<QTabWidget*>(u"pcSetup"_s), nullptr, u"Setup"_s, faults, pages);
    QCOMPARE(pages, 8);  // "Allgemein", the six sub-pages of "Versand", "Programm"
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
  }

  // The message and the recipients view.
  void viewsKeepTheirControlsApart_data() { fonts_data(); }
  void viewsKeepTheirControlsApart() {
    QFETCH(double, factor);
    MainWindowFixture fixture;
    kalmora::MainWindow& window = start(fixture, factor);
    QCOMPARE(window.size(), QSize(785, 585));
    auto* pages = window.findChild<QStackedWidget*>(u"PageControl1"_s);
    QStringList faults;
    for (const QString& view : {u"Nachricht"_s, u"Empfänger"_s}) {
      window.sideBarButtonClick(view);
      settle();
      faults += layoutFaults(pages->currentWidget(), view);
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
  }

  // At least 79 pixels wide, and wider only as far as the widest caption needs.
  void sideBarFitsItsCaptions_data() { fonts_data(); }
  void sideBarFitsItsCaptions() {
    QFETCH(double, factor);
    MainWindowFixture fixture;
    kalmora::MainWindow& window = start(fixture, factor);
    QCOMPARE(window.size(), QSize(785, 585));
    auto* sideBar = window.findChild<QWidget*>(u"grpAnsicht"_s);
    QVERIFY(sideBar->width() >= 79);
    bool tight = false;
    for (QToolButton* button : sideBar->findChildren<QToolButton*>()) {
      QVERIFY2(button->width() >= button->sizeHint().width(), qPrintable(button->text()));
      QVERIFY2(button->height() >= button->sizeHint().height(), qPrintable(button->text()));
      tight = tight || button->width() == button->sizeHint().width();
    }
    QVERIFY2(sideBar->width() == 79 || tight, qPrintable(u"side bar %1 pixels wide"_s.arg(sideBar->width())));
  }

 private:
  static kalmora::MainWindow& start(MainWindowFixture& fixture, double factor) {
    QFont font = QApplication::font();
    font.setPointSizeF(font.pointSizeF() * factor);
    QApplication::setFont(font);
    kalmora::MainWindow& window = fixture.start();
    window.resize(window.minimumSize());
    settle();
    return window;
  }

  QFont defaultFont_;
};

QTEST_MAIN(MinimumSizeLayoutTest)
#include "MinimumSizeLayoutTest.moc"
