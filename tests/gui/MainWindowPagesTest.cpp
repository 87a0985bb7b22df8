// The message and settings pages inside the main window: the start message, the save question at
// shutdown, text blocks, the attachment command's enabling, the Save command by view, help mode
// on the pages' controls, and a start-up step that fails.
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolButton>
#include <QtTest>

#include "FakeMapiBridge.h"
#include "MainWindowFixture.h"
#include "ModalAnswer.h"
#include "core/platform/Cp1252.h"
#include "core/platform/IniFile.h"
#include "core/textblocks/TextBlocks.h"
#include "ui/diagnostics/ErrorForm.h"
#include "ui/help/HelpMode.h"
#include "ui/help/HelpWindow.h"
#include "ui/messageview/AttributesDialog.h"
#include "ui/messageview/MessageView.h"
#include "ui/textblocks/TextBlockPicker.h"

using namespace Qt::Literals::StringLiterals;
using kalmora::MainWindow;
using kalmora::test::MainWindowFixture;

namespace {

QAction* command(MainWindow& window, const QString& name) { return window.findChild<QAction*>(name); }

// The example offer (two attachments) as the start message of the program folder.
QString useStartMessage(MainWindowFixture& f, const QByteArray& extraSettings = {}) {
  const QString message = f.folders.messageDir + u"Angebot.kbr"_s;
  QFile::copy(kalmora::test::testData(u"messages/Angebot.kbr"_s), message);
  QFile::copy(kalmora::test::testData(u"messages/Angebot.kxr"_s), f.folders.messageDir + u"Angebot.kxr"_s);
  kalmora::test::writeFile(f.programFile(u"Kalmora.ini"_s),
                           "[Programm]\r\nStartNachricht=" + message.toUtf8() + "\r\n" + extraSettings);
  return message;
}

QString firstLine(const QString& path) {
  const QByteArray bytes = kalmora::test::readFile(path);
  return kalmora::cp1252::decode(bytes.left(bytes.indexOf('\r')));
}

}  // namespace

class MainWindowPagesTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void startMessageIsOpenedAndNamedInTheStatusBar() {
    MainWindowFixture f;
    useStartMessage(f);
    MainWindow& window = f.start();
    QCOMPARE(window.messageView()->subjectField()->text(), u"Angebot für [Name]"_s);
    QCOMPARE(window.statusPanel(1)->text(), u"Nachricht: Angebot.kbr"_s);
  }

  // Yes saves, No discards; closing the question keeps the program running with the message.
  void saveQuestionAtShutdown_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<QString>("saved");
    QTest::newRow("Ja") << int(kalmora::Answer::Yes) << true << u"Angebot für [Name] neu"_s;
    QTest::newRow("Nein") << int(kalmora::Answer::No) << true << u"Angebot für [Name]"_s;
    QTest::newRow("geschlossen") << int(kalmora::Answer::Closed) << false << u"Angebot für [Name]"_s;
  }

  void saveQuestionAtShutdown() {
    QFETCH(int, answer);
    QFETCH(bool, closes);
    QFETCH(QString, saved);
    MainWindowFixture f;
    const QString message = useStartMessage(f);
    MainWindow& window = f.start();
    QLineEdit* subject = window.messageView()->subjectField();
    subject->setFocus();
    subject->end(false);
    QTest::keyClicks(subject, u" neu"_s);
    f.prompter.shown.clear();
    f.prompter.answers = {kalmora::Answer(answer)};
    QCOMPARE(window.close(), closes);
    QCOMPARE(f.prompter.shown.filter(u"confirm: "_s).size(), 1);
    QCOMPARE(firstLine(message), saved);
    QCOMPARE(window.isVisible(), !closes);
    if (!closes) {
      QCOMPARE(subject->text(), u"Angebot für [Name] neu"_s);
      // The text blocks stay usable in the window that stays open.
      QVERIFY(window.textBlocks().active());
    }
  }

  // Yes to the question for an untitled message, then the file dialog cancelled: the program
  // stays open with the text rather than discarding what the user asked to keep.
  void cancelledSaveDialogAtShutdownKeepsTheWindowOpen() {
    MainWindowFixture f;
    MainWindow& window = f.start();
    QLineEdit* subject = window.messageView()->subjectField();
    subject->setFocus();
    QTest::keyClicks(subject, u"Entwurf"_s);
    f.prompter.shown.clear();
    f.prompter.answers = {kalmora::Answer::Yes};  // the save dialog of the recording prompter is cancelled
    QVERIFY(!window.close());
    QCOMPARE(f.prompter.shown.filter(u"confirm: "_s).size(), 1);
    QVERIFY(window.isVisible());
    QCOMPARE(subject->text(), u"Entwurf"_s);
    QVERIFY(window.messageView()->message().isModified());
  }

  void removeAttachmentFollowsTheSelection() {
    MainWindowFixture f;
    useStartMessage(f);
    MainWindow& window = f.start();
    auto* list = window.findChild<QListWidget*>(u"lvAttachments"_s);
    QCOMPARE(list->count(), 2);
    QVERIFY(!command(window, u"mnuAnlagenLschen"_s)->isEnabled());
    list->item(0)->setSelected(true);
    QVERIFY(command(window, u"mnuAnlagenLschen"_s)->isEnabled());
    command(window, u"mnuAnlagenLschen"_s)->trigger();
    QCOMPARE(list->count(), 1);
    QVERIFY(!command(window, u"mnuAnlagenLschen"_s)->isEnabled());
  }

  void textBlockIsInsertedIntoTheBody() {
    MainWindowFixture f;
    {
      kalmora::tablestore::Table table;
      kalmora::textblocks::openTextBlocks(table, f.folders.programDir);
      table.append();
      table.field(kalmora::textblocks::kFieldName).setAsString(u"Gruß"_s);
      table.field(kalmora::textblocks::kFieldBaustein).setAsString(u"Mit freundlichen Grüßen"_s);
      table.post();
    }
    MainWindow& window = f.start();
    kalmora::test::answerNextModal<kalmora::TextBlockPickerDialog>(
        [](kalmora::TextBlockPickerDialog* picker) { picker->accept(); });
    QTest::keyClick(window.messageView()->bodyEditor(), Qt::Key_F3);
    QVERIFY(window.messageView()->bodyEditor()->toPlainText().contains(u"Mit freundlichen Grüßen"_s));
  }

  // "Speichern" stores the settings in the Setup view.
  void saveInTheSetupViewStoresTheSettings() {
    MainWindowFixture f;
    MainWindow& window = f.start();
    window.sideBarButtonClick(u"Setup"_s);
    window.settings().setText(kalmora::Key::SenderName, u"Anna Berg"_s);
    f.prompter.shown.clear();
    command(window, u"mnuSpeichern"_s)->trigger();
    QCOMPARE(f.prompter.shown, QStringList{u"information: Setup-Einstellungen wurden gespeichert."_s});
    QCOMPARE(kalmora::IniFile::load(f.programFile(u"Kalmora.ini"_s)).readString(u"User"_s, u"Name"_s, {}),
             u"Anna Berg"_s);
  }

  // A refused sender address keeps the focus, so a side bar click does not leave the settings;
  // once the address is good the click switches. An empty reply address may be left.
  void sideBarKeepsTheSettingsWhileTheSenderAddressIsRefused() {
    MainWindowFixture f;
    MainWindow& window = f.start();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    window.sideBarButtonClick(u"Setup"_s);
    auto* sender = window.findChild<QLineEdit*>(u"txtUserMail"_s);
    sender->setFocus(Qt::MouseFocusReason);
    sender->setText(u"anna.example.de"_s);
    f.prompter.shown.clear();
    auto* message = window.findChild<QToolButton*>(u"sbNachricht"_s);
    QTest::mouseClick(message, Qt::LeftButton);
    QCOMPARE(f.prompter.shown, QStringList{u"error: Ungültige E-Mail-Adresse! Fehlendes @ Zeichen!"_s});
    QCOMPARE(window.currentView(), MainWindow::View::Setup);
    QVERIFY(window.findChild<QToolButton*>(u"sbSetup"_s)->isChecked());
    QCOMPARE(QApplication::focusWidget(), sender);
    QCOMPARE(sender->text(), u"anna.example.de"_s);

    sender->setText(u"anna@example.de"_s);
    auto* reply = window.findChild<QLineEdit*>(u"txtUserReply"_s);
    reply->setFocus(Qt::MouseFocusReason);
    reply->clear();
    f.prompter.shown.clear();
    QTest::mouseClick(message, Qt::LeftButton);
    QCOMPARE(window.currentView(), MainWindow::View::Message);
    QVERIFY(message->isChecked());
  }

  // A screen reader presses or checks a side bar button without a mouse click; the view follows.
  void sideBarFollowsAButtonCheckedWithoutAClick() {
    MainWindowFixture f;
    MainWindow& window = f.start();
    auto* setup = window.findChild<QToolButton*>(u"sbSetup"_s);
    setup->setChecked(true);
    QCOMPARE(window.currentView(), MainWindow::View::Setup);
    QAccessibleInterface* recipients =
        QAccessible::queryAccessibleInterface(window.findChild<QToolButton*>(u"sbEmpfaenger"_s));
    QVERIFY(recipients && recipients->actionInterface());
    recipients->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    QTRY_COMPARE(window.currentView(), MainWindow::View::Recipients);
    QAccessible::queryAccessibleInterface(setup)->actionInterface()->doAction(
        QAccessibleActionInterface::pressAction());
    QTRY_COMPARE(window.currentView(), MainWindow::View::Setup);
  }

  // With a mail program offering Simple MAPI the dispatch choice enables "Attribute".
  void dispatchChoiceEnablesTheAttributes() {
    MainWindowFixture f;
    MainWindow& window = f.start(std::make_unique<kalmora::test::FakeMapiBridge>());
    window.sideBarButtonClick(u"Setup"_s);
    QVERIFY(command(window, u"mnuOptionen"_s)->isEnabled());
    window.settings().setFlag(kalmora::Key::UseMapi, true);
    QVERIFY(!command(window, u"mnuOptionen"_s)->isEnabled());
    window.settings().setFlag(kalmora::Key::UseSmtp, true);
    QVERIFY(command(window, u"mnuOptionen"_s)->isEnabled());
  }

  void attributesDialogsHelpButtonOpensItsTopic() {
    MainWindowFixture f;
    MainWindow& window = f.start();
    QDialog& attributes = window.messageView()->attributesDialog();
    QTest::mouseClick(attributes.findChild<QPushButton*>(u"btnHilfe"_s), Qt::LeftButton);
    kalmora::HelpWindow* help = nullptr;
    QTRY_VERIFY((help = window.findChild<kalmora::HelpWindow*>()));
    QCOMPARE(help->currentTopic(), 58);
    help->close();
  }

  // A start message that cannot be read ends the start-up at that step: the error is shown and
  // logged, and neither the hand-over question nor the Simple MAPI test follows.
  void failingStartMessageEndsTheStartUp() {
    MainWindowFixture f;
    const QString message = f.folders.messageDir + u"Kaputt.kbr"_s;
    kalmora::test::writeFile(message, "Betreff\r\nkeine Zahl\r\n");
    kalmora::test::writeFile(f.folders.messageDir + u"Kaputt.kxr"_s, "{\\rtf1 Text}");
    kalmora::test::writeFile(f.programFile(u"Kalmora.ini"_s),
                             "[Versand]\r\nMapi=1\r\nSMTP=0\r\n[Programm]\r\n"
                             "StartNachricht=" +
                                 message.toUtf8() + "\r\n");
    kalmora::test::writeFile(f.folders.tempDir + u"VDprm.tmp"_s, "[Main]\r\nDes=Kunden\r\n");
    kalmora::test::answerNextModal<kalmora::ErrorForm>([](kalmora::ErrorForm* form) { form->accept(); });
    MainWindow& window = f.start();
    QVERIFY(f.prompter.shown.filter(u"confirm: "_s).isEmpty());
    QVERIFY(window.settings().flag(kalmora::Key::UseMapi));
    QVERIFY(QFileInfo::exists(f.programFile(u"errors.log"_s)));
    QVERIFY(window.isVisible());
  }
};

QTEST_MAIN(MainWindowPagesTest)
#include "MainWindowPagesTest.moc"
