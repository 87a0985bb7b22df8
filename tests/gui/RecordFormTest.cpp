// The form view: two columns of label and edit per field, the window's height from the number of
// rows, a scrolling area when the fields do not fit; typed values stored on closing, a refused
// address keeping the form open.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QtTest>

#include "OpenedGroup.h"
#include "ui/formview/RecordForm.h"
#include "ui/formview/RecordNavigator.h"

using namespace Qt::Literals::StringLiterals;
using kalmora::RecordForm;
using kalmora::test::OpenedGroup;
using kalmora::test::recipient;

namespace {

QStringList userFields(int count) {
  QStringList fields;
  for (int i = 1; i <= count; ++i) fields << u"Feld %1"_s.arg(i);
  return fields;
}

template <typename T>
T* child(QWidget& parent, const QString& name) {
  T* widget = parent.findChild<T*>(name);
  if (!widget) qFatal("no control %s", qPrintable(name));
  return widget;
}

}  // namespace

class RecordFormTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void layout_data() {
    QTest::addColumn<int>("fieldCount");
    QTest::addColumn<int>("requested");
    QTest::addColumn<int>("shown");
    QTest::addColumn<bool>("scrolls");
    QTest::newRow("7 Felder") << 7 << 280 << 280 << false;
    QTest::newRow("20 Felder") << 20 << 640 << 480 << true;
  }

  void layout() {
    QFETCH(int, fieldCount);
    QFETCH(int, requested);
    QFETCH(int, shown);
    QFETCH(bool, scrolls);
    OpenedGroup group(userFields(fieldCount - 4), {recipient(u"Anna"_s, u"anna@example.de"_s)});
    RecordForm form(group.table, group.prompter);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    QCOMPARE(RecordForm::requestedHeight(fieldCount), requested);
    QCOMPARE(form.height(), shown);
    QVERIFY(form.width() >= 480 && form.width() <= 600);
    const QList<kalmora::tablestore::FieldInfo> fields = group.table.fields();
    QCOMPARE(int(fields.size()), fieldCount);
    for (int i = 0; i < fieldCount; ++i) {
      const QPoint at(i % 2 == 0 ? 20 : 250, 5 + 50 * (i / 2));
      auto* label = child<QLabel>(form, u"Label%1"_s.arg(i));
      auto* edit = child<QWidget>(form, u"Edit%1"_s.arg(i));
      QCOMPARE(label->text(), fields[i].name);
      QCOMPARE(label->pos(), at);
      QCOMPARE(edit->pos(), at + QPoint(0, 17));
      QCOMPARE(edit->width(), 200);
      QCOMPARE(label->buddy(), edit);
    }
    QCOMPARE(form.scrollArea()->verticalScrollBar()->isVisible(), scrolls);
    QVERIFY(!form.scrollArea()->horizontalScrollBar()->isVisible());
    QCOMPARE(child<QLineEdit>(form, u"Edit2"_s)->text(), u"Anna"_s);
  }

  // Closing stores what was typed; an address the before-post check refuses keeps the form
  // open with the record in editing, and a valid one then closes it.
  void closingStoresAndARefusalKeepsTheFormOpen() {
    OpenedGroup group({}, {recipient(u"Anna"_s, u"anna@example.de"_s), recipient(u"Bert"_s, u"bert@example.de"_s)});
    RecordForm form(group.table, group.prompter);
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    form.navigator()->trigger(kalmora::RecordNavigator::Button::Next);
    auto* address = child<QLineEdit>(form, u"Edit3"_s);
    QCOMPARE(address->text(), u"bert@example.de"_s);

    address->selectAll();
    QTest::keyClicks(address, u"bert.example.de"_s);
    QCOMPARE(group.table.state(), kalmora::tablestore::TableState::Edit);
    QTest::keyClick(address, Qt::Key_Escape);
    QCOMPARE(group.prompter.shown, QStringList{u"error: Ungültige E-Mail-Adresse! Fehlendes @ Zeichen!"_s});
    QVERIFY(form.isVisible());
    QCOMPARE(group.table.state(), kalmora::tablestore::TableState::Edit);
    QCOMPARE(group.stored(2, u"EMail Adresse"_s), u"bert@example.de"_s);

    address->selectAll();
    QTest::keyClicks(address, u"bert@example.org"_s);
    QTest::mouseClick(child<QWidget>(form, u"btnSchliessen"_s), Qt::LeftButton);
    QVERIFY(!form.isVisible());
    QCOMPARE(group.table.state(), kalmora::tablestore::TableState::Browse);
    QCOMPARE(group.stored(2, u"EMail Adresse"_s), u"bert@example.org"_s);
    QCOMPARE(group.stored(1, u"EMail Adresse"_s), u"anna@example.de"_s);
    QCOMPARE(group.reported, QStringList());
  }

  // Typing into an empty group makes a new record: the mark the new-record hook sets shows at
  // once, and closing stores the record.
  void typingIntoAnEmptyGroupAddsARecord() {
    OpenedGroup group({}, {});
    RecordForm form(group.table, group.prompter);
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    auto* name = child<QLineEdit>(form, u"Edit2"_s);
    QTest::keyClicks(name, u"Anna"_s);
    QCOMPARE(group.table.state(), kalmora::tablestore::TableState::Insert);
    QVERIFY(child<QCheckBox>(form, u"Edit0"_s)->isChecked());
    QCOMPARE(name->text(), u"Anna"_s);
    QTest::keyClicks(child<QLineEdit>(form, u"Edit3"_s), u"anna@example.de"_s);
    QTest::keyClick(name, Qt::Key_Return);
    QVERIFY(!form.isVisible());
    QCOMPARE(group.table.recordCount(), 1);
    QCOMPARE(group.stored(1, u"Name"_s), u"Anna"_s);
    QCOMPARE(group.stored(1, u"Selektiert"_s), u"Wahr"_s);
    QCOMPARE(group.reported, QStringList());
  }

  // The navigator moves the group's cursor and the edits follow it, also when the cursor is
  // moved from outside the form.
  void editsFollowTheCursor() {
    OpenedGroup group({}, {recipient(u"Anna"_s, u"anna@example.de"_s), recipient(u"Bert"_s, u"bert@example.de"_s),
                           recipient(u"Cora"_s, u"cora@example.de"_s)});
    RecordForm form(group.table, group.prompter);
    auto* name = child<QLineEdit>(form, u"Edit2"_s);
    form.navigator()->trigger(kalmora::RecordNavigator::Button::Last);
    QCOMPARE(name->text(), u"Cora"_s);
    QCOMPARE(group.table.recordNumber(), 3);
    form.navigator()->trigger(kalmora::RecordNavigator::Button::Prior);
    QCOMPARE(name->text(), u"Bert"_s);
    group.table.first();
    QCOMPARE(name->text(), u"Anna"_s);
    QCOMPARE(child<QLineEdit>(form, u"Edit1"_s)->isReadOnly(), true);
  }
};

QTEST_MAIN(RecordFormTest)
#include "RecordFormTest.moc"
