// A body typed in the editor control with the format bar's commands is saved as RTF, read back
// into a second editor identical and converted to the HTML mail.
#include <QTextEdit>
#include <QTextList>
#include <QtTest>

#include "RtfDescribe.h"
#include "core/platform/Cp1252.h"
#include "core/rtf/RtfReader.h"
#include "core/rtf/RtfWriter.h"
#include "core/rtf2html/RtfHtml.h"

using namespace Qt::Literals::StringLiterals;

// Typing is mixed with the formatting calls a format bar would make. Each setter changes the
// format for the text typed after it, and the expected RTF follows those changes paragraph by
// paragraph.
class RtfEditorTest : public QObject {
  Q_OBJECT

 private:
  // Key by key, as typed; a character without a key of its own (ü, ß) comes as the text of a
  // key event, as a keyboard layout delivers it.
  static void type(QTextEdit& edit, const QString& text) {
    // ASCII characters go as key clicks of their character. Any other character is sent as the
    // text of a Key_unknown event.
    for (QChar ch : text) {
      if (ch.unicode() < 0x80) {
        QTest::keyClick(&edit, char(ch.unicode()));
      } else {
        QTest::sendKeyEvent(QTest::Click, &edit, Qt::Key_unknown, QString(ch), Qt::NoModifier);
      }
    }
  }
  // Return ends the current paragraph, which the writer emits as \par followed by CRLF.
  static void enter(QTextEdit& edit) { QTest::keyClick(&edit, Qt::Key_Return); }

 private Q_SLOTS:
  void typedBodyIsSavedAndReadBackIdentical() {
    QTextEdit edit;
    // The expected RTF opens in font f0, Times New Roman, at \fs24. RTF sizes are half-points, so
    // this is 12 point.
    kalmora::applyDefaultBodyFormat(*edit.document());
    edit.show();
    QVERIFY(QTest::qWaitForWindowExposed(&edit));
    // The focus lets the key events land in the editor.
    edit.setFocus();

    type(edit, u"Sehr geehrte Frau "_s);
    edit.setFontWeight(QFont::Bold);
    type(edit, u"Müller"_s);
    edit.setFontWeight(QFont::Normal);
    type(edit, u","_s);
    enter(edit);

    edit.setAlignment(Qt::AlignHCenter);
    edit.setTextColor(Qt::red);
    type(edit, u"Angebot für Größen"_s);
    edit.setTextColor(QColor(0x00, 0x00, 0x80));  // "Dunkelblau" of the colour list
    // Inserted text takes the current character format, so it is written under \cf2, the dark
    // blue.
    edit.insertPlainText(u" ab 5 Stück"_s);       // pasted
    enter(edit);

    edit.setAlignment(Qt::AlignRight);
    edit.setTextColor(Qt::black);
    type(edit, u"rechtsbündig"_s);
    enter(edit);

    edit.setAlignment(Qt::AlignLeft);
    edit.setFontFamily(u"Arial"_s);
    // 14 point appears as \fs28 in the expected RTF.
    edit.setFontPointSize(14);
    type(edit, u"Arial mit 14 Punkt"_s);
    enter(edit);

    edit.setFontFamily(u"Times New Roman"_s);
    edit.setFontPointSize(12);
    // The list turns the paragraph into a bullet. The writer emits it with a \pntext prefix in
    // font f2, Symbol, which is why Symbol appears in the font table.
    edit.textCursor().createList(QTextListFormat::ListDisc);
    type(edit, u"erster Punkt"_s);
    enter(edit);
    edit.setFontItalic(true);
    type(edit, u"zweiter Punkt: äöüÄÖÜß"_s);
    edit.setFontItalic(false);
    enter(edit);
    // The last paragraph is taken out of the list, and its indent is cleared as well. Only then is
    // "Gruß" written after a plain \pard without bullet groups.
    QTextCursor cursor = edit.textCursor();
    QVERIFY(cursor.currentList());
    cursor.currentList()->remove(cursor.block());
    QTextBlockFormat unindented = cursor.blockFormat();
    unindented.setIndent(0);
    cursor.setBlockFormat(unindented);
    edit.setFontUnderline(true);
    type(edit, u"Gruß"_s);
    // The Tab key inserts a tab character, written as \tab in the RTF and as three &nbsp; in the
    // HTML.
    QTest::keyClick(&edit, Qt::Key_Tab);
    type(edit, u"Ende"_s);

    // The colour table lists colours in order of first use: red as cf1, dark blue as cf2, black as
    // cf3. Non-ASCII characters appear as \'xx code page 1252 escapes, for example ü as \'fc.
    const QByteArray rtf = kalmora::RtfWriter::write(*edit.document());
    QCOMPARE(rtf, QByteArray("{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1031{\\fonttbl{\\f0\\fnil\\fcharset0 Times New "
                             "Roman;}{\\f1\\fnil\\fcharset0 Arial;}{\\f2\\fnil\\fcharset2 Symbol;}}\r\n"
                             "{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green0\\blue128;\\red0\\green0\\blue0;}\r\n"
                             "\\viewkind4\\uc1\\pard\\f0\\fs24 Sehr geehrte Frau \\b M\\'fcller\\b0 ,\\par\r\n"
                             "\\pard\\qc\\cf1 Angebot f\\'fcr Gr\\'f6\\'dfen\\cf2  ab 5 St\\'fcck\\par\r\n"
                             "\\pard\\qr\\cf3 rechtsb\\'fcndig\\par\r\n"
                             "\\pard\\f1\\fs28 Arial mit 14 Punkt\\par\r\n"
                             "\\pard{\\pntext\\f2\\'B7\\tab}{\\*\\pn\\pnlvlblt\\pnf2\\pnindent0{\\pntxtb\\'B7}}"
                             "\\f0\\fs24 erster Punkt\\par\r\n"
                             "{\\pntext\\f2\\'B7\\tab}\\i zweiter Punkt: \\'e4\\'f6\\'fc\\'c4\\'d6\\'dc\\'df\\par\r\n"
                             "\\pard\\ul\\i0 Gru\\'df\\tab Ende\\par\r\n}"));

    // Reading into a second editor must give a document that describes the same as the typed one.
    // Writing that document again must reproduce the same bytes, which checks the round trip in
    // both directions.
    QTextEdit loaded;
    kalmora::RtfReader::read(rtf, *loaded.document());
    QCOMPARE(kalmora::test::describe(*loaded.document()), kalmora::test::describe(*edit.document()));
    QCOMPARE(kalmora::RtfWriter::write(*loaded.document()), rtf);

    // The converter reads the editor through the same writer.
    kalmora::RtfHtml converter;
    kalmora::RtfHtml::configureForProgram(converter);
    // The RTF bytes are code page 1252, so they are decoded before the text-based conversion. The
    // HTML built from the document must equal the HTML built from the saved RTF.
    QCOMPARE(converter.richEditToHtml(*edit.document()), converter.rtfToHtml(kalmora::cp1252::decode(rtf)));

    // The HTML mail of this body: the converter finds the bullets, colours, fonts and alignment.
    QCOMPARE(kalmora::convertBodyForPreview(rtf),
             QByteArray("<HTML>\r\n<HEAD>\r\n<meta name=\"author\" content=\"morvane:it Kalmora\">\r\n"
                        "<meta http-equiv=\"content-type\" content=\"text/html;CHARSET=iso8859-1\">\r\n</HEAD>\r\n"
                        "<BODY><FONT FACE=\"Arial\" SIZE=2><FONT FACE=\"Times\"><FONT SIZE=3>Sehr geehrte Frau "
                        "<B>M&uuml;ller</B>,<BR>\r\n\r\n<P ALIGN=CENTER>\r\n<FONT COLOR=\"#FF0000\">Angebot f&uuml;r "
                        "Gr&ouml;&szlig;en<FONT COLOR=\"#000080\"> ab 5 St&uuml;ck<BR>\r\n</P>\r\n<P ALIGN=RIGHT>\r\n"
                        "<FONT COLOR=\"#000000\">rechtsb&uuml;ndig<BR>\r\n</P><FONT FACE=\"Arial,Helvetica\">"
                        "<FONT SIZE=4>Arial mit 14 Punkt<BR>\r\n\r\n<UL>\r\n<LI>&nbsp;&nbsp;&nbsp;"
                        "<FONT FACE=\"Times\"><FONT SIZE=3>erster Punkt</LI>\r\n<LI>&nbsp;&nbsp;&nbsp;<I>zweiter "
                        "Punkt: &auml;&ouml;&uuml;&Auml;&Ouml;&Uuml;&szlig;</LI>\r\n</UL>\r\n\r\n"
                        "<U></I>Gru&szlig;&nbsp;&nbsp;&nbsp;Ende<BR>\r\n</FONT></U>"
                        "</FONT></FONT></FONT></FONT></FONT></FONT></FONT></FONT></FONT>\r\n</BODY>\r\n</HTML>\r\n"));
  }
};

QTEST_MAIN(RtfEditorTest)
#include "RtfEditorTest.moc"
