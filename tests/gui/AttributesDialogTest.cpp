// The message attributes dialog: its values survive closing and new messages, its help topic,
// and its one-line header fields.
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QtTest>

#include "MessageViewFixture.h"
#include "ui/messageview/AttributesDialog.h"

using namespace Qt::Literals::StringLiterals;
using kalmora::test::MessageViewFixture;

class AttributesDialogTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void attributesDialogKeepsValuesAndShowsItsHelpTopic() {
    MessageViewFixture f;
    kalmora::AttributesDialog& dialog = f.view.attributesDialog();
    QCOMPARE(dialog.windowTitle(), u"Nachricht: Attribute"_s);
    QCOMPARE(dialog.attributes(), kalmora::MessageAttributes{});  // Normal, Normal, no header, no receipt
    QList<int> topics;
    f.view.setHelpHandler([&topics](int topic) { topics.append(topic); });
    dialog.findChild<QAbstractButton*>(u"btnHilfe"_s)->click();
    QCOMPARE(topics, QList<int>{58});

    // Chosen in the dialog, closed, then a new message and a message without the keys' values.
    QTimer::singleShot(0, &dialog, [&dialog] {
      dialog.findChild<QGroupBox*>(u"rgDringlichkeit"_s)->findChildren<QRadioButton*>().at(0)->click();
      QTest::keyClicks(dialog.findChild<QLineEdit*>(u"Edit1"_s), u"X-Liste"_s);
      dialog.findChild<QCheckBox*>(u"ckbEmpfang"_s)->click();
      dialog.findChild<QAbstractButton*>(u"btnSchliessen"_s)->click();
    });
    f.view.showAttributes();
    const kalmora::MessageAttributes chosen{0, 0, u"X-Liste"_s, QString(), true};
    QCOMPARE(f.view.message().attributes, chosen);
    QVERIFY(!f.view.message().isModified());
    QVERIFY(f.view.newMessage());
    QCOMPARE(f.view.message().attributes, chosen);
    // Closed with Escape: what was chosen stays too.
    QTimer::singleShot(0, &dialog, [&dialog] {
      dialog.findChild<QGroupBox*>(u"rgVertraulichkeit"_s)->findChildren<QRadioButton*>().at(3)->click();
      QTest::keyClick(&dialog, Qt::Key_Escape);
    });
    f.view.showAttributes();
    QCOMPARE(f.view.message().attributes.sensitivity, 3);

    // Values without an item, from a damaged file, choose "Normal".
    const QString path =
        f.writeMessage(u"Werte.kbr"_s, "W\r\n0\r\n[Main]\r\nDringlichkeit=7\r\nVertraulichkeit=-1\r\n");
    f.view.openMessageFile(path);
    QCOMPARE(f.view.message().attributes.priority, 1);
    QCOMPARE(f.view.message().attributes.sensitivity, 0);
  }

  // The extra header is one line each for name and value, like the subject: a pasted line break
  // would make the message impossible to save and split the header line of every mail.
  void pastedLineBreaksInTheExtraHeaderBecomeBlanks() {
    MessageViewFixture f;
    kalmora::AttributesDialog& dialog = f.view.attributesDialog();
    auto* name = dialog.findChild<QLineEdit*>(u"Edit1"_s);
    auto* value = dialog.findChild<QLineEdit*>(u"Edit2"_s);
    QApplication::clipboard()->setText(u"X-Liste\r\n"_s);
    name->paste();
    QApplication::clipboard()->setText(u"Herbst\r\nBcc: alle@example.org\n"_s);
    value->paste();
    QCOMPARE(f.view.message().attributes.headerName, u"X-Liste "_s);
    QCOMPARE(f.view.message().attributes.headerValue, u"Herbst Bcc: alle@example.org "_s);

    f.prompter.saveAnswers = {f.messagePath(u"Kopf.kbr"_s)};
    QVERIFY(f.view.saveMessage());
    QVERIFY(kalmora::test::readFile(f.messagePath(u"Kopf.kbr"_s))
                .contains("Header1=X-Liste \r\nHeader2=Herbst Bcc: alle@example.org \r\nEmpfang=0\r\n"));
  }
};

QTEST_MAIN(AttributesDialogTest)
#include "AttributesDialogTest.moc"
