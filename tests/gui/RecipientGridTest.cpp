// Working in the recipient grid: editing through the record hooks, check boxes by Space,
// deleting after a question, inserting by the navigator, and a sibling table that takes nothing.
#include <QLabel>
#include <QLineEdit>
#include <QtTest>

#include "RecipientViewFixture.h"
#include "ui/mainwindow/RecipientPage.h"
#include "ui/recipients/RecipientGrid.h"
#include "ui/recipients/RecipientModel.h"

using namespace Qt::Literals::StringLiterals;
using kalmora::MainWindow;
using kalmora::RecipientGrid;
using kalmora::RecipientModel;
using kalmora::test::MainWindowFixture;
using namespace kalmora::test;

class RecipientGridTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // Typing into a cell posts through the record hooks: a refused address is said and not stored,
  // and the record stays in editing with the input until it is cancelled.
  void editingInTheGridPostsThroughTheHooks_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("stored");
    QTest::newRow("gültig") << u"anna.berg@example.org"_s << true;
    QTest::newRow("ohne @") << u"anna.example.org"_s << false;
  }

  void editingInTheGridPostsThroughTheHooks() {
    QFETCH(QString, typed);
    QFETCH(bool, stored);
    MainWindowFixture f;
    const QString path = kunden(f);
    MainWindow& window = openThroughDialog(f, path);
    f.prompter.shown.clear();
    RecipientGrid* grid = window.recipientPage()->grid();
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(0, 3));
    QTest::keyClick(grid, Qt::Key_F2);
    auto* editor = grid->findChild<QLineEdit*>();
    QVERIFY(editor);
    QCOMPARE(editor->accessibleName(), u"EMail Adresse"_s);
    editor->selectAll();
    QTest::keyClicks(editor, typed);
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();  // the delegate commits the editor's text queued

    kalmora::tablestore::Table& table = window.group();
    if (stored) {
      QVERIFY(errors(f.prompter).isEmpty());
      QCOMPARE(table.state(), kalmora::tablestore::TableState::Browse);
      QCOMPARE(storedValue(path, 0, u"EMail Adresse"_s).toString(), typed);
    } else {
      QCOMPARE(errors(f.prompter).size(), 1);
      QVERIFY(errors(f.prompter).front().startsWith(u"error: Ungültige E-Mail-Adresse! "_s));
      QCOMPARE(table.state(), kalmora::tablestore::TableState::Edit);
      QCOMPARE(grid->model()->index(0, 3).data().toString(), typed);
      QCOMPARE(storedValue(path, 0, u"EMail Adresse"_s).toString(), u"anna@example.de"_s);
      // Leaving the row posts again and is refused again: the grid stays on the record.
      f.prompter.shown.clear();
      QTest::keyClick(grid, Qt::Key_Down);
      QCOMPARE(errors(f.prompter).size(), 1);
      QCOMPARE(grid->currentIndex().row(), 0);
      // Escape in the grid cancels the edit.
      QTest::keyClick(grid, Qt::Key_Escape);
      QCOMPARE(table.state(), kalmora::tablestore::TableState::Browse);
      QCOMPARE(grid->model()->index(0, 3).data().toString(), u"anna@example.de"_s);
    }
  }

  // Space toggles `Selektiert`; on a record whose address the hooks refuse the change is refused.
  void spaceTogglesTheCheckBox_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("toggled");
    QTest::newRow("gültige Adresse") << 1 << true;
    QTest::newRow("ungültige Adresse") << 2 << false;
  }

  void spaceTogglesTheCheckBox() {
    QFETCH(int, row);
    QFETCH(bool, toggled);
    MainWindowFixture f;
    const QString path = kunden(f);
    MainWindow& window = openThroughDialog(f, path);
    f.prompter.shown.clear();
    RecipientGrid* grid = window.recipientPage()->grid();
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(row, 0));
    QTest::keyClick(grid, Qt::Key_Space);
    QCOMPARE(storedValue(path, row, u"Selektiert"_s).toBool(), toggled);
    QCOMPARE(errors(f.prompter).isEmpty(), toggled);
    if (toggled) {
      QCOMPARE(grid->model()->index(row, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
      QTest::keyClick(grid, Qt::Key_Space);
      QCOMPARE(storedValue(path, row, u"Selektiert"_s).toBool(), false);
    }
  }

  void deleteKeyAsksBeforeDeleting_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("left");
    QTest::newRow("Ja") << int(kalmora::Answer::Yes) << 2;
    QTest::newRow("Nein") << int(kalmora::Answer::No) << 3;
    QTest::newRow("geschlossen") << int(kalmora::Answer::Closed) << 3;
  }

  void deleteKeyAsksBeforeDeleting() {
    QFETCH(int, answer);
    QFETCH(int, left);
    MainWindowFixture f;
    MainWindow& window = openThroughDialog(f, kunden(f));
    f.prompter.shown.clear();
    f.prompter.answers = {kalmora::Answer(answer)};
    RecipientGrid* grid = window.recipientPage()->grid();
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(1, 2));
    QTest::keyClick(grid, Qt::Key_Delete);
    QCOMPARE(f.prompter.shown, QStringList{u"confirm: Soll der Empfänger gelöscht werden?"_s});
    QCOMPARE(grid->model()->rowCount(), left);
    QCOMPARE(window.group().recordCount(), left);
    QCOMPARE(window.recipientPage()->position()->text(), u"2:%1"_s.arg(left));
    if (left == 2) QCOMPARE(grid->model()->index(1, 2).data().toString(), u"Carla Falsch"_s);
  }

  // A table of the sibling program takes no new records: insert by navigator and key do nothing.
  void siblingTableRefusesInsertsSilently() {
    MainWindowFixture f;
    using kalmora::tablestore::FieldType;
    const QString path = makeTable(f.folders.groupDir + u"Adressen.dat"_s,
                                   {{u"Selektiert"_s, FieldType::Boolean, 0},
                                    {u"LfdNr"_s, FieldType::AutoInc, 0},
                                    {u"Name"_s, FieldType::String, 50},
                                    {u"EMail Adresse"_s, FieldType::String, 60}},
                                   {}, {u"Anna"_s}, u"Vendra Adressen"_s);
    MainWindow& window = openThroughDialog(f, path);
    QVERIFY(window.groupOpen());
    kalmora::RecipientPage* page = window.recipientPage();
    page->navigatorAction(u"nbInsert"_s)->trigger();
    page->grid()->setFocus();
    QTest::keyClick(page->grid(), Qt::Key_Insert);
    QCOMPARE(page->model()->rowCount(), 1);
    QCOMPARE(window.group().state(), kalmora::tablestore::TableState::Browse);
    QVERIFY(f.prompter.shown.isEmpty());
  }

  // The navigator's insert shows the new record as a row, selected; an empty address is refused
  // with "Adresse zu kurz", and cancelling takes the row away again.
  void navigatorInsertsARecordThroughTheHooks() {
    MainWindowFixture f;
    const QString path = kunden(f);
    MainWindow& window = openThroughDialog(f, path);
    f.prompter.shown.clear();
    kalmora::RecipientPage* page = window.recipientPage();
    RecipientModel* model = page->model();
    page->navigatorAction(u"nbLast"_s)->trigger();
    QCOMPARE(page->position()->text(), u"3:3"_s);
    page->navigatorAction(u"nbInsert"_s)->trigger();
    QCOMPARE(model->rowCount(), 4);
    QCOMPARE(model->currentRow(), 2);
    QCOMPARE(model->index(2, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    QVERIFY(model->setData(model->index(2, 2), u"Dora Neu"_s, Qt::EditRole) == false);
    QCOMPARE(errors(f.prompter), QStringList{u"error: Ungültige E-Mail-Adresse! Adresse zu kurz"_s});
    QCOMPARE(model->index(2, 2).data().toString(), u"Dora Neu"_s);
    page->navigatorAction(u"nbCancel"_s)->trigger();
    QCOMPARE(model->rowCount(), 3);
    QCOMPARE(model->index(2, 2).data().toString(), u"Carla Falsch"_s);

    page->navigatorAction(u"nbInsert"_s)->trigger();
    QVERIFY(!model->setData(model->index(2, 2), u"Dora Neu"_s, Qt::EditRole));
    QVERIFY(model->setData(model->index(2, 3), u"dora@example.de"_s, Qt::EditRole));
    QCOMPARE(model->rowCount(), 4);
    QCOMPARE(window.group().recordCount(), 4);
    QCOMPARE(model->index(2, 2).data().toString(), u"Dora Neu"_s);
    QCOMPARE(model->index(3, 2).data().toString(), u"Carla Falsch"_s);
    QCOMPARE(page->position()->text(), u"3:4"_s);
  }
};

QTEST_MAIN(RecipientGridTest)
#include "RecipientGridTest.moc"
