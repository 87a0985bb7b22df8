// A body typed in the editor control with the format bar's commands is saved as RTF and read
// back into a second editor identical.
#include <QTextEdit>
#include <QTextList>
#include <QtTest>

#include "RtfDescribe.h"
#include "rtf/RtfReader.h"
#include "rtf/RtfWriter.h"

using namespace Qt::Literals::StringLiterals;

class RtfEditorTest : public QObject {
  Q_OBJECT

 private:
  // Key by key, as typed; a character without a key of its own (ü, ß) comes as the text of a
  // key event, as a keyboard layout delivers it.
  static void type(QTextEdit& edit, const QString& text) {
    for (QChar ch : text) {
      if (ch.unicode() < 0x80) {
        QTest::keyClick(&edit, char(ch.unicode()));
      } else {
        QTest::sendKeyEvent(QTest::Click, &edit, Qt::Key_unknown, QString(ch), Qt::NoModifier);
      }
    }
  }
  static void enter(QTextEdit& edit) { QTest::keyClick(&edit, Qt::Key_Return); }

 private Q_SLOTS:
  void typedBodyIsSavedAndReadBackIdentical() {
    QTextEdit edit;
    kalmora::applyDefaultBodyFormat(*edit.document());
    edit.show();
    QVERIFY(QTest::qWaitForWindowExposed(&edit));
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
    edit.insertPlainText(u" ab 5 €"_s);
    enter(edit);

    edit.setAlignment(Qt::AlignRight);
    edit.setTextColor(Qt::black);
    type(edit, u"rechtsbündig"_s);
    enter(edit);

    edit.setAlignment(Qt::AlignLeft);
    edit.setFontFamily(u"Arial"_s);
    edit.setFontPointSize(14);
    type(edit, u"Arial mit 14 Punkt"_s);
    enter(edit);

    edit.setFontFamily(u"Times New Roman"_s);
    edit.setFontPointSize(12);
    edit.textCursor().createList(QTextListFormat::ListDisc);
    type(edit, u"erster Punkt"_s);
    enter(edit);
    edit.setFontItalic(true);
    type(edit, u"zweiter Punkt: äöüÄÖÜß"_s);
    edit.setFontItalic(false);
    enter(edit);
    QTextCursor cursor = edit.textCursor();
    QVERIFY(cursor.currentList());
    cursor.currentList()->remove(cursor.block());
    QTextBlockFormat unindented = cursor.blockFormat();
    unindented.setIndent(0);
    cursor.setBlockFormat(unindented);
    edit.setFontUnderline(true);
    type(edit, u"Gruß"_s);
    QTest::keyClick(&edit, Qt::Key_Tab);
    type(edit, u"Ende"_s);

    const QByteArray rtf = kalmora::RtfWriter::write(*edit.document());
    QVERIFY2(rtf.contains("\\b M\\'fcller\\b0 ,\\par\r\n"), rtf.constData());
    QVERIFY2(rtf.contains("\\pard\\qc\\cf1 Angebot f\\'fcr Gr\\'f6\\'dfen\\cf2  ab 5 \\'80\\par\r\n"), rtf.constData());
    QVERIFY2(rtf.contains("\\pard\\qr\\cf3 rechtsb\\'fcndig\\par\r\n"), rtf.constData());
    QVERIFY2(rtf.contains("{\\pntext\\f2\\'B7\\tab}{\\*\\pn\\pnlvlblt\\pnf2\\pnindent0{\\pntxtb\\'B7}}"),
             rtf.constData());
    QVERIFY2(rtf.contains("\\pard\\ul\\i0 Gru\\'df\\tab Ende\\par\r\n}"), rtf.constData());

    QTextEdit loaded;
    kalmora::RtfReader::read(rtf, *loaded.document());
    QCOMPARE(kalmora::test::describe(*loaded.document()), kalmora::test::describe(*edit.document()));
    QCOMPARE(kalmora::RtfWriter::write(*loaded.document()), rtf);
  }
};

QTEST_MAIN(RtfEditorTest)
#include "RtfEditorTest.moc"
