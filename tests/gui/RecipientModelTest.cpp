// The grid's model over a group of some thousand recipients reads only the rows the grid shows,
// keeps no more than its small cache, and follows the table's view through sorting, filtering,
// deleting and the end of the view.
#include <QHeaderView>
#include <QtTest>

#include "Groups.h"
#include "core/recipients/GroupSchema.h"
#include "core/recipients/OpenGroup.h"
#include "core/recipients/RecipientHooks.h"
#include "core/tablestore/Table.h"
#include "ui/recipients/RecipientGrid.h"
#include "ui/recipients/RecipientModel.h"

using namespace Qt::Literals::StringLiterals;
using kalmora::RecipientGrid;
using kalmora::RecipientModel;

namespace {

constexpr int kRecords = 5000;

QString makeLargeGroup(const kalmora::test::TempFolder& folder) {
  QList<QVariantMap> records;
  for (int i = 1; i <= kRecords; ++i) {
    records.append({{u"Name"_s, u"Empfänger %1"_s.arg(kRecords + 1 - i)},
                    {u"EMail Adresse"_s, u"nutzer%1@example.com"_s.arg(i)},
                    {u"Selektiert"_s, i % 2 == 0}});
  }
  return kalmora::test::makeGroup(folder.dir(), u"Gross"_s, {}, records);
}

// The grid on the screen over a group opened as the window opens it.
struct LargeGroup {
  LargeGroup() : hooks(table, prompter) {
    hooks.attach();
    kalmora::recipients::openGroupTable(table, hooks, makeLargeGroup(folder));
    model = new RecipientModel(table, &grid);
    grid.setRecipientModel(model);
    grid.resize(600, 400);
    grid.show();
    if (!QTest::qWaitForWindowExposed(&grid)) qWarning("grid not exposed");
    QCoreApplication::processEvents();
  }
  // At most the rows on the screen, with a margin for the rows Qt asks about around them.
  int visibleRows() const { return grid.viewport()->height() / RecipientGrid::kRowHeight + 2; }

  kalmora::test::TempFolder folder;
  kalmora::test::RecordingPrompter prompter;
  kalmora::tablestore::Table table;
  kalmora::recipients::RecipientHooks hooks;
  RecipientGrid grid;
  RecipientModel* model = nullptr;
};

}  // namespace

class RecipientModelTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void readsOnlyTheRowsItShows() {
    LargeGroup g;
    QCOMPARE(g.model->rowCount(), kRecords);
    QVERIFY2(g.model->rowReads() <= g.visibleRows(), qPrintable(QString::number(g.model->rowReads())));

    // Scrolling to the end reads the last screen, not the rows between.
    g.grid.scrollToBottom();
    QCoreApplication::processEvents();
    QVERIFY2(g.model->rowReads() <= 2 * g.visibleRows(), qPrintable(QString::number(g.model->rowReads())));
    QCOMPARE(g.model->index(kRecords - 1, 2).data().toString(), u"Empfänger 1"_s);

    // Page by page through a stretch of the group: the cache stays at its size.
    g.grid.setFocus();
    g.grid.setCurrentIndex(g.model->index(0, 2));
    for (int page = 0; page < 40; ++page) QTest::keyClick(&g.grid, Qt::Key_PageDown);
    QVERIFY(g.model->cachedRows() <= RecipientModel::kCacheRows);
    QVERIFY(g.table.recordNumber() > 40);
    QCOMPARE(g.model->currentRow(), g.table.recordNumber() - 1);
  }

  // The grid's current row and the table's cursor are one: keys move the table, the table moves
  // the grid.
  void gridAndCursorMoveTogether() {
    LargeGroup g;
    g.grid.setFocus();
    g.grid.setCurrentIndex(g.model->index(0, 2));
    QTest::keyClick(&g.grid, Qt::Key_Down);
    QTest::keyClick(&g.grid, Qt::Key_Down);
    QCOMPARE(g.table.recordNumber(), 3);
    QTest::keyClick(&g.grid, Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(g.table.recordNumber(), kRecords);
    g.table.first();
    QCOMPARE(g.grid.currentIndex().row(), 0);
    g.table.setRecordNumber(1234);
    QCOMPARE(g.grid.currentIndex().row(), 1233);
  }

  // Sorting and filtering give a new view: the rows read anew, the cache dropped.
  void followsSortingAndFiltering() {
    LargeGroup g;
    QCOMPARE(g.model->index(0, 2).data().toString(), u"Empfänger %1"_s.arg(kRecords));
    const int reads = g.model->rowReads();
    g.table.setIndexFieldNames(u"Name"_s);
    QCoreApplication::processEvents();
    QVERIFY(g.model->cachedRows() <= g.visibleRows());
    QVERIFY(g.model->rowReads() > reads);
    QCOMPARE(g.model->index(0, 2).data().toString(), u"Empfänger 1"_s);

    g.table.setFilter(u"Selektiert = 'true'"_s);
    g.table.setFiltered(true);
    QCOMPARE(g.model->rowCount(), kRecords / 2);
    for (int row : {0, 1, kRecords / 2 - 1})
      QCOMPARE(g.model->index(row, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
  }

  void columnsShowTheFieldsAndTheirKinds() {
    LargeGroup g;
    const QModelIndex selected = g.model->index(0, 0);
    const QModelIndex lfdNr = g.model->index(0, 1);
    const QModelIndex name = g.model->index(0, 2);
    QVERIFY(g.model->flags(selected) & Qt::ItemIsUserCheckable);
    QVERIFY(!(g.model->flags(selected) & Qt::ItemIsEditable));
    QVERIFY(!selected.data(Qt::DisplayRole).isValid());
    QVERIFY(!(g.model->flags(lfdNr) & Qt::ItemIsEditable));
    QCOMPARE(lfdNr.data().toString(), u"1"_s);
    QVERIFY(g.model->flags(name) & Qt::ItemIsEditable);
    QVERIFY(!name.data(Qt::CheckStateRole).isValid());
    QCOMPARE(g.model->columnOf(u"EMail Adresse"_s), 3);
    QCOMPARE(g.model->columnOf(u"email adresse"_s), -1);  // the grid's own comparison is exact
  }
};

QTEST_MAIN(RecipientModelTest)
#include "RecipientModelTest.moc"
