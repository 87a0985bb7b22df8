// The address book picker and the command around it: the search field and the book choice filter
// the list, the check boxes work from the keyboard, the picks come in the list's order, and the
// command asks first, says when there is no book, and stores only what was picked and taken.
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

#include "AddressBooks.h"
#include "ModalAnswer.h"
#include "OpenedGroup.h"
#include "TypeText.h"
#include "ui/addressbook/AddressBookImport.h"
#include "ui/addressbook/AddressBookPicker.h"

using namespace Qt::Literals::StringLiterals;
using kalmora::AddressBookPicker;
using kalmora::addressbook::AddressBook;
using kalmora::addressbook::AddressBookEntry;

namespace {

const QString kQuestion =
    u"confirm: Es wird gleich das Adressbuch Ihres Standard-Mailprogrammes eingeblendet. Empfänger die Sie "
    "auswählen werden in die aktuelle Kalmora Empfängergruppe übernommen. Doch bitte beachten Sie, dass diese "
    "Importvariante nur für eine geringe Anzahl geeignet ist. Möchten Sie viele Empfänger importieren, nutzen Sie "
    "bitte die Fremdimportfunktion. Möchten Sie fortfahren?"_s;

const QList<AddressBook> kBooks = {{u"Persönliches Adressbuch"_s, u"/x/abook.sqlite"_s, AddressBook::Kind::Thunderbird},
                                   {u"Persönlich"_s, u"/x/contacts.db"_s, AddressBook::Kind::Evolution}};

// Given unsorted: the picker shows them by name.
const QList<AddressBookEntry> kEntries = {
    {u"Cora Wendt"_s, u"cora@example.com"_s, u"Persönlich"_s},
    {u"anna Berg"_s, u"anna@example.com"_s, u"Persönliches Adressbuch"_s},
    {u"Bert Ähre"_s, u"bert@bergbau.example"_s, u"Persönliches Adressbuch"_s},
    {u"Anna Berg"_s, u"berg@example.org"_s, u"Persönlich"_s},
};

// The names and addresses the list shows, top to bottom.
QStringList shown(const AddressBookPicker& picker) {
  QStringList rows;
  const QAbstractItemModel* model = picker.list()->model();
  for (int row = 0; row < model->rowCount(); ++row)
    rows << model->index(row, 0).data().toString() + u" <"_s + model->index(row, 1).data().toString() + u'>';
  return rows;
}

}  // namespace

class AddressBookPickerTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void searchAndBookChoiceFilterTheList() {
    AddressBookPicker picker(kBooks, kEntries);
    picker.show();
    QVERIFY(QTest::qWaitForWindowActive(&picker));
    QCOMPARE(picker.objectName(), u"frmAdressbuch"_s);
    QCOMPARE(picker.bookChoice()->currentText(), u"Alle Adressbücher"_s);
    QCOMPARE(shown(picker), (QStringList{u"anna Berg <anna@example.com>"_s, u"Anna Berg <berg@example.org>"_s,
                                         u"Bert Ähre <bert@bergbau.example>"_s, u"Cora Wendt <cora@example.com>"_s}));
    QCOMPARE(QApplication::focusWidget(), picker.searchField());

    const struct {
      int book;
      QString search;
      QStringList rows;
    } cases[] = {
        // Name or address, without regard to case, as the text is typed.
        {0,
         u"BERG"_s,
         {u"anna Berg <anna@example.com>"_s, u"Anna Berg <berg@example.org>"_s, u"Bert Ähre <bert@bergbau.example>"_s}},
        {0, u"ähr"_s, {u"Bert Ähre <bert@bergbau.example>"_s}},
        {0, u"example.com"_s, {u"anna Berg <anna@example.com>"_s, u"Cora Wendt <cora@example.com>"_s}},
        {0, u"nirgends"_s, {}},
        {2, u"berg"_s, {u"Anna Berg <berg@example.org>"_s}},
        {1, u""_s, {u"anna Berg <anna@example.com>"_s, u"Bert Ähre <bert@bergbau.example>"_s}},
    };
    for (const auto& c : cases) {
      picker.searchField()->clear();
      picker.bookChoice()->setCurrentIndex(c.book);
      kalmora::test::typeText(picker.searchField(), c.search);
      QCOMPARE(shown(picker), c.rows);
    }
  }

  void picksByKeyboardInTheListsOrder() {
    AddressBookPicker picker(kBooks, kEntries);
    picker.show();
    QVERIFY(QTest::qWaitForWindowActive(&picker));
    QTableView* list = picker.list();

    // Tab order: search field, list, buttons.
    QWidget* search = picker.searchField();
    QCOMPARE(QApplication::focusWidget(), search);
    QTest::keyClick(search, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), list);
    QTest::keyClick(list, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), picker.takeButton());
    QTest::keyClick(picker.takeButton(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget()->objectName(), u"btnAbbrechen"_s);

    // Down from the search field goes to the list's first row; Space marks An.
    search->setFocus();
    QTest::keyClick(search, Qt::Key_Down);
    QCOMPARE(QApplication::focusWidget(), list);
    QTest::keyClick(list, Qt::Key_Space);  // anna Berg: An
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Space);  // Cora: An
    QTest::keyClick(list, Qt::Key_Up);
    QTest::keyClick(list, Qt::Key_Space);  // Bert: An, then off again
    QTest::keyClick(list, Qt::Key_Space);
    for (int i = 0; i < 4; ++i) QTest::keyClick(list, Qt::Key_Right);
    QTest::keyClick(list, Qt::Key_Space);  // Bert: Cc
    QTest::keyClick(list, Qt::Key_Right);
    QTest::keyClick(list, Qt::Key_Space);  // Bert: Bcc
    QTest::keyClick(list, Qt::Key_Up);
    QTest::keyClick(list, Qt::Key_Space);  // Anna Berg (org): Bcc

    // A pick stays when the search hides its row; a row found by searching is picked there.
    search->setFocus();
    kalmora::test::typeText(picker.searchField(), u"berg@"_s);
    QTest::keyClick(search, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Space);  // Anna Berg (org): An

    QCOMPARE(list->model()->index(0, 3).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    QCOMPARE(picker.to(), (QStringList{u"anna@example.com;anna Berg"_s, u"berg@example.org;Anna Berg"_s,
                                       u"cora@example.com;Cora Wendt"_s}));
    QCOMPARE(picker.cc(), QStringList{u"bert@bergbau.example;Bert Ähre"_s});
    QCOMPARE(picker.bcc(), (QStringList{u"berg@example.org;Anna Berg"_s, u"bert@bergbau.example;Bert Ähre"_s}));

    // Return takes the picks.
    QTest::keyClick(list, Qt::Key_Return);
    QCOMPARE(picker.result(), int(QDialog::Accepted));
  }

  void theCommandAsksFirstAndStoresWhatWasPicked() {
    kalmora::test::TempFolder home;
    const QString profile = home.path(u".thunderbird/x1.default/"_s);
    kalmora::test::makeDatabase(
        profile + u"abook.sqlite"_s,
        kalmora::test::kThunderbirdSchema +
            kalmora::test::thunderbirdCard(u"c1"_s, {{u"DisplayName"_s, u"Anna Berg"_s},
                                                     {u"PrimaryEmail"_s, u"SMTP:anna@example.com"_s},
                                                     {u"SecondEmail"_s, u"keine Adresse"_s}}) +
            kalmora::test::thunderbirdCard(u"c2"_s, {{u"DisplayName"_s, u"Bert"_s}, {u"PrimaryEmail"_s, u"b@x.de"_s}}));
    kalmora::test::writeFile(profile + u"history.sqlite"_s, "kein SQLite");
    kalmora::test::TempFolder empty;

    enum class Picker { None, Cancelled, NothingPicked, Picked };
    const struct {
      const char* what;
      kalmora::Answer answer;
      QString home;
      Picker picker;
      QStringList shown;
      QStringList stored;  // "address|name|x" of the new records, x when selected
    } cases[] = {
        {"No", kalmora::Answer::No, home.dir(), Picker::None, {kQuestion}, {}},
        {"closed", kalmora::Answer::Closed, home.dir(), Picker::None, {kQuestion}, {}},
        {"no book",
         kalmora::Answer::Yes,
         empty.dir(),
         Picker::None,
         {kQuestion,
          u"information: Auf diesem Rechner wurde kein Adressbuch von Thunderbird oder Evolution gefunden."_s},
         {}},
        {"cancelled", kalmora::Answer::Yes, home.dir(), Picker::Cancelled, {kQuestion}, {}},
        {"nothing picked", kalmora::Answer::Yes, home.dir(), Picker::NothingPicked, {kQuestion}, {}},
        // The address check is paused: the second address is stored as it stands, not selected.
        {"picked",
         kalmora::Answer::Yes,
         home.dir(),
         Picker::Picked,
         {kQuestion},
         {u"anna@example.com|Anna Berg|"_s, u"b@x.de|Bert|"_s, u"keine Adresse|Anna Berg|"_s}},
    };
    for (const auto& c : cases) {
      kalmora::test::OpenedGroup group({}, {kalmora::test::recipient(u"Alt"_s, u"alt@example.de"_s)});
      group.prompter.answers = {c.answer};
      bool pickerShown = false;
      if (c.picker != Picker::None) {
        kalmora::test::answerNextModal<AddressBookPicker>([&](AddressBookPicker* picker) {
          pickerShown = true;
          // The unreadable book was left out; the readable one is there.
          QCOMPARE(picker->bookChoice()->count(), 2);
          if (c.picker == Picker::Cancelled) {
            picker->list()->model()->setData(picker->list()->model()->index(0, 3), Qt::Checked, Qt::CheckStateRole);
            QTest::keyClick(picker, Qt::Key_Escape);
            return;
          }
          if (c.picker == Picker::Picked) {
            QAbstractItemModel* model = picker->list()->model();
            // Rows: Anna <keine Adresse>, Anna <SMTP:anna@…>, Bert.
            model->setData(model->index(1, 3), Qt::Checked, Qt::CheckStateRole);
            model->setData(model->index(2, 4), Qt::Checked, Qt::CheckStateRole);
            model->setData(model->index(0, 5), Qt::Checked, Qt::CheckStateRole);
          }
          picker->takeButton()->click();
        });
      }
      const int before = group.table.recordCount();
      kalmora::importFromAddressBook(nullptr, group.prompter, group.table, group.hooks, c.home);
      QVERIFY2(pickerShown == (c.picker != Picker::None), c.what);
      QStringList expectedShown = c.shown;
      if (c.picker != Picker::None) {
        expectedShown << u"warning: Die Datei \""_s + profile +
                             u"history.sqlite\" ist kein Adressbuch von Thunderbird oder Evolution."_s;
      }
      QCOMPARE(group.prompter.shown, expectedShown);
      // The view was read anew: the records are there without a refresh by the test.
      QCOMPARE(group.table.recordCount(), before + c.stored.size());
      QStringList stored;
      for (int n = before + 1; n <= group.table.recordCount(); ++n) {
        group.table.setRecordNumber(n);
        stored << group.table.field(u"EMail Adresse"_s).asString() + u'|' + group.table.field(u"Name"_s).asString() +
                      u'|' + (group.table.field(u"Selektiert"_s).asBoolean() ? u"x"_s : u""_s);
      }
      QCOMPARE(stored, c.stored);
    }
  }
};

QTEST_MAIN(AddressBookPickerTest)
#include "AddressBookPickerTest.moc"
