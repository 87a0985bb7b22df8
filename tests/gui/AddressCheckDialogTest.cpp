// The address check: it stops at each questionable address with the cursor on that record,
// stores a correction through the before-post check (or keeps the dialog at the record when the
// check refuses it), and ends with its closing message.
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include "OpenedGroup.h"
#include "ui/addresscheck/AddressCheckDialog.h"

using namespace Qt::Literals::StringLiterals;
using kalmora::AddressCheckDialog;
using kalmora::test::OpenedGroup;
using kalmora::test::recipient;

namespace {

const QString kEnd = u"information: Überprüfung der Adressen abgeschlossen."_s;

QString invalid(const QString& text) { return u"error: Ungültige E-Mail-Adresse! "_s + text; }

void retype(QLineEdit* edit, const QString& text) {
  edit->selectAll();
  if (text.isEmpty())
    QTest::keyClick(edit, Qt::Key_Delete);
  else
    QTest::keyClicks(edit, text);
}

}  // namespace

class AddressCheckDialogTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void stopsAtEachBadAddressAndStoresACorrection() {
    OpenedGroup group({}, {recipient(u"Anna"_s, u"anna@example.de"_s), recipient(u"Bert"_s, QString()),
                           recipient(u"Cora"_s, u"cora@example.de"_s), recipient(u"Dora"_s, u"dora@example"_s),
                           recipient(u"Emil"_s, u"emil@example.de"_s)});
    QStringList expected;
    {
      AddressCheckDialog dialog(group.table, group.hooks.emailField(), group.prompter);
      dialog.show();
      QVERIFY(QTest::qWaitForWindowActive(&dialog));
      QVERIFY(group.table.controlsDisabled());
      QVERIFY(!dialog.continueButton()->isEnabled());

      // First stop: the empty address of the second record.
      QTest::mouseClick(dialog.startButton(), Qt::LeftButton);
      QCOMPARE(group.prompter.shown, expected << invalid(u"Adresse zu kurz"_s));
      QCOMPARE(group.table.recordNumber(), 2);
      QCOMPARE(dialog.nameEdit()->text(), u"Bert"_s);
      QCOMPARE(dialog.addressEdit()->text(), QString());
      QVERIFY(dialog.continueButton()->isEnabled());
      QVERIFY(!dialog.startButton()->isEnabled());
      QCOMPARE(dialog.progressBar()->maximum(), 5);
      QCOMPARE(dialog.progressBar()->value(), 1);

      // A correction that still fails is refused; the dialog stays at the record.
      retype(dialog.addressEdit(), u"bert"_s);
      QTest::mouseClick(dialog.continueButton(), Qt::LeftButton);
      QCOMPARE(group.prompter.shown, expected << invalid(u"Fehlendes @ Zeichen!"_s));
      QCOMPARE(group.table.recordNumber(), 2);
      QCOMPARE(dialog.nameEdit()->text(), u"Bert"_s);
      QVERIFY(dialog.continueButton()->isEnabled());
      QCOMPARE(group.stored(2, u"EMail Adresse"_s), QString());

      // A valid correction is stored, and the scan goes on to the next bad address (Enter
      // presses "Weiter" at a stop).
      retype(dialog.addressEdit(), u"bert@example.de"_s);
      QTest::keyClick(dialog.addressEdit(), Qt::Key_Return);
      QCOMPARE(group.stored(2, u"EMail Adresse"_s), u"bert@example.de"_s);
      QCOMPARE(group.prompter.shown, expected << invalid(u"Fehlende Domain-Kennung (.de, .com, .net etc)!"_s));
      QCOMPARE(group.table.recordNumber(), 4);
      QCOMPARE(dialog.nameEdit()->text(), u"Dora"_s);
      QCOMPARE(dialog.addressEdit()->text(), u"dora@example"_s);

      // "Weiter" without a change leaves the address as it is and runs to the end.
      QTest::mouseClick(dialog.continueButton(), Qt::LeftButton);
      QCOMPARE(group.prompter.shown, expected << kEnd);
      QCOMPARE(group.stored(4, u"EMail Adresse"_s), u"dora@example"_s);
      QVERIFY(dialog.startButton()->isEnabled());
      QVERIFY(!dialog.continueButton()->isEnabled());
      QCOMPARE(dialog.progressBar()->value(), 5);

      // A new run starts from the first record again.
      QTest::mouseClick(dialog.startButton(), Qt::LeftButton);
      QCOMPARE(group.prompter.shown, expected << invalid(u"Fehlende Domain-Kennung (.de, .com, .net etc)!"_s));
      QCOMPARE(group.table.recordNumber(), 4);
      dialog.reject();
    }
    QVERIFY(!group.table.controlsDisabled());
    QCOMPARE(group.reported, QStringList());
  }

  // With the view "alle selektierten" only the selected recipients are tested.
  void testsOnlyTheView() {
    QVariantMap unselected = recipient(u"Bert"_s, u"kaputt"_s);
    unselected[u"Selektiert"_s] = false;
    QVariantMap selected = recipient(u"Anna"_s, u"anna@example.de"_s);
    selected[u"Selektiert"_s] = true;
    OpenedGroup group({}, {selected, unselected, selected});
    group.table.setFilter(u"Selektiert = 'true'"_s);
    group.table.setFiltered(true);
    AddressCheckDialog dialog(group.table, group.hooks.emailField(), group.prompter);
    QTest::mouseClick(dialog.startButton(), Qt::LeftButton);
    QCOMPARE(group.prompter.shown, QStringList{kEnd});
    QCOMPARE(dialog.progressBar()->maximum(), 2);
  }

  // Closing during a scan stops it at its next round of pending input: no stop, no closing
  // message, the dialog gone.
  void closingDuringAScanStopsIt() {
    QList<QVariantMap> records;
    for (int i = 0; i < 2000; ++i) records.append(recipient(u"R%1"_s.arg(i), u"r%1@example.de"_s.arg(i)));
    records.append(recipient(u"Zora"_s, QString()));
    OpenedGroup group({}, records);
    AddressCheckDialog dialog(group.table, group.hooks.emailField(), group.prompter);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QTimer::singleShot(0, &dialog, [&] {
      QVERIFY(dialog.scanning());
      dialog.reject();
    });
    QTest::mouseClick(dialog.startButton(), Qt::LeftButton);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(group.prompter.shown, QStringList());
    QVERIFY(group.table.recordNumber() < 2000);
    QVERIFY(dialog.progressBar()->value() > 0);
  }

  // Without an e-mail field (none chosen, or one the group does not have) nothing runs.
  void withoutAnEmailFieldNothingRuns() {
    for (const QString& field : {QString(), u"Mail"_s}) {
      OpenedGroup group({}, {recipient(u"Bert"_s, QString())});
      AddressCheckDialog dialog(group.table, field, group.prompter);
      QTest::mouseClick(dialog.startButton(), Qt::LeftButton);
      QCOMPARE(group.prompter.shown,
               QStringList{u"error: Es ist kein E-Mail-Feld gewählt. Wählen Sie unter \"Email-Adresse\" das Feld mit "
                           "den Adressen aus."_s});
      QVERIFY(dialog.startButton()->isEnabled());
      QVERIFY(!dialog.continueButton()->isEnabled());
      QCOMPARE(group.reported, QStringList());
    }
  }

  // Closing at a stop stores the typed address first; a refused one keeps the dialog open, and
  // the address typed back as it was lets it close without storing.
  void closingStoresTheCorrection() {
    OpenedGroup group({}, {recipient(u"Bert"_s, u"bert(at)example.de"_s)});
    AddressCheckDialog dialog(group.table, group.hooks.emailField(), group.prompter);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QTest::mouseClick(dialog.startButton(), Qt::LeftButton);
    QCOMPARE(group.prompter.shown, QStringList{invalid(u"Fehlendes @ Zeichen!"_s)});

    retype(dialog.addressEdit(), u"bert@"_s);
    QTest::keyClick(dialog.addressEdit(), Qt::Key_Escape);
    QVERIFY(dialog.isVisible());
    QCOMPARE(group.prompter.shown.last(), invalid(u"Domain-Name fehlt!"_s));

    retype(dialog.addressEdit(), u"bert(at)example.de"_s);
    QTest::keyClick(dialog.addressEdit(), Qt::Key_Escape);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(group.table.state(), kalmora::tablestore::TableState::Browse);
    QCOMPARE(group.stored(1, u"EMail Adresse"_s), u"bert(at)example.de"_s);
    QCOMPARE(group.reported, QStringList());
  }
};

QTEST_MAIN(AddressCheckDialogTest)
#include "AddressCheckDialogTest.moc"
