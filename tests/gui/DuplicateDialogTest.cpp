// The duplicate finder: the list of doubled addresses, the group's cursor following its current
// row, "Löschen" deleting one record and searching again, "Bearbeiten" opening the form view,
// and the messages of an empty result and of a missing row.
#include <QDir>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QtTest>

#include "ModalAnswer.h"
#include "OpenedGroup.h"
#include "ui/duplicates/DuplicateDialog.h"
#include "ui/formview/RecordForm.h"

using namespace Qt::Literals::StringLiterals;
using kalmora::DuplicateDialog;
using kalmora::test::OpenedGroup;
using kalmora::test::recipient;

namespace {

// The list's rows as "LfdNr address".
QStringList rows(QTableView* list) {
  QStringList shown;
  const QAbstractItemModel* model = list->model();
  for (int row = 0; row < model->rowCount(); ++row) {
    shown << model->index(row, 1).data().toString() + u' ' + model->index(row, 3).data().toString();
  }
  return shown;
}

QStringList scratchFiles(const QString& dir) { return QDir(dir).entryList({u"KR$*"_s}, QDir::Files); }

QPushButton* button(QWidget& parent, const QString& name) {
  auto* widget = parent.findChild<QPushButton*>(name);
  if (!widget) qFatal("no button %s", qPrintable(name));
  return widget;
}

QList<QVariantMap> doubles() {
  return {recipient(u"Anna"_s, u"x@example.de"_s), recipient(u"Bert"_s, u"y@example.de"_s),
          recipient(u"Cora"_s, u"x@example.de"_s), recipient(u"Dora"_s, u"z@example.de"_s),
          recipient(u"Emil"_s, u"y@example.de"_s), recipient(u"Fritz"_s, u"x@example.de"_s)};
}

}  // namespace

class DuplicateDialogTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void listsTheDoublesAndTheGroupFollowsTheList() {
    OpenedGroup group({}, doubles());
    kalmora::test::TempFolder temp;
    DuplicateDialog dialog(group.table, group.hooks.emailField(), temp.dir(), group.prompter);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QVERIFY(!button(dialog, u"btnDelete"_s)->isEnabled());
    QTest::mouseClick(button(dialog, u"btnRun"_s), Qt::LeftButton);

    QCOMPARE(rows(dialog.list()), (QStringList{u"1 x@example.de"_s, u"3 x@example.de"_s, u"6 x@example.de"_s,
                                               u"2 y@example.de"_s, u"5 y@example.de"_s}));
    QCOMPARE(group.prompter.shown, QStringList());
    QVERIFY(button(dialog, u"btnDelete"_s)->isEnabled());
    QVERIFY(button(dialog, u"btnBearbeiten"_s)->isEnabled());
    QCOMPARE(scratchFiles(temp.dir()), QStringList());
    QCOMPARE(dialog.list()->columnWidth(1), 65);
    QCOMPARE(dialog.list()->columnWidth(2), 150);

    // Row by row, by the keyboard, the group's cursor goes to the same recipient.
    dialog.list()->setFocus();
    for (const qint64 lfdNr : {3, 6, 2}) {
      QTest::keyClick(dialog.list(), Qt::Key_Down);
      QCOMPARE(group.table.field(u"LfdNr"_s).asInteger(), lfdNr);
    }
    QCOMPARE(group.reported, QStringList());
  }

  // "Löschen" asks; No keeps the record, Yes deletes only the record of the current row and
  // searches again, so the other record of that pair is no longer listed.
  void deletesOneOfTwoDoubles() {
    OpenedGroup group({}, doubles());
    kalmora::test::TempFolder temp;
    DuplicateDialog dialog(group.table, group.hooks.emailField(), temp.dir(), group.prompter);
    dialog.search();
    dialog.list()->selectRow(4);  // LfdNr 5, y@example.de
    QCOMPARE(group.table.field(u"LfdNr"_s).asInteger(), 5);

    group.prompter.answers = {kalmora::Answer::No};
    QTest::mouseClick(button(dialog, u"btnDelete"_s), Qt::LeftButton);
    QCOMPARE(group.table.recordCount(), 6);
    QCOMPARE(rows(dialog.list()).size(), 5);

    group.prompter.answers = {kalmora::Answer::Yes};
    QTest::mouseClick(button(dialog, u"btnDelete"_s), Qt::LeftButton);
    QCOMPARE(group.prompter.shown, (QStringList{u"confirm: Soll der Datensatz gelöscht werden?"_s,
                                                u"confirm: Soll der Datensatz gelöscht werden?"_s}));
    QCOMPARE(group.table.recordCount(), 5);
    QCOMPARE(group.stored(5, u"Name"_s), QString());
    QCOMPARE(group.stored(2, u"Name"_s), u"Bert"_s);
    QCOMPARE(rows(dialog.list()), (QStringList{u"1 x@example.de"_s, u"3 x@example.de"_s, u"6 x@example.de"_s}));
    QCOMPARE(scratchFiles(temp.dir()), QStringList());
    QCOMPARE(group.reported, QStringList());
  }

  // "Bearbeiten" opens the form view on the group's record of the current row.
  void editOpensTheFormOnTheRecord() {
    OpenedGroup group({}, doubles());
    kalmora::test::TempFolder temp;
    DuplicateDialog dialog(group.table, group.hooks.emailField(), temp.dir(), group.prompter);
    dialog.search();
    dialog.list()->selectRow(2);  // LfdNr 6
    QString shownName;
    kalmora::test::answerNextModal<kalmora::RecordForm>([&](kalmora::RecordForm* form) {
      shownName = form->findChild<QLineEdit*>(u"Edit2"_s)->text();
      form->accept();
    });
    QTest::mouseClick(button(dialog, u"btnBearbeiten"_s), Qt::LeftButton);
    QCOMPARE(shownName, u"Fritz"_s);
    QCOMPARE(group.table.field(u"LfdNr"_s).asInteger(), 6);

    // By the keyboard: Enter on a row of the list.
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    dialog.list()->setFocus();
    QTest::keyClick(dialog.list(), Qt::Key_Up);
    kalmora::test::answerNextModal<kalmora::RecordForm>([&](kalmora::RecordForm* form) {
      shownName = form->findChild<QLineEdit*>(u"Edit2"_s)->text();
      form->accept();
    });
    QTest::keyClick(dialog.list(), Qt::Key_Return);
    QCOMPARE(shownName, u"Cora"_s);
    QCOMPARE(rows(dialog.list()).size(), 5);
    QCOMPARE(group.table.field(u"LfdNr"_s).asInteger(), 3);
    QCOMPARE(group.reported, QStringList());
  }

  // A record deleted elsewhere since the search is neither edited nor deleted.
  void aRowWhoseRecordIsGoneIsLeftAlone() {
    OpenedGroup group({}, doubles());
    kalmora::test::TempFolder temp;
    DuplicateDialog dialog(group.table, group.hooks.emailField(), temp.dir(), group.prompter);
    dialog.search();
    dialog.list()->selectRow(1);  // LfdNr 3
    group.table.remove();
    group.prompter.answers = {kalmora::Answer::Yes};
    dialog.editCurrent();
    dialog.deleteCurrent();
    QCOMPARE(group.prompter.shown, (QStringList{u"error: Datensatz wurde bereits gelöscht!"_s,
                                                u"error: Datensatz wurde bereits gelöscht!"_s}));
    QCOMPARE(group.table.recordCount(), 5);
  }

  // Closing during a search stops it: no message, no list, no scratch file left, the window gone.
  void closingDuringASearchStopsIt() {
    QList<QVariantMap> records;
    for (int i = 0; i < 5000; ++i) records.append(recipient(u"R%1"_s.arg(i), u"r%1@example.de"_s.arg(i % 2500)));
    OpenedGroup group({}, records);
    kalmora::test::TempFolder temp;
    DuplicateDialog dialog(group.table, group.hooks.emailField(), temp.dir(), group.prompter);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QTimer::singleShot(0, &dialog, [&] { dialog.reject(); });
    QTest::mouseClick(button(dialog, u"btnRun"_s), Qt::LeftButton);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(group.prompter.shown, QStringList());
    QVERIFY(!dialog.result().active());
    // The statement stopped at its first step, before it had done a tenth of its work.
    QVERIFY(dialog.findChild<QProgressBar*>(u"pbSuche"_s)->value() < 10);
    QCOMPARE(scratchFiles(temp.dir()), QStringList());
    QCOMPARE(group.reported, QStringList());
  }

  void uniqueAddressesGiveTheMessageAndAnEmptyList() {
    OpenedGroup group({}, {recipient(u"Anna"_s, u"a@example.de"_s), recipient(u"Bert"_s, u"b@example.de"_s)});
    kalmora::test::TempFolder temp;
    DuplicateDialog dialog(group.table, group.hooks.emailField(), temp.dir(), group.prompter);
    dialog.search();
    QCOMPARE(group.prompter.shown, QStringList{u"information: Es wurden keine doppelten Adressen gefunden!"_s});
    QCOMPARE(dialog.list()->model()->rowCount(), 0);
    QVERIFY(!button(dialog, u"btnDelete"_s)->isEnabled());
    QVERIFY(!button(dialog, u"btnBearbeiten"_s)->isEnabled());
    QCOMPARE(scratchFiles(temp.dir()), QStringList());
  }
};

QTEST_MAIN(DuplicateDialogTest)
#include "DuplicateDialogTest.moc"
