// The message view by keyboard alone: the tab order through subject, merge field button,
// format bar, body and attachments; the format and link shortcuts; the merge field menu's
// shortcut; the hyperlink dialog's first focus; and the way out of the text block picker.
#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QScopeGuard>
#include <QTextBlock>
#include <QTextList>
#include <QtTest>

#include "MessageViewFixture.h"
#include "core/tablestore/Table.h"
#include "core/textblocks/TextBlocks.h"
#include "ui/messageview/FormatBar.h"
#include "ui/textblocks/TextBlockPicker.h"

using namespace Qt::Literals::StringLiterals;
using kalmora::Key;
using kalmora::test::control;
using kalmora::test::MessageViewFixture;
using kalmora::test::selectText;

namespace {

// A view with the format bar (HTML mails over SMTP), a body and one attachment.
void prepare(MessageViewFixture& f, bool html = true) {
  f.settings.setFlag(Key::UseSmtp, true);
  f.settings.setFlag(Key::SendHtml, html);
  if (!f.show()) qFatal("view not shown");
  f.open(u"Angebot"_s, u"Unsere Preisliste anbei"_s, {f.folder.path(u"preise.pdf"_s)});
}

QString focusName() {
  QWidget* focus = QApplication::focusWidget();
  return focus ? focus->objectName() : QString();
}

}  // namespace

class MessageKeyboardTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void tabGoesThroughTheViewInScreenOrder() {
    MessageViewFixture f;
    prepare(f);
    QVERIFY(selectText(f.view.bodyEditor(), u"Preisliste"_s));  // the link button takes part
    f.view.subjectField()->setFocus();
    QStringList order{focusName()};
    for (int i = 0; i < 12; ++i) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      order << focusName();
    }
    const QStringList expected{u"txtBetreff"_s, u"btnEinfgen"_s, u"cbxFont"_s,     u"cbxSize"_s, u"cbxColor"_s,
                               u"sbFett"_s,     u"sbKursiv"_s,   u"sbUnderline"_s, u"sbLinks"_s, u"sbZentriert"_s,
                               u"sbRechts"_s,   u"sbBullet"_s,   u"sbHyperlink"_s};
    QCOMPARE(order, expected);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(focusName(), u"Memo1"_s);

    // In the body Tab is a character; Ctrl+Tab leaves, Ctrl+Shift+Tab comes back.
    QTextEdit* body = f.view.bodyEditor();
    body->moveCursor(QTextCursor::End);
    QTest::keyClick(body, Qt::Key_Tab);
    QCOMPARE(focusName(), u"Memo1"_s);
    QVERIFY(body->toPlainText().endsWith(u'\t'));
    QTest::keyClick(body, Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(focusName(), u"lvAttachments"_s);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(focusName(), u"Memo1"_s);
    QTest::keyClick(body, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(focusName(), u"sbBullet"_s);  // the link button is disabled: nothing is selected now
  }

  void formatShortcutsActOnTheSelection_data() {
    QTest::addColumn<QKeySequence>("key");
    QTest::addColumn<QString>("expected");
    QTest::newRow("Ctrl+B") << QKeySequence(u"Ctrl+B"_s) << u"bold"_s;
    QTest::newRow("Ctrl+Shift+F") << QKeySequence(u"Ctrl+Shift+F"_s) << u"bold"_s;
    QTest::newRow("Ctrl+I") << QKeySequence(u"Ctrl+I"_s) << u"italic"_s;
    QTest::newRow("Ctrl+Shift+K") << QKeySequence(u"Ctrl+Shift+K"_s) << u"italic"_s;
    QTest::newRow("Ctrl+U") << QKeySequence(u"Ctrl+U"_s) << u"underline"_s;
    QTest::newRow("Ctrl+Shift+U") << QKeySequence(u"Ctrl+Shift+U"_s) << u"underline"_s;
    QTest::newRow("Ctrl+E") << QKeySequence(u"Ctrl+E"_s) << u"centre"_s;
    QTest::newRow("Ctrl+R") << QKeySequence(u"Ctrl+R"_s) << u"right"_s;
    QTest::newRow("Ctrl+Shift+L") << QKeySequence(u"Ctrl+Shift+L"_s) << u"bullets"_s;
  }

  void formatShortcutsActOnTheSelection() {
    QFETCH(QKeySequence, key);
    QFETCH(QString, expected);
    for (const bool html : {true, false}) {
      MessageViewFixture f;
      prepare(f, html);
      QTextEdit* body = f.view.bodyEditor();
      QVERIFY(selectText(body, u"Preisliste"_s));
      body->setFocus();
      QTest::keySequence(body, key);
      QTextCursor inside = body->textCursor();
      inside.setPosition(inside.selectionStart() + 1);
      const QTextCharFormat format = inside.charFormat();
      const QMap<QString, bool> seen{{u"bold"_s, format.fontWeight() == QFont::Bold},
                                     {u"italic"_s, format.fontItalic()},
                                     {u"underline"_s, format.fontUnderline()},
                                     {u"centre"_s, bool(body->alignment() & Qt::AlignHCenter)},
                                     {u"right"_s, bool(body->alignment() & Qt::AlignRight)},
                                     {u"bullets"_s, inside.block().textList() != nullptr}};
      for (auto it = seen.begin(); it != seen.end(); ++it) {
        // Without the format bar (plain mails) the shortcuts change nothing.
        QVERIFY2(it.value() == (html && it.key() == expected),
                 qPrintable(it.key() + (html ? u" html"_s : u" plain"_s)));
      }
      QCOMPARE(body->toPlainText(), u"Unsere Preisliste anbei"_s);
    }
  }

  void tooltipsNameTheShortcuts() {
    MessageViewFixture f;
    prepare(f);
    const QString bold = control(f.view, u"sbFett"_s)->toolTip();
    QVERIFY2(
        bold.startsWith(u"Fett ("_s) && bold.contains(QKeySequence(u"Ctrl+B"_s).toString(QKeySequence::NativeText)),
        qPrintable(bold));
    for (const QString& name :
         {u"sbLinks"_s, u"sbZentriert"_s, u"sbRechts"_s, u"sbBullet"_s, u"sbHyperlink"_s, u"btnEinfgen"_s}) {
      QVERIFY2(control(f.view, name)->toolTip().contains(u'+'), qPrintable(name));
    }
  }

  // Ctrl+K (which Qt's editors otherwise take for "delete to the end of the line") opens the
  // link dialog with the focus on the address, so typing goes straight into it.
  void linkShortcutOpensTheDialogAtTheAddress() {
    MessageViewFixture f;
    prepare(f);
    QTextEdit* body = f.view.bodyEditor();
    QVERIFY(selectText(body, u"Preisliste"_s));
    body->setFocus();
    QString focusInDialog;
    QTimer::singleShot(0, this, [&] {
      QPointer<QDialog> dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      QVERIFY(dialog);
      const auto closeLeftOpen = qScopeGuard([&] {
        if (dialog && dialog->isVisible()) dialog->reject();
      });
      // The focus reaches the dialog a few events after it became active.
      QTRY_VERIFY(QApplication::focusWidget() && QApplication::focusWidget()->window() == dialog);
      focusInDialog = focusName();
      QTest::keyClicks(QApplication::focusWidget(), u"example.org"_s);
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    QTest::keySequence(body, QKeySequence(u"Ctrl+K"_s));
    QCOMPARE(focusInDialog, u"txtURL"_s);
    QCOMPARE(body->toPlainText(), u"Unsere <a href=\"http://example.org\">Preisliste</a> anbei"_s);
  }

  // The merge field menu by keyboard: by its shortcut from the body or the subject, or by Tab
  // onto its button, after which the field goes where the focus was last.
  void mergeFieldMenuByKeyboard() {
    MessageViewFixture f;
    prepare(f);
    f.view.setGroupFieldsProvider([] { return QStringList{u"Name"_s}; });
    QTextEdit* body = f.view.bodyEditor();
    body->moveCursor(QTextCursor::Start);
    body->setFocus();
    QTest::keySequence(body, kalmora::MessageView::kMergeFieldKey);
    QMenu* menu = f.view.mergeFieldMenu();
    QVERIFY(menu->isVisible());
    menu->actions().constLast()->trigger();
    menu->hide();
    QCOMPARE(body->toPlainText(), u"[Name]Unsere Preisliste anbei"_s);
    QCOMPARE(focusName(), u"Memo1"_s);

    f.view.subjectField()->setFocus();
    f.view.subjectField()->setCursorPosition(0);
    QTest::keyClick(f.view.subjectField(), Qt::Key_Tab);
    QCOMPARE(focusName(), u"btnEinfgen"_s);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QVERIFY(menu->isVisible());
    menu->actions().constLast()->trigger();
    menu->hide();
    QCOMPARE(f.view.subjectField()->text(), u"[Name]Angebot"_s);
    QCOMPARE(focusName(), u"txtBetreff"_s);
  }

  // With no group the fixed entries end in a separator, which the menu draws.
  void mergeFieldMenuDrawsItsLastSeparator() {
    MessageViewFixture f;
    prepare(f);
    f.view.subjectField()->setFocus();
    QTest::keySequence(f.view.subjectField(), kalmora::MessageView::kMergeFieldKey);
    QMenu* menu = f.view.mergeFieldMenu();
    QVERIFY(menu->isVisible());
    QAction* separator = menu->actions().constLast();
    QVERIFY(separator->isSeparator());
    QVERIFY(menu->actionGeometry(separator).height() > 0);
    menu->hide();
  }

  // Escape empties the picker's finder; on an empty finder it closes the picker.
  void escapeLeavesTheTextBlockPicker() {
    kalmora::test::TempFolder folder;
    kalmora::tablestore::Table blocks;
    kalmora::textblocks::openTextBlocks(blocks, folder.dir() + u"/"_s);
    kalmora::TextBlockPickerDialog picker(blocks);
    picker.show();
    QVERIFY(QTest::qWaitForWindowExposed(&picker));
    QLineEdit* finder = picker.quickFinder();
    QTest::keyClicks(finder, u"an"_s);
    QTest::keyClick(finder, Qt::Key_Escape);
    QVERIFY(picker.isVisible());
    QCOMPARE(finder->text(), QString());
    QTest::keyClick(finder, Qt::Key_Escape);
    QVERIFY(!picker.isVisible());
    QCOMPARE(picker.result(), int(QDialog::Rejected));
  }
};

QTEST_MAIN(MessageKeyboardTest)
#include "MessageKeyboardTest.moc"
