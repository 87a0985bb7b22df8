// The windows of the recipient side by the keyboard: every button has an accelerator, no two
// controls of a window share one, and Escape closes the window.
#include <QAbstractButton>
#include <QLabel>
#include <QPushButton>
#include <QtTest>
#include <functional>
#include <memory>

#include "OpenedGroup.h"
#include "ui/addresscheck/AddressCheckDialog.h"
#include "ui/duplicates/DuplicateDialog.h"
#include "ui/formview/RecordForm.h"
#include "ui/newgroup/NewGroupDialog.h"

using namespace Qt::Literals::StringLiterals;
using kalmora::test::OpenedGroup;
using kalmora::test::recipient;

namespace {

using MakeWindow = std::function<std::unique_ptr<QDialog>(OpenedGroup&)>;

// Each entry pairs a window's name, used as the prefix of every failure message, with a factory
// that builds that window against the group it is given, so each test iteration gets a fresh
// dialog on a fresh group.
struct Window {
  QString name;
  MakeWindow make;
};

QList<Window> windows() {
  return {
      {u"Neue Datenbank"_s,
       [](OpenedGroup& g) { return std::make_unique<kalmora::NewGroupDialog>(g.folder.dir(), g.prompter); }},
      {u"Formular"_s, [](OpenedGroup& g) { return std::make_unique<kalmora::RecordForm>(g.table, g.prompter); }},
      {u"Adressprüfung"_s,
       [](OpenedGroup& g) {
         return std::make_unique<kalmora::AddressCheckDialog>(g.table, g.hooks.emailField(), g.prompter);
       }},
      {u"Doppelte Adressen"_s,
       [](OpenedGroup& g) {
         // The duplicate window runs its search before the tests look at it; both recipients the
         // tests create share one address.
         auto dialog =
             std::make_unique<kalmora::DuplicateDialog>(g.table, g.hooks.emailField(), g.folder.dir(), g.prompter);
         dialog->search();
         return dialog;
       }},
  };
}

// The accelerator of a caption: the character after a single "&", or none.
QChar accelerator(const QString& text) {
  // A doubled "&&" stands for a literal ampersand, and the extra ++i skips its second half. For
  // example, "Save && &Close" skips the pair and returns 'c' from "&C". A lone trailing "&" ends
  // the loop without a match. The result is lower-cased, so "&A" and "&a" count as the same key.
  for (qsizetype i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != u'&') continue;
    if (text[i + 1] != u'&') return text[i + 1].toLower();
    ++i;
  }
  return {};
}

}  // namespace

class RecipientWindowsKeyboardTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // Every push button must carry an accelerator, while a label counts only when it has both an
  // accelerator and a buddy. All keys go into one multi-hash keyed by the accelerator, and any key
  // with more than one owner fails the window, listing the captions that share it.
  void acceleratorsAreThereAndUnique() {
    for (const Window& w : windows()) {
      // A new group per window keeps one window's edits from reaching the next.
      OpenedGroup group({}, {recipient(u"Anna"_s, u"a@example.de"_s), recipient(u"Bert"_s, u"a@example.de"_s)});
      const std::unique_ptr<QDialog> dialog = w.make(group);
      QMultiHash<QChar, QString> owners;
      for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
        const QChar key = accelerator(button->text());
        if (key.isNull()) QFAIL(qPrintable(w.name + u": keine Taste für "_s + button->text()));
        owners.insert(key, button->text());
      }
      for (QLabel* label : dialog->findChildren<QLabel*>()) {
        if (const QChar key = accelerator(label->text()); !key.isNull() && label->buddy())
          owners.insert(key, label->text());
      }
      for (const QChar key : owners.uniqueKeys()) {
        if (owners.count(key) > 1) {
          QFAIL(qPrintable(w.name + u": \""_s + key + u"\" für "_s + QStringList(owners.values(key)).join(u", "_s)));
        }
      }
    }
  }

  // Escape is sent to the widget that actually holds the focus, so it takes the normal key route.
  // That route needs the focus inside the dialog, which the check before it enforces. The dialog
  // must then be hidden and rejected, with no error reported.
  void escapeCloses() {
    for (const Window& w : windows()) {
      OpenedGroup group({}, {recipient(u"Anna"_s, u"a@example.de"_s), recipient(u"Bert"_s, u"a@example.de"_s)});
      const std::unique_ptr<QDialog> dialog = w.make(group);
      dialog->show();
      QVERIFY(QTest::qWaitForWindowActive(dialog.get()));
      QWidget* focus = QApplication::focusWidget();
      QVERIFY2(focus && focus->window() == dialog.get(), qPrintable(w.name + u": nichts hat den Fokus"_s));
      QTest::keyClick(focus, Qt::Key_Escape);
      QVERIFY2(!dialog->isVisible(), qPrintable(w.name));
      QCOMPARE(dialog->result(), int(QDialog::Rejected));
      QCOMPARE(group.reported, QStringList());
    }
  }
};

QTEST_MAIN(RecipientWindowsKeyboardTest)
#include "RecipientWindowsKeyboardTest.moc"
