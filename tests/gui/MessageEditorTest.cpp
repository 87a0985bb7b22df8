// Editing in the message view: the subject limit, merge fields, the format bar following the
// selection and acting on it, hyperlinks, text blocks and the body's pop-up menu.
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QTextBlock>
#include <QTextList>
#include <QtTest>

#include "MessageViewFixture.h"
#include "help/HelpNumber.h"
#include "messageview/BodyEditor.h"
#include "messageview/FormatBar.h"
#include "messageview/HyperlinkDialog.h"

using namespace Qt::Literals::StringLiterals;
using kalmora::test::MessageViewFixture;
using kalmora::test::selectText;

namespace {

const QString kLimit = u"error: Die max. Länge des Betreffs ist erreicht!"_s;

QStringList entries(const QMenu* menu) {
  QStringList result;
  for (const QAction* action : menu->actions()) result.append(action->isSeparator() ? u"-"_s : action->text());
  return result;
}

QAction* entry(const QMenu* menu, const QString& text) {
  for (QAction* action : menu->actions()) {
    if (action->text() == text) return action;
  }
  return nullptr;
}

template <typename T = QAbstractButton>
T* control(const kalmora::MessageView& view, const QString& name) {
  T* found = view.findChild<T*>(name);
  if (!found) qFatal("no control %s", qPrintable(name));
  return found;
}

bool isDown(const kalmora::MessageView& view, const QString& name) { return control(view, name)->isChecked(); }

}  // namespace

class MessageEditorTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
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

  void pastedLineBreaksBecomeBlanksInTheSubject() {
    MessageViewFixture f;
    QApplication::clipboard()->setText(u"Angebot\r\nfür\nSie"_s);
    f.view.subjectField()->paste();
    QCOMPARE(f.view.subjectField()->text(), u"Angebot für Sie"_s);
    QCOMPARE(f.view.subjectField()->cursorPosition(), 15);
    f.prompter.saveAnswers = {f.messagePath(u"Einzeilig.kbr"_s)};
    QVERIFY(f.view.saveMessage());  // would be refused with a line break in the subject
  }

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
    f.view.subjectField()->setSelection(12, 6);  // "Kunden"
    QVERIFY(selectText(f.view.bodyEditor(), u"Preisliste"_s));
    QWidget* target = focus == u"subject" ? static_cast<QWidget*>(f.view.subjectField())
                      : focus == u"body"  ? static_cast<QWidget*>(f.view.bodyEditor())
                                          : control<QWidget>(f.view, u"lvAttachments"_s);
    target->setFocus();

    control(f.view, u"btnEinfgen"_s)->click();
    QMenu* menu = f.view.mergeFieldMenu();
    QAction* name = entry(menu, u"Name"_s);
    QVERIFY(name);
    QVERIFY(!f.view.message().isModified());
    name->trigger();
    QCOMPARE(f.view.subjectField()->text(), subject);
    QCOMPARE(f.view.bodyEditor()->toPlainText(), body);
    QCOMPARE(f.view.message().subjectModified, focus == u"subject");
    QCOMPARE(f.view.message().bodyModified, focus == u"body");
    menu->hide();
  }

  void mergeFieldMenuIsBuiltWhenItOpens() {
    MessageViewFixture f;
    QVERIFY(f.show());
    f.view.subjectField()->setFocus();
    control(f.view, u"btnEinfgen"_s)->click();
    const QStringList fixed{u"Aktuelles Datum"_s, u"Aktuelle Zeit"_s, u"Zeitstempel"_s, u"-"_s};
    QCOMPARE(entries(f.view.mergeFieldMenu()), fixed);  // no group open
    QCOMPARE(f.view.mergeFieldMenu()->pos(), control(f.view, u"btnEinfgen"_s)->mapToGlobal(QPoint(0, 24)));
    f.view.mergeFieldMenu()->hide();

    QStringList fields{u"Selektiert"_s, u"LfdNr"_s, u"Name"_s, u"EMail Adresse"_s, u"Firma & Co"_s};
    f.view.setGroupFieldsProvider([&fields] { return fields; });
    control(f.view, u"btnEinfgen"_s)->click();
    const QStringList withFields = fixed + QStringList{u"LfdNr"_s, u"Name"_s, u"EMail Adresse"_s, u"Firma && Co"_s};
    QCOMPARE(entries(f.view.mergeFieldMenu()), withFields);
    entry(f.view.mergeFieldMenu(), u"Firma && Co"_s)->trigger();
    QCOMPARE(f.view.subjectField()->text(), u"[Firma & Co]"_s);
    entry(f.view.mergeFieldMenu(), u"Aktuelles Datum"_s)->trigger();
    QCOMPARE(f.view.subjectField()->text(), u"[Firma & Co][Aktuelles Datum]"_s);

    fields = {u"Ort"_s};  // another group: the next opening shows its fields only
    control(f.view, u"btnEinfgen"_s)->click();
    QCOMPARE(entries(f.view.mergeFieldMenu()), fixed + QStringList{u"Ort"_s});
    f.view.mergeFieldMenu()->hide();
  }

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

  void formatBarFollowsTheSelection_data() {
    QTest::addColumn<QString>("text");  // selected (or, with a leading "|", the typing position after it)
    QTest::addColumn<QStringList>("down");
    QTest::addColumn<QString>("font");
    QTest::addColumn<QString>("size");
    QTest::addColumn<QString>("color");
    QTest::addColumn<bool>("hyperlink");
    const QStringList left{u"sbLinks"_s};
    QTest::newRow("plain") << u"schlicht"_s << left << u"Times New Roman"_s << u"12"_s << u"Schwarz"_s << true;
    QTest::newRow("bold") << u"fett"_s << QStringList{u"sbFett"_s, u"sbLinks"_s} << u"Times New Roman"_s << u"12"_s
                          << u"Schwarz"_s << true;
    QTest::newRow("bold and plain mixed")
        << u"schlicht fett"_s << left << u"Times New Roman"_s << u"12"_s << u"Schwarz"_s << true;
    QTest::newRow("italic underlined") << u"schief"_s << QStringList{u"sbKursiv"_s, u"sbUnderline"_s, u"sbLinks"_s}
                                       << u"Times New Roman"_s << u"12"_s << u"Schwarz"_s << true;
    QTest::newRow("Arial 14 red") << u"rot"_s << left << u"Arial"_s << u"14"_s << u"Rot"_s << true;
    QTest::newRow("colour outside the list, size outside the list")
        << u"eigen"_s << left << u"Times New Roman"_s << u"12"_s << QString() << true;
    QTest::newRow("two fonts, two sizes") << u"rot eigen"_s << left << QString() << u"12"_s << QString() << true;
    QTest::newRow("centred") << u"mitte"_s << QStringList{u"sbZentriert"_s} << u"Times New Roman"_s << u"12"_s
                             << u"Schwarz"_s << true;
    QTest::newRow("right, typing position")
        << u"|rechts"_s << QStringList{u"sbRechts"_s} << u"Times New Roman"_s << u"12"_s << u"Schwarz"_s << false;
    QTest::newRow("bullet, typing position") << u"|Punkt"_s << QStringList{u"sbLinks"_s, u"sbBullet"_s}
                                             << u"Times New Roman"_s << u"12"_s << u"Schwarz"_s << false;
  }
  void formatBarFollowsTheSelection() {
    QFETCH(QString, text);
    QFETCH(QStringList, down);
    QFETCH(QString, font);
    QFETCH(QString, size);
    QFETCH(QString, color);
    QFETCH(bool, hyperlink);
    MessageViewFixture f;
    QVERIFY(f.view.newMessage());
    QTextEdit* body = f.view.bodyEditor();
    QTextCursor cursor = body->textCursor();
    const auto write = [&cursor](const QString& text, auto change) {
      QTextCharFormat format;
      change(format);
      cursor.insertText(text, format);
    };
    write(u"schlicht "_s, [](QTextCharFormat&) {});
    write(u"fett "_s, [](QTextCharFormat& f) { f.setFontWeight(QFont::Bold); });
    write(u"schief "_s, [](QTextCharFormat& f) {
      f.setFontItalic(true);
      f.setFontUnderline(true);
    });
    write(u"rot "_s, [](QTextCharFormat& f) {
      f.setFontFamilies({u"Arial"_s});
      f.setFontPointSize(14);
      f.setForeground(QColor(0xFF, 0, 0));
    });
    write(u"eigen"_s, [](QTextCharFormat& f) {
      f.setFontPointSize(11);  // not in the list: the list stays at the last size shown
      f.setForeground(QColor(0x12, 0x34, 0x56));
    });
    cursor.insertBlock();
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    cursor.setBlockFormat(centred);
    write(u"mitte"_s, [](QTextCharFormat&) {});
    cursor.insertBlock();
    QTextBlockFormat right;
    right.setAlignment(Qt::AlignRight);
    cursor.setBlockFormat(right);
    write(u"rechts"_s, [](QTextCharFormat&) {});
    cursor.insertBlock(QTextBlockFormat());
    cursor.createList(QTextListFormat::ListDisc);
    write(u"Punkt"_s, [](QTextCharFormat&) {});
    // Every case starts from the same state of the lists.
    QVERIFY(selectText(body, u"rot"_s));
    QVERIFY(selectText(body, u"schlicht"_s));

    const bool typing = text.startsWith(u'|');
    QVERIFY(selectText(body, typing ? text.mid(1) : text));
    if (typing) {
      QTextCursor position = body->textCursor();
      position.clearSelection();
      body->setTextCursor(position);
    }

    QStringList pressed;
    for (const QString& name :
         {u"sbFett"_s, u"sbKursiv"_s, u"sbUnderline"_s, u"sbLinks"_s, u"sbZentriert"_s, u"sbRechts"_s, u"sbBullet"_s}) {
      if (isDown(f.view, name)) pressed.append(name);
    }
    QCOMPARE(pressed, down);
    QCOMPARE(control<QComboBox>(f.view, u"cbxFont"_s)->currentText(), font);
    QCOMPARE(control<QComboBox>(f.view, u"cbxSize"_s)->currentText(), size);
    QCOMPARE(control<QComboBox>(f.view, u"cbxColor"_s)->currentText(), color);
    QCOMPARE(control(f.view, u"sbHyperlink"_s)->isEnabled(), hyperlink);
  }

  void formatCommandsActOnTheSelection() {
    MessageViewFixture f;
    QVERIFY(f.show());
    // Before the first New the body writes in 11 points, which the size list does not offer.
    QCOMPARE(control<QComboBox>(f.view, u"cbxSize"_s)->currentText(), QString());
    QVERIFY(f.view.newMessage());
    QTextEdit* body = f.view.bodyEditor();
    // At the typing position the button sets the format of what is typed next.
    control(f.view, u"sbFett"_s)->click();
    QVERIFY(isDown(f.view, u"sbFett"_s));
    control(f.view, u"sbFett"_s)->click();
    QVERIFY(!isDown(f.view, u"sbFett"_s));
    body->setPlainText(u"eins zwei\ndrei"_s);
    QVERIFY(selectText(body, u"zwei"_s));
    control(f.view, u"sbFett"_s)->click();
    QVERIFY(isDown(f.view, u"sbFett"_s));
    QVERIFY(selectText(body, u"eins zwei"_s));  // half bold: bold is added to all
    QVERIFY(!isDown(f.view, u"sbFett"_s));
    control(f.view, u"sbFett"_s)->click();
    QVERIFY(isDown(f.view, u"sbFett"_s));
    control(f.view, u"sbFett"_s)->click();  // all bold: removed from all
    QVERIFY(selectText(body, u"zwei"_s));
    QVERIFY(!isDown(f.view, u"sbFett"_s));
    control(f.view, u"sbKursiv"_s)->click();
    control(f.view, u"sbUnderline"_s)->click();
    QVERIFY(selectText(body, u"zwei"_s));
    QVERIFY(body->currentCharFormat().fontItalic());
    QVERIFY(body->currentCharFormat().fontUnderline());

    Q_EMIT control<QComboBox>(f.view, u"cbxColor"_s)->activated(4);  // "Dunkelblau"
    Q_EMIT control<QComboBox>(f.view, u"cbxSize"_s)->textActivated(u"18"_s);
    Q_EMIT control<QComboBox>(f.view, u"cbxFont"_s)->textActivated(u"Arial"_s);
    QVERIFY(selectText(body, u"zwei"_s));
    const QTextCharFormat format = body->currentCharFormat();
    QCOMPARE(format.foreground().color(), QColor(0, 0, 0x80));
    QCOMPARE(format.fontPointSize(), 18.0);
    QCOMPARE(format.font().family(), u"Arial"_s);
    QVERIFY(selectText(body, u"eins"_s));  // the neighbours keep their format
    QCOMPARE(body->currentCharFormat().fontPointSize(), 0.0);

    QTextCursor both = body->textCursor();
    both.setPosition(2);
    both.setPosition(body->document()->characterCount() - 2, QTextCursor::KeepAnchor);
    body->setTextCursor(both);
    control(f.view, u"sbRechts"_s)->click();
    QVERIFY(body->document()->firstBlock().blockFormat().alignment().testFlag(Qt::AlignRight));
    QVERIFY(body->document()->lastBlock().blockFormat().alignment().testFlag(Qt::AlignRight));
    QVERIFY(isDown(f.view, u"sbRechts"_s) && !isDown(f.view, u"sbLinks"_s));
    control(f.view, u"sbBullet"_s)->click();
    QVERIFY(body->document()->firstBlock().textList() && body->document()->lastBlock().textList());
    QVERIFY(isDown(f.view, u"sbBullet"_s));
    control(f.view, u"sbBullet"_s)->click();
    QVERIFY(!body->document()->firstBlock().textList() && !body->document()->lastBlock().textList());
    QCOMPARE(body->document()->firstBlock().blockFormat().indent(), 0);
    QVERIFY(!isDown(f.view, u"sbBullet"_s));
    QVERIFY(f.view.message().bodyModified);

    // New: default format, left-aligned, no bullets.
    f.prompter.answers = {kalmora::Answer::No};
    QVERIFY(f.view.newMessage());
    QStringList down;
    for (const QString& name : {u"sbFett"_s, u"sbZentriert"_s, u"sbRechts"_s, u"sbBullet"_s, u"sbLinks"_s}) {
      if (isDown(f.view, name)) down.append(name);
    }
    QCOMPARE(down, QStringList{u"sbLinks"_s});
    QCOMPARE(control<QComboBox>(f.view, u"cbxSize"_s)->currentText(), u"12"_s);
    QCOMPARE(control<QComboBox>(f.view, u"cbxFont"_s)->currentText(), u"Times New Roman"_s);
  }

  void bodyReplacedWholeAfterATypingFormatChange() {
    // The editor reports the format change of a replaced text before its cursor has a document
    // again; the format bar must wait for the next report (this crashed).
    MessageViewFixture f;
    QVERIFY(f.show());
    control(f.view, u"sbKursiv"_s)->click();
    f.view.bodyEditor()->setPlainText(u"neu"_s);  // the editor keeps the typing format for it
    QCOMPARE(isDown(f.view, u"sbKursiv"_s), f.view.bodyEditor()->currentCharFormat().fontItalic());
    const QString path = f.messagePath(u"Text.kbr"_s);
    kalmora::test::writeFile(path, "Text\r\n0\r\n");
    kalmora::test::writeFile(kalmora::MessageFile::bodyPath(path), "kein RTF");
    control(f.view, u"sbKursiv"_s)->click();
    f.view.openMessageFile(path);  // a body file that is no RTF opens as text, in the default format
    QCOMPARE(f.view.bodyEditor()->toPlainText(), u"kein RTF"_s);
    QVERIFY(!isDown(f.view, u"sbKursiv"_s));
    QVERIFY(!f.view.bodyEditor()->currentCharFormat().fontItalic());
  }

  void formatBarShowsOnlyForHtmlMailsOverSmtp() {
    MessageViewFixture f;
    QVERIFY(f.show());
    QWidget* bar = control<QWidget>(f.view, u"Panel2"_s);
    f.settings.setFlag(kalmora::Key::Mapi, true);
    f.settings.setFlag(kalmora::Key::UseHTML, true);
    QVERIFY(bar->isHidden());
    f.settings.setFlag(kalmora::Key::SMTP, true);
    QVERIFY(!bar->isHidden());
    f.settings.setFlag(kalmora::Key::UseHTML, false);
    QVERIFY(bar->isHidden());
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
  void hyperlinkAnchorPerType() {
    QFETCH(QString, type);
    QFETCH(QString, url);
    QFETCH(QString, anchor);
    MessageViewFixture f;
    QVERIFY(f.show());
    QTextEdit* body = f.view.bodyEditor();
    body->setPlainText(u"Unsere Preisliste anbei"_s);
    QVERIFY(selectText(body, u"Preisliste"_s));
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
    QCOMPARE(body->toPlainText(), u"Unsere "_s + anchor + u" anbei"_s);
  }

  void hyperlinkCancelledOrWithoutSelectionChangesNothing() {
    MessageViewFixture f;
    QVERIFY(f.show());
    QTextEdit* body = f.view.bodyEditor();
    body->setPlainText(u"Unsere Preisliste"_s);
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
    QCOMPARE(kalmora::HyperlinkDialog::anchor(-1, u"x"_s, u"y"_s), u"<a href=\"x\">y</a>"_s);
  }

  void textBlockGoesInFrontOfTheSelection() {
    MessageViewFixture f;
    QVERIFY(f.show());
    QTextEdit* body = f.view.bodyEditor();
    f.open(QString(), u"Hallo Welt"_s);
    f.view.subjectField()->setFocus();  // a text block always goes into the body
    QVERIFY(selectText(body, u"Welt"_s));
    QVERIFY(!f.view.message().isModified());
    f.view.insertTextBlock(u"liebe\nschöne "_s);
    QCOMPARE(body->toPlainText(), u"Hallo liebe\nschöne Welt"_s);
    QVERIFY(f.view.message().bodyModified);
    QCOMPARE(f.view.subjectField()->text(), QString());
    f.view.insertTextBlock(QString());  // an empty block inserts nothing
    QCOMPARE(body->toPlainText(), u"Hallo liebe\nschöne Welt"_s);
  }

  void bodyPopupEnablesWhatCanAct() {
    MessageViewFixture f;
    QVERIFY(f.show());
    auto* body = qobject_cast<kalmora::BodyEditor*>(f.view.bodyEditor());
    QVERIFY(body);
    bool haveBlocks = false;
    f.view.setTextBlocksAvailable([&haveBlocks] { return haveBlocks; });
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
    entry(menu, u"Rückgängig"_s)->trigger();
    QCOMPARE(body->toPlainText(), u"Text"_s);

    QSignalSpy requested(&f.view, &kalmora::MessageView::textBlockRequested);
    entry(menu, u"Textbausteine"_s)->trigger();
    QCOMPARE(requested.size(), 1);
  }

  void newAndLoadLeaveNothingToUndo() {
    MessageViewFixture f;
    f.view.bodyEditor()->setPlainText(u"alt"_s);
    f.view.bodyEditor()->insertPlainText(u" mehr"_s);
    f.prompter.answers = {kalmora::Answer::No};
    QVERIFY(f.view.newMessage());
    QVERIFY(!f.view.bodyEditor()->document()->isUndoAvailable());
  }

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
