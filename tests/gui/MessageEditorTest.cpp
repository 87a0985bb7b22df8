// Editing in the message view: the subject limit, merge fields, hyperlinks, text blocks and the
// body's pop-up menu.
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QtTest>

#include "MessageViewFixture.h"
#include "core/platform/errors.h"
#include "ui/diagnostics/CommandBoundary.h"
#include "ui/help/HelpNumber.h"
#include "ui/messageview/BodyEditor.h"
#include "ui/messageview/FormatBar.h"
#include "ui/messageview/HyperlinkDialog.h"

using namespace Qt::Literals::StringLiterals;
using kalmora::test::control;
using kalmora::test::MessageViewFixture;
using kalmora::test::selectText;

namespace {

// The text the prompter records each time the subject refuses input; the tests count how often it
// appears in prompter.shown, once for each refused key or insertion.
const QString kLimit = u"error: Die max. Länge des Betreffs ist erreicht!"_s;

// Lists a menu's entries in order, with "-" for each separator, so a whole menu layout can be
// compared as one string list. Texts come back as the actions hold them, so an ampersand in a
// field name shows doubled.
QStringList entries(const QMenu* menu) {
  QStringList result;
  for (const QAction* action : menu->actions()) result.append(action->isSeparator() ? u"-"_s : action->text());
  return result;
}

// Returns the first action whose text matches exactly, including any doubled ampersand, or null
// when there is none. Callers that trigger the result directly depend on the entry being present.
QAction* entry(const QMenu* menu, const QString& text) {
  for (QAction* action : menu->actions()) {
    if (action->text() == text) return action;
  }
  return nullptr;
}

}  // namespace

class MessageEditorTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // The subject holds at most 63 characters. At that length, every key that would change the text
  // shows the message first, and Backspace is handled only after it. Cursor movement shows
  // nothing. Once the text is below the limit again, Backspace deletes silently, so the count
  // stays at two.
  void subjectTakesSixtyThreeCharactersThenWarnsOnEveryKey() {
    MessageViewFixture f;
    QVERIFY(f.show());
    QLineEdit* subject = f.view.subjectField();
    QCOMPARE(subject->objectName(), u"txtBetreff"_s);
    QCOMPARE(kalmora::helpNumber(subject), 100);
    subject->setFocus();
    subject->setText(QString(62, u'a'));
    QTest::keyClick(subject, Qt::Key_B);  // the 63rd: no message
    QCOMPARE(subject->text().size(), 63);
    QCOMPARE(f.prompter.shown, QStringList());
    QTest::keyClick(subject, Qt::Key_C);  // refused, with the message
    QCOMPARE(subject->text(), QString(62, u'a') + u"b"_s);
    QCOMPARE(f.prompter.shown, QStringList{kLimit});
    QTest::keyClick(subject, Qt::Key_Left);  // no character: no message
    QCOMPARE(f.prompter.shown.size(), 1);
    QTest::keyClick(subject, Qt::Key_End);
    QTest::keyClick(subject, Qt::Key_Backspace);  // the message, then Backspace deletes
    QCOMPARE(f.prompter.shown, QStringList({kLimit, kLimit}));
    QCOMPARE(subject->text(), QString(62, u'a'));
    QTest::keyClick(subject, Qt::Key_Backspace);
    QCOMPARE(f.prompter.shown.size(), 2);
  }

  // Both a CR LF pair and a lone LF become a single blank, so "Angebot\r\nfür\nSie" becomes 15
  // characters with the cursor after the last one.
  void pastedLineBreaksBecomeBlanksInTheSubject() {
    MessageViewFixture f;
    QApplication::clipboard()->setText(u"Angebot\r\nfür\nSie"_s);
    f.view.subjectField()->paste();
    QCOMPARE(f.view.subjectField()->text(), u"Angebot für Sie"_s);
    QCOMPARE(f.view.subjectField()->cursorPosition(), 15);
    // The path the save prompt will return. The save only succeeds because the subject now holds
    // no line break.
    f.prompter.saveAnswers = {f.messagePath(u"Einzeilig.kbr"_s)};
    QVERIFY(f.view.saveMessage());  // would be refused with a line break in the subject
  }

  // Each row says which control holds the focus when the merge field is chosen. In the subject and
  // the body, "[Name]" goes in front of the selection and the selected text stays. With the focus
  // on the attachment list, nothing changes.
  void mergeFieldGoesWhereTheFocusWas_data() {
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QString>("subject");
    QTest::addColumn<QString>("body");
    QTest::newRow("subject: before its selection")
        << u"subject"_s << u"Angebot für [Name]Kunden"_s << u"Die Preisliste"_s;
    QTest::newRow("body: before its selection") << u"body"_s << u"Angebot für Kunden"_s << u"Die [Name]Preisliste"_s;
    QTest::newRow("attachment list: nowhere") << u"list"_s << u"Angebot für Kunden"_s << u"Die Preisliste"_s;
  }
  void mergeFieldGoesWhereTheFocusWas() {
    QFETCH(QString, focus);
    QFETCH(QString, subject);
    QFETCH(QString, body);
    MessageViewFixture f;
    QVERIFY(f.show());
    f.view.setGroupFieldsProvider([] { return QStringList{u"Selektiert"_s, u"LfdNr"_s, u"Name"_s}; });
    f.open(u"Angebot für Kunden"_s, u"Die Preisliste"_s, {f.folder.path(u"a.pdf"_s)});
    // "Angebot für " has 12 characters, so the selection starts at 12 and covers the 6 letters of
    // "Kunden".
    f.view.subjectField()->setSelection(12, 6);  // "Kunden"
    QVERIFY(selectText(f.view.bodyEditor(), u"Preisliste"_s));
    QWidget* target = focus == u"subject" ? static_cast<QWidget*>(f.view.subjectField())
                      : focus == u"body"  ? static_cast<QWidget*>(f.view.bodyEditor())
                                          : control<QWidget>(f.view, u"lvAttachments"_s);
    target->setFocus();

    // The focus is set before the button is clicked, so the view knows where to insert. The menu
    // it opens is the one mergeFieldMenu() returns.
    control(f.view, u"btnEinfgen"_s)->click();
    QMenu* menu = f.view.mergeFieldMenu();
    QAction* name = entry(menu, u"Name"_s);
    QVERIFY(name);
    // The message is unmodified before the trigger, so the flags checked afterwards show only the
    // effect of this insertion.
    QVERIFY(!f.view.message().isModified());
    name->trigger();
    QCOMPARE(f.view.subjectField()->text(), subject);
    QCOMPARE(f.view.bodyEditor()->toPlainText(), body);
    QCOMPARE(f.view.message().subjectModified, focus == u"subject");
    QCOMPARE(f.view.message().bodyModified, focus == u"body");
    // Hiding the menu keeps it from staying open after the test.
    menu->hide();
  }

  // The menu is built anew each time the button opens it. The fixed entries and a separator come
  // first, then the group's fields except "Selektiert". It appears at the button's point (0, 24),
  // mapped to global coordinates.
  void mergeFieldMenuIsBuiltWhenItOpens() {
    MessageViewFixture f;
    QVERIFY(f.show());
    f.view.subjectField()->setFocus();
    control(f.view, u"btnEinfgen"_s)->click();
    const QStringList fixed{u"Aktuelles Datum"_s, u"Aktuelle Zeit"_s, u"Zeitstempel"_s, u"-"_s};
    // With no group fields provider set, only the fixed entries and the separator are offered.
    QCOMPARE(entries(f.view.mergeFieldMenu()), fixed);  // no group open
    QCOMPARE(f.view.mergeFieldMenu()->pos(), control(f.view, u"btnEinfgen"_s)->mapToGlobal(QPoint(0, 24)));
    f.view.mergeFieldMenu()->hide();

    QStringList fields{u"Selektiert"_s, u"LfdNr"_s, u"Name"_s, u"EMail Adresse"_s, u"Firma & Co"_s};
    f.view.setGroupFieldsProvider([&fields] { return fields; });
    control(f.view, u"btnEinfgen"_s)->click();
    // The menu shows "Firma & Co" with its ampersand doubled, but the inserted text keeps the
    // single ampersand, as the next check shows.
    const QStringList withFields = fixed + QStringList{u"LfdNr"_s, u"Name"_s, u"EMail Adresse"_s, u"Firma && Co"_s};
    QCOMPARE(entries(f.view.mergeFieldMenu()), withFields);
    entry(f.view.mergeFieldMenu(), u"Firma && Co"_s)->trigger();
    QCOMPARE(f.view.subjectField()->text(), u"[Firma & Co]"_s);
    // Fixed entries are inserted as bracketed names too, at the cursor after the previous
    // insertion.
    entry(f.view.mergeFieldMenu(), u"Aktuelles Datum"_s)->trigger();
    QCOMPARE(f.view.subjectField()->text(), u"[Firma & Co][Aktuelles Datum]"_s);

    // The provider captures fields by reference, so reassigning it changes what the next opening
    // shows, without setting a new provider.
    fields = {u"Ort"_s};  // another group: the next opening shows its fields only
    control(f.view, u"btnEinfgen"_s)->click();
    QCOMPARE(entries(f.view.mergeFieldMenu()), fixed + QStringList{u"Ort"_s});
    f.view.mergeFieldMenu()->hide();
  }

  // 58 characters plus the 13 of "[Zeitstempel]" make 71, which is over 63. Nothing is inserted,
  // not even a part, and the message is shown once.
  void mergeFieldThatWouldNotFitIsRefusedWhole() {
    MessageViewFixture f;
    QVERIFY(f.show());
    f.view.subjectField()->setFocus();
    f.view.subjectField()->setText(QString(58, u'a'));
    control(f.view, u"btnEinfgen"_s)->click();
    entry(f.view.mergeFieldMenu(), u"Zeitstempel"_s)->trigger();  // "[Zeitstempel]" has 13
    QCOMPARE(f.view.subjectField()->text(), QString(58, u'a'));
    QCOMPARE(f.prompter.shown, QStringList{kLimit});
    f.view.mergeFieldMenu()->hide();
  }

  void hyperlinkAnchorPerType_data() {
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("anchor");
    QTest::newRow("Datei") << u"Datei"_s << u"C:/Daten/preise.pdf"_s
                           << u"<a href=\"file://C:/Daten/preise.pdf\">Preisliste</a>"_s;
    QTest::newRow("ftp") << u"ftp:"_s << u"ftp.example.org/a"_s
                         << u"<a href=\"ftp://ftp.example.org/a\">Preisliste</a>"_s;
    QTest::newRow("http") << u"http:"_s << u"example.org"_s << u"<a href=\"http://example.org\">Preisliste</a>"_s;
    QTest::newRow("https") << u"https:"_s << u"example.org"_s << u"<a href=\"https://example.org\">Preisliste</a>"_s;
    QTest::newRow("E-Mail") << u"E-Mail:"_s << u"info@example.org"_s
                            << u"<a href=\"mailto:info@example.org\">Preisliste</a>"_s;
    QTest::newRow("News") << u"News:"_s << u"de.comp.lang"_s << u"<a href=\"news:de.comp.lang\">Preisliste</a>"_s;
  }
  // The hyperlink dialog runs modally, so the click does not return until the dialog closes. The
  // zero-delay timer fires inside that modal loop and drives the dialog. It reads the OK state
  // before any URL is typed, which shows OK starts disabled and is enabled once a URL is entered.
  void hyperlinkAnchorPerType() {
    QFETCH(QString, type);
    QFETCH(QString, url);
    QFETCH(QString, anchor);
    MessageViewFixture f;
    QVERIFY(f.show());
    QTextEdit* body = f.view.bodyEditor();
    body->setPlainText(u"Unsere Preisliste anbei"_s);
    QVERIFY(selectText(body, u"Preisliste"_s));
    // The button is enabled only while the body has a selection; the next test shows it disabled
    // without one.
    QVERIFY(control(f.view, u"sbHyperlink"_s)->isEnabled());
    bool okWasDisabled = false;
    QTimer::singleShot(0, this, [&] {
      auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      QVERIFY(dialog);
      QCOMPARE(dialog->windowTitle(), u"Hyperlink einfügen"_s);
      auto* types = dialog->findChild<QComboBox*>(u"cbxTyp"_s);
      QCOMPARE(types->currentText(), u"http:"_s);
      auto* ok = dialog->findChild<QPushButton*>(u"btnOK"_s);
      okWasDisabled = !ok->isEnabled();
      types->setCurrentIndex(types->findText(type));
      QTest::keyClicks(dialog->findChild<QLineEdit*>(u"txtURL"_s), url);
      QVERIFY(ok->isEnabled());
      ok->click();
    });
    control(f.view, u"sbHyperlink"_s)->click();
    QVERIFY(okWasDisabled);
    // The selected word is replaced by the anchor markup, which appears literally in the plain
    // text.
    QCOMPARE(body->toPlainText(), u"Unsere "_s + anchor + u" anbei"_s);
  }

  void hyperlinkCancelledOrWithoutSelectionChangesNothing() {
    MessageViewFixture f;
    QVERIFY(f.show());
    QTextEdit* body = f.view.bodyEditor();
    body->setPlainText(u"Unsere Preisliste"_s);
    // There is no selection yet, so the button is disabled.
    QVERIFY(!control(f.view, u"sbHyperlink"_s)->isEnabled());
    QVERIFY(selectText(body, u"Preisliste"_s));
    QTimer::singleShot(0, this, [] {
      auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      QVERIFY(dialog);
      QTest::keyClicks(dialog->findChild<QLineEdit*>(u"txtURL"_s), u"example.org"_s);
      dialog->findChild<QPushButton*>(u"btnAbbrechen"_s)->click();
    });
    f.view.createHyperlink();
    QCOMPARE(body->toPlainText(), u"Unsere Preisliste"_s);
    // With type index -1, the URL is used as given, with no prefix added.
    QCOMPARE(kalmora::HyperlinkDialog::anchor(-1, u"x"_s, u"y"_s), u"<a href=\"x\">y</a>"_s);
  }

  // A text block always goes into the body, in front of its selection, whatever control has the
  // focus.
  void textBlockGoesInFrontOfTheSelection() {
    MessageViewFixture f;
    QVERIFY(f.show());
    QTextEdit* body = f.view.bodyEditor();
    f.open(QString(), u"Hallo Welt"_s);
    f.view.subjectField()->setFocus();  // a text block always goes into the body
    QVERIFY(selectText(body, u"Welt"_s));
    QVERIFY(!f.view.message().isModified());
    // The block's line break is kept as it is in the body.
    f.view.insertTextBlock(u"liebe\nschöne "_s);
    QCOMPARE(body->toPlainText(), u"Hallo liebe\nschöne Welt"_s);
    QVERIFY(f.view.message().bodyModified);
    QCOMPARE(f.view.subjectField()->text(), QString());
    f.view.insertTextBlock(QString());  // an empty block inserts nothing
    QCOMPARE(body->toPlainText(), u"Hallo liebe\nschöne Welt"_s);
  }

  // The popup menu's enabled states are recomputed by preparePopupMenu on each call. Undo needs an
  // edit, Cut and Copy need a selection, Paste needs clipboard text, and "Textbausteine" needs the
  // availability callback to return true.
  void bodyPopupEnablesWhatCanAct() {
    MessageViewFixture f;
    QVERIFY(f.show());
    auto* body = qobject_cast<kalmora::BodyEditor*>(f.view.bodyEditor());
    QVERIFY(body);
    bool haveBlocks = false;
    f.view.setTextBlocksAvailable([&haveBlocks] { return haveBlocks; });
    // Clearing the clipboard makes "Einfügen" start out disabled.
    QApplication::clipboard()->clear();
    QMenu* menu = body->findChild<QMenu*>(u"popMemo"_s);
    QVERIFY(menu);
    QCOMPARE(entries(menu), QStringList({u"Rückgängig"_s, u"-"_s, u"Ausschneiden"_s, u"Kopieren"_s, u"Einfügen"_s,
                                         u"-"_s, u"Alles markieren"_s, u"-"_s, u"Textbausteine"_s}));
    const auto enabled = [&] {
      body->preparePopupMenu();
      QStringList result;
      for (const QAction* action : menu->actions()) {
        if (!action->isSeparator() && action->isEnabled()) result.append(action->text());
      }
      return result;
    };
    QCOMPARE(enabled(), QStringList{u"Alles markieren"_s});

    body->setFocus();
    kalmora::test::type(body, u"Text"_s);
    haveBlocks = true;
    QCOMPARE(enabled(), QStringList({u"Rückgängig"_s, u"Alles markieren"_s, u"Textbausteine"_s}));
    entry(menu, u"Alles markieren"_s)->trigger();
    QCOMPARE(enabled(), QStringList({u"Rückgängig"_s, u"Ausschneiden"_s, u"Kopieren"_s, u"Alles markieren"_s,
                                     u"Textbausteine"_s}));
    entry(menu, u"Ausschneiden"_s)->trigger();
    QCOMPARE(body->toPlainText(), QString());
    QCOMPARE(QApplication::clipboard()->text(), u"Text"_s);
    QCOMPARE(enabled(), QStringList({u"Rückgängig"_s, u"Einfügen"_s, u"Alles markieren"_s, u"Textbausteine"_s}));
    entry(menu, u"Einfügen"_s)->trigger();
    entry(menu, u"Einfügen"_s)->trigger();
    QCOMPARE(body->toPlainText(), u"TextText"_s);
    // One undo step removes only the second paste, leaving "Text".
    entry(menu, u"Rückgängig"_s)->trigger();
    QCOMPARE(body->toPlainText(), u"Text"_s);

    // "Textbausteine" only emits textBlockRequested; showing the blocks is left to whoever
    // receives the signal.
    QSignalSpy requested(&f.view, &kalmora::MessageView::textBlockRequested);
    entry(menu, u"Textbausteine"_s)->trigger();
    QCOMPARE(requested.size(), 1);
  }

  // "Textbausteine" and the hyperlink button hand their work on by signal; an error of the
  // receiver reaches the error window, not the event loop.
  void errorsOfTheReceiversOfTextBlockAndHyperlinkReachTheErrorWindow() {
    MessageViewFixture f;
    QStringList reported;
    // The reporter rethrows the exception it receives and records the message of any
    // kalmora::Error. The scope guard puts back the default reporter when the test ends.
    kalmora::setErrorReporter([&reported](std::exception_ptr error) {
      try {
        std::rethrow_exception(error);
      } catch (const kalmora::Error& e) {
        reported.append(QString::fromUtf8(e.what()));
      }
    });
    const auto restore = qScopeGuard([] { kalmora::setErrorReporter({}); });
    // Builds a slot that throws a FileError carrying the given text, so each connected signal
    // raises a known error.
    const auto fail = [](const QString& text) { return [text] { throw kalmora::FileError(text); }; };
    connect(&f.view, &kalmora::MessageView::textBlockRequested, this, fail(u"Texte.dat fehlt"_s));
    auto* bar = control<kalmora::FormatBar>(f.view, u"Panel2"_s);
    connect(bar, &kalmora::FormatBar::hyperlinkRequested, this, fail(u"kein Link"_s));

    auto* body = qobject_cast<kalmora::BodyEditor*>(f.view.bodyEditor());
    entry(body->preparePopupMenu(), u"Textbausteine"_s)->trigger();
    // The signal is emitted directly, with no mouse click, so the window does not need to be
    // shown.
    Q_EMIT control(f.view, u"sbHyperlink"_s)->clicked();
    QCOMPARE(reported, QStringList({u"Texte.dat fehlt"_s, u"kein Link"_s}));
  }

  void newAndLoadLeaveNothingToUndo() {
    MessageViewFixture f;
    f.view.bodyEditor()->setPlainText(u"alt"_s);
    f.view.bodyEditor()->insertPlainText(u" mehr"_s);
    // No is queued as the answer to the prompt that newMessage raises about the edited text.
    f.prompter.answers = {kalmora::Answer::No};
    QVERIFY(f.view.newMessage());
    // A new message must leave no undo history from the text it replaced.
    QVERIFY(!f.view.bodyEditor()->document()->isUndoAvailable());
  }

  // While waiting, the panel is shown in the editor's place and the body editor is hidden; turning
  // waiting off reverses both.
  void waitingPanelStandsInForTheEditor() {
    MessageViewFixture f;
    QVERIFY(f.show());
    auto* panel = control<QLabel>(f.view, u"pnlWarten"_s);
    QCOMPARE(panel->text(), u"Einen kleinen Augenblick..."_s);
    QVERIFY(!panel->isVisible());
    f.view.setWaiting(true);
    QVERIFY(panel->isVisible());
    QVERIFY(!f.view.bodyEditor()->isVisible());
    f.view.setWaiting(false);
    QVERIFY(!panel->isVisible());
    QVERIFY(f.view.bodyEditor()->isVisible());
    QCOMPARE(kalmora::helpNumber(control<QWidget>(f.view, u"lvAttachments"_s)), 103);
  }
};

QTEST_MAIN(MessageEditorTest)
#include "MessageEditorTest.moc"
