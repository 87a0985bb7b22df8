// The body's formatting: the format bar following the editor's selection and acting on it,
// its visibility, and the default format of a new or loaded body.
#include <QApplication>
#include <QComboBox>
#include <QTextBlock>
#include <QTextList>
#include <QtTest>

#include "MessageViewFixture.h"

using namespace Qt::Literals::StringLiterals;
using kalmora::test::control;
using kalmora::test::isDown;
using kalmora::test::MessageViewFixture;
using kalmora::test::selectText;

// Each slot builds its own MessageViewFixture, so no editor content, typing format or settings
// flag carries over from one slot to the next.
class BodyFormatTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // Each row selects one run of the body written by the test below and gives the bar's expected
  // state: the toggle buttons that are down, the texts of the three combo boxes, and whether
  // sbHyperlink is enabled. An empty QString means the combo box shows no text.
  void formatBarFollowsTheSelection_data() {
    QTest::addColumn<QString>("text");  // selected (or, with a leading "|", the typing position after it)
    QTest::addColumn<QStringList>("down");
    QTest::addColumn<QString>("font");
    QTest::addColumn<QString>("size");
    QTest::addColumn<QString>("color");
    QTest::addColumn<bool>("hyperlink");
    // The row list used wherever the only button down is sbLinks, the alignment a block gets when
    // it sets none.
    const QStringList left{u"sbLinks"_s};
    QTest::newRow("plain") << u"schlicht"_s << left << u"Times New Roman"_s << u"12"_s << u"Schwarz"_s << true;
    QTest::newRow("bold") << u"fett"_s << QStringList{u"sbFett"_s, u"sbLinks"_s} << u"Times New Roman"_s << u"12"_s
                          << u"Schwarz"_s << true;
    // The selection covers the plain run "schlicht " and part of the bold run "fett ". Because the
    // two differ, sbFett is not down, while font, size and colour, which both runs share, still
    // show.
    QTest::newRow("bold and plain mixed")
        << u"schlicht fett"_s << left << u"Times New Roman"_s << u"12"_s << u"Schwarz"_s << true;
    QTest::newRow("italic underlined") << u"schief"_s << QStringList{u"sbKursiv"_s, u"sbUnderline"_s, u"sbLinks"_s}
                                       << u"Times New Roman"_s << u"12"_s << u"Schwarz"_s << true;
    QTest::newRow("Arial 14 red") << u"rot"_s << left << u"Arial"_s << u"14"_s << u"Rot"_s << true;
    // "eigen" is written at 11 points in its own colour. The size list keeps "12", the value it
    // showed for "schlicht" just before, and the colour list shows no text.
    QTest::newRow("colour outside the list, size outside the list")
        << u"eigen"_s << left << u"Times New Roman"_s << u"12"_s << QString() << true;
    // "rot eigen" spans Arial/14 and the default family at 11. The font list goes blank, the size
    // list keeps the "12" shown last, and the colour list goes blank.
    QTest::newRow("two fonts, two sizes") << u"rot eigen"_s << left << QString() << u"12"_s << QString() << true;
    QTest::newRow("centred") << u"mitte"_s << QStringList{u"sbZentriert"_s} << u"Times New Roman"_s << u"12"_s
                             << u"Schwarz"_s << true;
    // Typing-position rows expect sbHyperlink disabled. Every row with a real selection expects it
    // enabled.
    QTest::newRow("right, typing position")
        << u"|rechts"_s << QStringList{u"sbRechts"_s} << u"Times New Roman"_s << u"12"_s << u"Schwarz"_s << false;
    QTest::newRow("bullet, typing position") << u"|Punkt"_s << QStringList{u"sbLinks"_s, u"sbBullet"_s}
                                             << u"Times New Roman"_s << u"12"_s << u"Schwarz"_s << false;
  }
  // Builds a single body that holds every format under test, brings the lists to a common state,
  // then selects the row's text and reads the whole format bar.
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
    // Each run is inserted with a fresh QTextCharFormat that carries only what its lambda sets.
    // Anything left unset comes from the document default, which is why the plain runs report
    // Times New Roman, 12.
    const auto write = [&cursor](const QString& text, auto change) {
      QTextCharFormat format;
      change(format);
      cursor.insertText(text, format);
    };
    // Each run's trailing space takes that run's format, so run boundaries fall after the spaces.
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
    // insertBlock starts a new paragraph, and setBlockFormat then gives only that paragraph its
    // alignment.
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
    // An empty QTextBlockFormat is passed because a bare insertBlock would copy the right
    // alignment of the block before it. The bullet row expects sbLinks down.
    cursor.insertBlock(QTextBlockFormat());
    // Turns the new block into a disc list item, which the bar must report through sbBullet.
    cursor.createList(QTextListFormat::ListDisc);
    write(u"Punkt"_s, [](QTextCharFormat&) {});
    // Every case starts from the same state of the lists.
    QVERIFY(selectText(body, u"rot"_s));
    QVERIFY(selectText(body, u"schlicht"_s));

    // A leading '|' marks a typing-position row. The marker is stripped before the text is
    // searched.
    const bool typing = text.startsWith(u'|');
    QVERIFY(selectText(body, typing ? text.mid(1) : text));
    if (typing) {
      // Dropping only the selection keeps the cursor's position inside the chosen block. The bar
      // then reports a caret with nothing selected, which is what disables sbHyperlink.
      QTextCursor position = body->textCursor();
      position.clearSelection();
      body->setTextCursor(position);
    }

    QStringList pressed;
    // Buttons are checked in a fixed order so that the collected list can be compared directly
    // with the row's "down" list, which uses the same order.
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
    // The view is shown before any New, so the first check sees the size list as the body starts
    // out.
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
    // Replaces the body with two blocks, "eins zwei" and "drei", for the selection tests below.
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

    // Emitting the combo boxes' activation signals runs the view's handlers as a user's choice
    // would. All three apply to the selected "zwei".
    Q_EMIT control<QComboBox>(f.view, u"cbxColor"_s)->activated(4);  // "Dunkelblau"
    Q_EMIT control<QComboBox>(f.view, u"cbxSize"_s)->textActivated(u"18"_s);
    Q_EMIT control<QComboBox>(f.view, u"cbxFont"_s)->textActivated(u"Arial"_s);
    QVERIFY(selectText(body, u"zwei"_s));
    const QTextCharFormat format = body->currentCharFormat();
    QCOMPARE(format.foreground().color(), QColor(0, 0, 0x80));
    QCOMPARE(format.fontPointSize(), 18.0);
    QCOMPARE(format.font().family(), u"Arial"_s);
    QVERIFY(selectText(body, u"eins"_s));  // the neighbours keep their format
    // fontPointSize() is 0 when the character format sets no size. "eins" therefore still takes
    // its size from the document default.
    QCOMPARE(body->currentCharFormat().fontPointSize(), 0.0);

    // Worked example: "eins zwei\ndrei" has 14 characters plus the final paragraph separator, so
    // characterCount() is 15. The selection runs from 2 (inside "eins") to 13 (inside "drei"),
    // touching both blocks but covering neither one wholly.
    QTextCursor both = body->textCursor();
    both.setPosition(2);
    both.setPosition(body->document()->characterCount() - 2, QTextCursor::KeepAnchor);
    body->setTextCursor(both);
    // Alignment goes to every block the selection touches, not only to the block holding the
    // cursor.
    control(f.view, u"sbRechts"_s)->click();
    QVERIFY(body->document()->firstBlock().blockFormat().alignment().testFlag(Qt::AlignRight));
    QVERIFY(body->document()->lastBlock().blockFormat().alignment().testFlag(Qt::AlignRight));
    QVERIFY(isDown(f.view, u"sbRechts"_s) && !isDown(f.view, u"sbLinks"_s));
    // The first click puts both blocks in a list. The second takes them out again and must leave
    // no list indent behind.
    control(f.view, u"sbBullet"_s)->click();
    QVERIFY(body->document()->firstBlock().textList() && body->document()->lastBlock().textList());
    QVERIFY(isDown(f.view, u"sbBullet"_s));
    control(f.view, u"sbBullet"_s)->click();
    QVERIFY(!body->document()->firstBlock().textList() && !body->document()->lastBlock().textList());
    QCOMPARE(body->document()->firstBlock().blockFormat().indent(), 0);
    QVERIFY(!isDown(f.view, u"sbBullet"_s));
    // The format commands alone, with no typed text, mark the body as modified.
    QVERIFY(f.view.message().bodyModified);

    // New: default format, left-aligned, no bullets.
    f.prompter.answers = {kalmora::Answer::No};
    QVERIFY(f.view.newMessage());
    QStringList down;
    // Only sbLinks may be down after New, whichever buttons were down before it.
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
    // With the caret at the typing position, the click changes only the format of what is typed
    // next.
    control(f.view, u"sbKursiv"_s)->click();
    f.view.bodyEditor()->setPlainText(u"neu"_s);  // the editor keeps the typing format for it
    // The button must match whatever format the editor kept for the replaced text, instead of
    // reading a cursor that has no document yet.
    QCOMPARE(isDown(f.view, u"sbKursiv"_s), f.view.bodyEditor()->currentCharFormat().fontItalic());
    const QString path = f.messagePath(u"Text.kbr"_s);
    // A message file plus a body file whose content is not RTF, so the load falls back to plain
    // text.
    kalmora::test::writeFile(path, "Text\r\n0\r\n");
    kalmora::test::writeFile(kalmora::MessageFile::bodyPath(path), "kein RTF");
    // Whatever state this second click leaves, the loaded body must come up in the default format
    // with sbKursiv up.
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
    // MAPI with HTML on keeps the bar hidden. Adding SMTP shows it, and turning HTML off hides it
    // again, so the bar needs both UseSmtp and SendHtml.
    f.settings.setFlag(kalmora::Key::UseMapi, true);
    f.settings.setFlag(kalmora::Key::SendHtml, true);
    QVERIFY(bar->isHidden());
    f.settings.setFlag(kalmora::Key::UseSmtp, true);
    QVERIFY(!bar->isHidden());
    f.settings.setFlag(kalmora::Key::SendHtml, false);
    QVERIFY(bar->isHidden());
  }

  // The body's default format belongs to the message, not to the editor widget: when the
  // desktop's font changes, text without a font of its own keeps Times New Roman, 12 points.
  void desktopFontChangeKeepsTheBodyFormat() {
    MessageViewFixture f;
    const QString path = f.messagePath(u"Ohne Schrift.kbr"_s);
    kalmora::test::writeFile(path, "Betreff\r\n0\r\n");
    // The RTF names no font, so the text relies on the body's default format.
    kalmora::test::writeFile(kalmora::MessageFile::bodyPath(path), "{\\rtf1\\ansi Guten Tag\\par}");
    f.view.openMessageFile(path);
    const QByteArray before = f.view.message().bodyRtf;
    QVERIFY(before.contains("Times New Roman"));
    const QFont desktop = QApplication::font();
    // Switches the desktop font to Arial, 20. If the body followed the application font, both
    // defaultFont and bodyRtf would change.
    QApplication::setFont(QFont(u"Arial"_s, 20));
    QCoreApplication::sendPostedEvents();  // the widgets hear of it through posted events
    const QFont body = f.view.bodyEditor()->document()->defaultFont();
    const QByteArray after = f.view.message().bodyRtf;
    // The desktop font is restored before any comparison. A failing QCOMPARE returns at once and
    // would otherwise leave Arial set for the remaining slots.
    QApplication::setFont(desktop);
    QCoreApplication::sendPostedEvents();
    QCOMPARE(body.family(), u"Times New Roman"_s);
    QCOMPARE(body.pointSize(), 12);
    // The stored RTF is unchanged byte for byte, and the message does not count as modified.
    QCOMPARE(after, before);
    QVERIFY(!f.view.message().isModified());
  }
};

// Creates the application object the widgets need and runs every private slot above as a test.
QTEST_MAIN(BodyFormatTest)
#include "BodyFormatTest.moc"
