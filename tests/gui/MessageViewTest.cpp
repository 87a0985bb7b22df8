// The message view's file commands against real message files: a message typed, saved, opened
// again and compared; the question about a modified message; damaged and missing files.
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QSignalSpy>
#include <QSplitter>
#include <QtTest>

#include "MessageViewFixture.h"
#include "core/message/MessageFile.h"
#include "core/platform/errors.h"
#include "ui/messageview/AttributesDialog.h"

using namespace Qt::Literals::StringLiterals;
using kalmora::Answer;
using kalmora::test::MessageViewFixture;

namespace {

QString bodyText(const kalmora::MessageView& view) { return view.bodyEditor()->toPlainText(); }

QListWidget* attachmentList(const kalmora::MessageView& view) {
  return view.findChild<QListWidget*>(u"lvAttachments"_s);
}

QStringList captions(const QListWidget* list) {
  QStringList result;
  for (int row = 0; row < list->count(); ++row) result.append(list->item(row)->text());
  return result;
}

// Turns the file into one that exists but cannot be read. The superuser reads every file, so
// for it a kernel file that only takes writing stands in, behind a link. False when neither works.
bool makeUnreadable(const QString& path) {
  // Content is written first, so the file exists and is non-empty whichever way the function takes
  // from here.
  kalmora::test::writeFile(path, "{\\rtf1 gesperrt\\par}");
  // An empty permission set clears every bit, which denies reading to any user but the superuser.
  QFile::setPermissions(path, {});
  // The probe lives only for this check; when the open fails the permissions alone were enough, so
  // the plain file is returned as is.
  if (QFile probe(path); !probe.open(QIODevice::ReadOnly)) return true;
  const QString writeOnly = u"/sys/bus/pci/rescan"_s;
  // The plain file is swapped for a symbolic link to the write-only kernel file; if either step
  // fails no unreadable file can be made, and false lets the caller skip.
  if (!QFile::remove(path) || !QFile::link(writeOnly, path)) return false;
  QFile probe(path);
  // QFileInfo follows the link, so this is true only when the target is a regular file and opening
  // it for reading still fails.
  return QFileInfo(path).isFile() && !probe.open(QIODevice::ReadOnly);
}

}  // namespace

// Every slot builds its own fixture with its own folder and scripted prompter, so no file or
// answer carries over from one test to the next.
class MessageViewTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // A full round trip: a subject with a merge field, a body with bold and centred text and a tab,
  // the same attachment twice and set attributes are saved, a New clears the view, and an Open
  // brings back every part unchanged.
  void typedMessageIsSavedOpenedAgainAndTheSame() {
    MessageViewFixture f;
    f.settings.setFlag(kalmora::Key::UseSmtp, true);
    f.settings.setFlag(kalmora::Key::SendHtml, true);
    QVERIFY(f.show());
    // The spy records each status text the view emits; last() below checks the most recent one
    // against the view's own statusText().
    QSignalSpy status(&f.view, &kalmora::MessageView::statusTextChanged);

    f.view.subjectField()->setFocus();
    kalmora::test::type(f.view.subjectField(), u"Angebot für [Name]"_s);
    QTextEdit* body = f.view.bodyEditor();
    body->setFocus();
    kalmora::test::type(body, u"Sehr geehrte "_s);
    // Bold is switched on before "Kundin" and off after it, which shows up in the saved RTF as \b
    // before the word and \b0 in the next paragraph.
    f.view.findChild<QAbstractButton*>(u"sbFett"_s)->click();
    kalmora::test::type(body, u"Kundin"_s);
    f.view.findChild<QAbstractButton*>(u"sbFett"_s)->click();
    QTest::keyClick(body, Qt::Key_Return);
    f.view.findChild<QAbstractButton*>(u"sbZentriert"_s)->click();
    kalmora::test::type(body, u"Größe\tPreis"_s);
    const QString preisliste = f.folder.path(u"Preisliste.pdf"_s);
    // Each addAttachment call takes the next open answer in order, so both calls pick the same
    // file.
    f.prompter.openAnswers = {preisliste, preisliste};  // the same file twice is allowed
    f.view.addAttachment();
    f.view.addAttachment();
    // Traced into the file below, the fields are written in order as Dringlichkeit=0,
    // Vertraulichkeit=2, Header1=X-Kampagne, Header2=Herbst and Empfang=1.
    const kalmora::MessageAttributes attributes{0, 2, u"X-Kampagne"_s, u"Herbst"_s, true};
    f.view.attributesDialog().setAttributes(attributes);
    // Typing has already marked the message; the attributes add nothing to that (see the
    // attributes check in the modified-flags test).
    QVERIFY(f.view.message().isModified());

    // The answer has no extension; the file ends up as Angebot.kbr because the dialog is given kbr
    // as its default extension, as checked below.
    f.prompter.saveAnswers = {f.messagePath(u"Angebot"_s)};  // the extension comes with the dialog
    QVERIFY(f.view.saveMessage());
    const QString path = f.messagePath(u"Angebot.kbr"_s);
    QCOMPARE(f.prompter.shown, QStringList{u"information: Nachricht wurde gespeichert."_s});
    QCOMPARE(f.prompter.saveDialogs.size(), 1);
    const auto& dialog = f.prompter.saveDialogs.first();
    QCOMPARE(dialog.filter, u"Kalmora Nachricht (*.kbr)|*.kbr"_s);
    QCOMPARE(dialog.defaultExtension, u"kbr"_s);
    QCOMPARE(dialog.folder, f.folders.messageDir);
    QVERIFY(dialog.confirmOverwrite);
    QCOMPARE(f.view.currentMessageFile(), path);
    QCOMPARE(f.view.statusText(), u"Nachricht: Angebot.kbr"_s);
    QCOMPARE(status.last().first().toString(), u"Nachricht: Angebot.kbr"_s);
    QVERIFY(!f.view.message().isModified());
    // The layout is the subject line, the attachment count, one line per attachment, then a [Main]
    // section of key=value lines, all ended by CR LF; the ü in the subject is one byte, not UTF-8.
    const QByteArray expected = "Angebot f\xfcr [Name]\r\n2\r\n" + preisliste.toUtf8() + "\r\n" + preisliste.toUtf8() +
                                "\r\n[Main]\r\nDateiversion=1.0\r\nDringlichkeit=0\r\nVertraulichkeit=2\r\n"
                                "Header1=X-Kampagne\r\nHeader2=Herbst\r\nEmpfang=1\r\n";
    QCOMPARE(kalmora::test::readFile(path), expected);
    // The body is not in the .kbr file but in its own .kxr file beside it, holding exactly the RTF
    // the message carries.
    const QByteArray rtf = f.view.message().bodyRtf;
    QCOMPARE(kalmora::test::readFile(f.messagePath(u"Angebot.kxr"_s)), rtf);
    // Until the first New or Open the body writes in 11 points.
    QCOMPARE(rtf, QByteArray("{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1031{\\fonttbl{\\f0\\fnil\\fcharset0 Times New "
                             "Roman;}}\r\n\\viewkind4\\uc1\\pard\\f0\\fs22 Sehr geehrte \\b Kundin\\par\r\n"
                             "\\pard\\qc\\b0 Gr\\'f6\\'dfe\\tab Preis\\par\r\n}"));

    // Saved: a new message asks nothing and starts empty, keeping the attributes.
    f.prompter.shown.clear();
    // True means New went ahead; nothing is asked because the save just cleared the modified
    // flags.
    QVERIFY(f.view.newMessage());
    QCOMPARE(f.prompter.shown, QStringList());
    QCOMPARE(f.view.subjectField()->text(), QString());
    QCOMPARE(bodyText(f.view), QString());
    QVERIFY(f.view.currentMessageFile().isEmpty());
    QCOMPARE(f.view.statusText(), u"Nachricht: Unbenannt"_s);
    QVERIFY(attachmentList(f.view)->isHidden());
    // Attributes outlive New; they are reset right after, so the values seen after Open can only
    // have come from the file.
    QCOMPARE(f.view.message().attributes, attributes);
    f.view.attributesDialog().setAttributes({});

    f.prompter.openAnswers = {path};
    // The open dialog is scripted with the saved path; its title, filter and folder are recorded
    // by the prompter and checked below.
    f.view.openMessageDialog();
    QCOMPARE(f.prompter.openDialogs.last().title, u"Nachricht öffnen"_s);
    QCOMPARE(f.prompter.openDialogs.last().filter, u"Kalmora Nachricht (*.kbr)|*.kbr"_s);
    QCOMPARE(f.prompter.openDialogs.last().folder, f.folders.messageDir);
    QCOMPARE(f.prompter.shown, QStringList());
    const kalmora::Message& loaded = f.view.message();
    QCOMPARE(loaded.subject, u"Angebot für [Name]"_s);
    QCOMPARE(loaded.attachments, QStringList({preisliste, preisliste}));
    QCOMPARE(loaded.attributes, attributes);
    QCOMPARE(loaded.bodyRtf, rtf);
    // toPlainText joins the two paragraphs with \n and keeps the tab character; the formatting is
    // only in the RTF.
    QCOMPARE(bodyText(f.view), u"Sehr geehrte Kundin\nGröße\tPreis"_s);
    QVERIFY(!loaded.isModified());
    QCOMPARE(f.view.statusText(), u"Nachricht: Angebot.kbr"_s);
    QVERIFY(!attachmentList(f.view)->isHidden());
    QCOMPARE(captions(attachmentList(f.view)), QStringList({u"Preisliste.pdf"_s, u"Preisliste.pdf"_s}));
    // Besides the file name caption, each attachment row gets an icon.
    QVERIFY(!attachmentList(f.view)->item(0)->icon().isNull());
  }

  // The four rows cover every answer to the save question, including Yes followed by a cancelled
  // file dialog.
  void saveQuestionAtNew_data() {
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<QString>("chosenName");  // empty: the file dialog is cancelled
    QTest::addColumn<bool>("goesOn");
    QTest::addColumn<bool>("saved");
    QTest::newRow("yes saves, then new") << Answer::Yes << u"Neu.kbr"_s << true << true;
    QTest::newRow("yes, dialog cancelled: new is called off") << Answer::Yes << QString() << false << false;
    QTest::newRow("no: changes lost") << Answer::No << QString() << true << false;
    QTest::newRow("closed: new is called off") << Answer::Closed << QString() << false << false;
  }
  // An untitled, edited message meets the save question at New; goesOn is what newMessage returns
  // and saved whether Neu.kbr exists afterwards.
  void saveQuestionAtNew() {
    QFETCH(Answer, answer);
    QFETCH(QString, chosenName);
    QFETCH(bool, goesOn);
    QFETCH(bool, saved);
    MessageViewFixture f;
    f.view.subjectField()->setText(u"Rundschreiben"_s);
    f.view.bodyEditor()->setPlainText(u"Liebe Mitglieder"_s);
    // The single scripted answer goes to the confirm question that New raises for the modified
    // message.
    f.prompter.answers = {answer};
    // Without a save answer the file dialog has nothing to return, which stands for the user
    // cancelling it.
    if (!chosenName.isEmpty()) f.prompter.saveAnswers = {f.messagePath(chosenName)};

    QCOMPARE(f.view.newMessage(), goesOn);
    QCOMPARE(f.prompter.shown.value(0), u"confirm: Die Nachricht wurde geändert, Änderungen speichern?"_s);
    // The message has no file yet, so only the Yes answer leads to a save dialog; No and Closed
    // never reach one.
    QCOMPARE(f.prompter.saveDialogs.size(), answer == Answer::Yes ? 1 : 0);
    QCOMPARE(QFile::exists(f.messagePath(u"Neu.kbr"_s)), saved);
    if (saved) {
      // 16 bytes are "Rundschreiben" (13), CR LF (2) and "0" (1): the subject line followed by an
      // attachment count of zero.
      QCOMPARE(kalmora::test::readFile(f.messagePath(u"Neu.kbr"_s)).left(16), QByteArray("Rundschreiben\r\n0"));
      QCOMPARE(f.prompter.shown.value(1), u"information: Nachricht wurde gespeichert."_s);
    }
    if (goesOn) {
      QCOMPARE(f.view.subjectField()->text(), QString());
      QCOMPARE(bodyText(f.view), QString());
      QVERIFY(f.view.currentMessageFile().isEmpty());
      QVERIFY(!f.view.message().isModified());
    } else {
      QCOMPARE(f.view.subjectField()->text(), u"Rundschreiben"_s);
      QCOMPARE(bodyText(f.view), u"Liebe Mitglieder"_s);
      QVERIFY(f.view.message().isModified());
    }
  }

  // Tracks the two modified flags through attribute changes, edits to body and subject, a
  // cancelled open and an open that replaces the message.
  void modifiedFlagsFollowEditsNotAttributesOrLoading() {
    MessageViewFixture f;
    QVERIFY(!f.view.message().isModified());
    // A fresh, unmodified message needs no save question, so the prompter records nothing.
    QVERIFY(f.view.newMessage());
    QCOMPARE(f.prompter.shown, QStringList());  // nothing to ask about

    // Changing attributes alone leaves the message unmodified.
    f.view.attributesDialog().setAttributes({2, 3, u"X-A"_s, u"b"_s, true});
    QVERIFY(!f.view.message().isModified());
    // Body and subject edits each set only their own flag.
    f.view.bodyEditor()->insertPlainText(u"x"_s);
    QVERIFY(f.view.message().bodyModified);
    QVERIFY(!f.view.message().subjectModified);
    f.view.subjectField()->setText(u"Betreff"_s);
    QVERIFY(f.view.message().subjectModified);

    // No open answer is scripted, so the dialog returns nothing and the edited message stays.
    f.view.openMessageDialog();  // cancelled: the message stays as it is
    QCOMPARE(f.view.subjectField()->text(), u"Betreff"_s);
    QVERIFY(f.view.message().isModified());

    // The subject byte is a ß, as the check below shows; there are no attachments and the [Main]
    // section has no keys. The fixture also leaves a body file that reads as "Guten Tag".
    const QString path = f.writeMessage(u"Gruss.kbr"_s, "Gru\xdf\r\n0\r\n[Main]\r\n");
    f.prompter.openAnswers = {path};
    f.view.openMessageDialog();  // replaces a modified message without asking
    QCOMPARE(f.prompter.shown, QStringList());
    QVERIFY(!f.view.message().isModified());
    QCOMPARE(f.view.subjectField()->text(), u"Gruß"_s);
    QCOMPARE(bodyText(f.view), u"Guten Tag"_s);
    QVERIFY(attachmentList(f.view)->isHidden());
    // Missing keys read as their defaults.
    QCOMPARE(f.view.message().attributes, kalmora::MessageAttributes{});
  }

  // Opens a stored message with two attachments, then adds, selects and removes attachments and
  // checks how the list, its splitter handle, the selection signal and the subject flag follow.
  void attachmentsMarkTheMessageAndShowTheList() {
    MessageViewFixture f;
    QVERIFY(f.show());
    const QString path = f.messagePath(u"Angebot.kbr"_s);
    QVERIFY(QFile::copy(kalmora::test::testData(u"messages/Angebot.kbr"_s), path));
    QVERIFY(QFile::copy(kalmora::test::testData(u"messages/Angebot.kxr"_s), f.messagePath(u"Angebot.kxr"_s)));
    f.view.openMessageFile(path);
    QListWidget* list = attachmentList(f.view);
    QCOMPARE(captions(list), QStringList({u"Preisliste.pdf"_s, u"Anfahrt.doc"_s}));
    // The stored paths keep their Windows form; the list shows only the file names cut from them.
    QCOMPARE(f.view.message().attachments, QStringList({u"C:\\Daten\\Preisliste.pdf"_s, u"C:\\Daten\\Anfahrt.doc"_s}));
    QVERIFY(!list->isHidden());
    QVERIFY(!f.view.findChild<QSplitter*>(u"splAttachments"_s)->handle(1)->isHidden());
    QCOMPARE(list->height(), 48);
    QVERIFY(!f.view.message().isModified());

    const QString added = f.folder.path(u"Anfahrt plan.png"_s);
    kalmora::test::writeFile(added, "png");
    // The first add takes the new file; the second gets std::nullopt, which stands for a cancelled
    // dialog.
    f.prompter.openAnswers = {added, std::nullopt};
    f.view.addAttachment();
    QCOMPARE(f.prompter.openDialogs.first().title, u"Anlage einfügen"_s);
    QCOMPARE(f.prompter.openDialogs.first().filter, u"Alle Dateien (*.*)|*.*"_s);
    QVERIFY(f.prompter.openDialogs.first().defaultExtension.isEmpty());
    // Adding an attachment sets the subject flag, not the body flag: attachments count as part of
    // the message's header.
    QVERIFY(f.view.message().subjectModified);
    QCOMPARE(f.view.message().attachments.last(), added);
    QCOMPARE(list->item(2)->text(), u"Anfahrt plan.png"_s);
    f.view.addAttachment();  // cancelled: nothing added
    QCOMPARE(list->count(), 3);

    // The spy's last emission tells whether removing is currently possible: true while an
    // attachment is selected and the list has the focus.
    QSignalSpy selection(&f.view, &kalmora::MessageView::attachmentSelectionChanged);
    QVERIFY(!f.view.hasSelectedAttachment());
    list->setFocus();
    list->item(1)->setSelected(true);
    QVERIFY(f.view.hasSelectedAttachment());
    QCOMPARE(selection.last().first().toBool(), true);
    // Leaving the list disables removing; a menu opening over it does not.
    QFocusEvent popup(QEvent::FocusOut, Qt::PopupFocusReason);
    QCoreApplication::sendEvent(list, &popup);
    QCOMPARE(selection.last().first().toBool(), true);
    f.view.subjectField()->setFocus();
    // A real focus loss, here by Tab, sends false even though the item is still selected.
    QFocusEvent leave(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(list, &leave);
    QCOMPARE(selection.last().first().toBool(), false);

    f.view.message();
    // Row 1, Anfahrt.doc, was selected, so the first stored attachment and the added file remain.
    f.view.removeSelectedAttachments();
    QCOMPARE(f.view.message().attachments, QStringList({u"C:\\Daten\\Preisliste.pdf"_s, added}));
    QCOMPARE(selection.last().first().toBool(), false);

    // Saved clean, then removing the last attachments hides the list and marks the message.
    f.prompter.shown.clear();
    // The message has a file name from being opened, so Save writes there without a dialog.
    QVERIFY(f.view.saveMessage());
    QVERIFY(f.prompter.saveDialogs.isEmpty());  // titled: saved under its name
    QVERIFY(!f.view.message().isModified());
    // Removing every row empties the list; an empty list is hidden together with its splitter
    // handle.
    list->selectAll();
    f.view.removeSelectedAttachments();
    QCOMPARE(list->count(), 0);
    QVERIFY(list->isHidden());
    QVERIFY(f.view.findChild<QSplitter*>(u"splAttachments"_s)->handle(1)->isHidden());
    QVERIFY(f.view.message().subjectModified);
    QVERIFY(!f.view.hasSelectedAttachment());
  }

  // Each row is a broken message file and what the subject must be after loading it fails.
  void badFileReportsAndKeepsWhatTheLoadRead_data() {
    QTest::addColumn<QByteArray>("messageFile");  // empty: no message file
    QTest::addColumn<bool>("withBody");
    QTest::addColumn<bool>("formatError");
    QTest::addColumn<QString>("subject");
    QTest::newRow("no message file") << QByteArray() << true << false << u"Alt"_s;
    QTest::newRow("no body file") << QByteArray("Neu\r\n0\r\n[Main]\r\n") << false << false << u"Alt"_s;
    // "zwei" is not a number, so reading stops with a format error after the subject "Neu" was
    // already taken.
    QTest::newRow("count no number") << QByteArray("Neu\r\nzwei\r\nC:\\a.pdf\r\n") << true << true << u"Neu"_s;
    // The count promises three attachments but only one line follows.
    QTest::newRow("ends before its attachments") << QByteArray("Neu\r\n3\r\nC:\\a.pdf\r\n") << true << true << u"Neu"_s;
  }
  // Before every load the view holds subject, body and one attachment, so the checks show which
  // parts the failed load replaced or cleared.
  void badFileReportsAndKeepsWhatTheLoadRead() {
    QFETCH(QByteArray, messageFile);
    QFETCH(bool, withBody);
    QFETCH(bool, formatError);
    QFETCH(QString, subject);
    MessageViewFixture f;
    f.view.subjectField()->setText(u"Alt"_s);
    f.view.bodyEditor()->setPlainText(u"alter Text"_s);
    f.prompter.openAnswers = {f.folder.path(u"alt.pdf"_s)};
    f.view.addAttachment();
    const QString path = f.messagePath(u"Defekt.kbr"_s);
    // An empty row value writes no message file at all, giving the missing-file case.
    if (!messageFile.isEmpty()) kalmora::test::writeFile(path, messageFile);
    // bodyPath gives the name of the body file that belongs to the message file.
    if (withBody) kalmora::test::writeFile(kalmora::MessageFile::bodyPath(path), "{\\rtf1 Neuer Text\\par}");

    if (formatError) {
      // A format error is thrown to the caller instead of being shown through the prompter; the
      // status already carries the new file name.
      QVERIFY_THROWS_EXCEPTION(kalmora::FormatError, f.view.openMessageFile(path));
      QCOMPARE(f.view.statusText(), u"Nachricht: Defekt.kbr"_s);
      QCOMPARE(f.prompter.shown, QStringList());  // the error window reports it
    } else {
      // A missing file is reported through the prompter, and the status shows no file name.
      f.view.openMessageFile(path);
      QCOMPARE(f.prompter.shown, QStringList{u"error: Vorgabe-Nachrichten-Datei wurde nicht gefunden!"_s});
      QCOMPARE(f.view.statusText(), u"Nachricht"_s);
    }
    // With the message or body file missing the old subject stays; a format error has already
    // replaced it.
    QCOMPARE(f.view.subjectField()->text(), subject);
    QCOMPARE(bodyText(f.view), QString());
    QVERIFY(f.view.message().attachments.isEmpty());
    QVERIFY(attachmentList(f.view)->isHidden());
    QCOMPARE(f.view.currentMessageFile(), path);

    if (!formatError) {
      // The requested path stays the message's file: Save writes there without asking.
      f.prompter.shown.clear();
      QVERIFY(f.view.saveMessage());
      QVERIFY(f.prompter.saveDialogs.isEmpty());
      // The saved file starts with the subject Alt and an attachment count of zero, since the load
      // cleared the attachments.
      QCOMPARE(kalmora::test::readFile(path).left(7), QByteArray("Alt\r\n0\r"));
    }
  }

  // A body file that is there but cannot be read (locked by another program) ends the load with
  // the error window after subject, attachments and attributes were read. The message then carries
  // the requested name, so a Save cannot overwrite the message that was open before.
  void unreadableBodyFileLeavesTheMessageOpenedBeforeAlone() {
    MessageViewFixture f;
    // The open message has one attachment, so its file would change noticeably if a later Save
    // wrote to it.
    const QString old = f.writeMessage(u"Alt.kbr"_s, "Alt\r\n1\r\nC:\\alt.pdf\r\n[Main]\r\n");
    const QByteArray oldMessage = kalmora::test::readFile(old);
    const QByteArray oldBody = kalmora::test::readFile(f.messagePath(u"Alt.kxr"_s));
    f.view.openMessageFile(old);
    const QString path = f.messagePath(u"Gesperrt.kbr"_s);
    kalmora::test::writeFile(path, "Gesperrt\r\n1\r\nC:\\neu.pdf\r\n[Main]\r\nDringlichkeit=0\r\n");
    // QSKIP ends the test as skipped, not failed, when neither way yields an unreadable file.
    if (!makeUnreadable(kalmora::MessageFile::bodyPath(path))) QSKIP("no file here that exists and cannot be read");

    QVERIFY_THROWS_EXCEPTION(kalmora::FileError, f.view.openMessageFile(path));
    QCOMPARE(f.view.currentMessageFile(), path);
    QCOMPARE(f.view.statusText(), u"Nachricht: Gesperrt.kbr"_s);
    QCOMPARE(f.view.subjectField()->text(), u"Gesperrt"_s);
    QCOMPARE(f.view.message().attachments, QStringList{u"C:\\neu.pdf"_s});
    // Dringlichkeit=0 in the new file has already been read into the priority before the body
    // failed.
    QCOMPARE(f.view.message().attributes.priority, 0);
    QCOMPARE(bodyText(f.view), QString());

    // The lock is gone; Save writes to the requested file without asking.
    QVERIFY(QFile::remove(kalmora::MessageFile::bodyPath(path)));
    f.view.bodyEditor()->setPlainText(u"neu geschrieben"_s);
    QVERIFY(f.view.saveMessage());
    QVERIFY(f.prompter.saveDialogs.isEmpty());
    // Both old files are byte for byte as before: the Save went only to the requested name.
    QCOMPARE(kalmora::test::readFile(old), oldMessage);
    QCOMPARE(kalmora::test::readFile(f.messagePath(u"Alt.kxr"_s)), oldBody);
    QVERIFY(kalmora::test::readFile(path).startsWith("Gesperrt\r\n1\r\nC:\\neu.pdf\r\n"));
  }

  // A name whose body file would be the message file itself is refused: by Open with an exception
  // before the view changes, and by Save with a message box and a new dialog.
  void nameWhoseBodyFileWouldBeItselfIsRefusedBeforeAnythingChanges() {
    MessageViewFixture f;
    f.view.subjectField()->setText(u"Alt"_s);
    f.view.bodyEditor()->setPlainText(u"alter Text"_s);
    const QString path = f.messagePath(u"Angebot.kxr"_s);
    kalmora::test::writeFile(path, "Neu\r\n0\r\n");
    // The ValueError comes before any loading: body and file name stay as they were.
    QVERIFY_THROWS_EXCEPTION(kalmora::ValueError, f.view.openMessageFile(path));
    QCOMPARE(bodyText(f.view), u"alter Text"_s);
    QVERIFY(f.view.currentMessageFile().isEmpty());

    // Saving under such a name is the user's slip: said in a message box, and the dialog
    // comes again; cancelled there, nothing is written.
    for (const QString& name : {path, f.messagePath(u"Notiz.txt"_s)}) {
      f.prompter.shown.clear();
      // Each name is answered first with the bad name, then with a cancel, so every pass opens the
      // dialog twice.
      f.prompter.saveAnswers = {name, std::nullopt};
      QVERIFY(!f.view.saveMessage());
      QCOMPARE(f.prompter.shown, QStringList{u"error: "_s + kalmora::MessageFile::nameProblem(name)});
      QVERIFY(kalmora::MessageFile::nameProblem(name).contains(u"vorletzte Zeichen"_s));
    }
    QCOMPARE(kalmora::test::readFile(path), QByteArray("Neu\r\n0\r\n"));
    QVERIFY(!QFile::exists(f.messagePath(u"Notiz.txt"_s)));
    QVERIFY(f.view.currentMessageFile().isEmpty());
    // Two names with two dialogs each make four dialogs, and no file was written.
    QCOMPARE(f.prompter.saveDialogs.size(), 4);

    // A good name on the second try is saved.
    f.prompter.saveAnswers = {path, f.messagePath(u"Angebot.kbr"_s)};
    // The first answer is refused again; the dialog comes back and the second, good name is saved.
    QVERIFY(f.view.saveMessageAs());
    QCOMPARE(f.view.currentMessageFile(), f.messagePath(u"Angebot.kbr"_s));
  }

  // A save into a folder that does not exist fails with a FileError, reports no success and still
  // keeps the chosen name.
  void failedSaveReportsNoSuccessAndKeepsTheNewName() {
    MessageViewFixture f;
    f.view.subjectField()->setText(u"Betreff"_s);
    const QString path = f.folder.path(u"fehlt/Neu.kbr"_s);  // a folder that does not exist
    f.prompter.saveAnswers = {path};
    // The error propagates out of saveMessage; no success information is shown.
    QVERIFY_THROWS_EXCEPTION(kalmora::FileError, f.view.saveMessage());
    QCOMPARE(f.prompter.shown, QStringList());
    // The chosen path becomes the message's file even though writing failed, and the message stays
    // modified.
    QCOMPARE(f.view.currentMessageFile(), path);
    QVERIFY(f.view.message().isModified());
    // A failed save at the question calls the new message off instead of losing the text.
    f.prompter.answers = {Answer::Yes};
    // Yes saves to the kept path without a dialog, fails again, and the exception leaves New
    // undone.
    QVERIFY_THROWS_EXCEPTION(kalmora::FileError, f.view.newMessage());
    QCOMPARE(f.view.subjectField()->text(), u"Betreff"_s);
  }

  // Save As writes a new file pair under the new name, leaves the old pair untouched and loads the
  // new file back into the view.
  void saveAsWritesNewFilesAndReloads() {
    MessageViewFixture f;
    // The priority 2 in the old file must reach the new file, showing that attributes travel with
    // Save As.
    const QString old = f.writeMessage(u"Alt.kbr"_s, "Alt\r\n0\r\n[Main]\r\nDringlichkeit=2\r\n");
    const QByteArray oldMessage = kalmora::test::readFile(old);
    const QByteArray oldBody = kalmora::test::readFile(f.messagePath(u"Alt.kxr"_s));
    f.view.openMessageFile(old);
    f.view.subjectField()->setText(u"Neu"_s);

    f.prompter.saveAnswers = {f.messagePath(u"Neu.kbr"_s)};
    QVERIFY(f.view.saveMessageAs());
    QCOMPARE(kalmora::test::readFile(old), oldMessage);
    QCOMPARE(kalmora::test::readFile(f.messagePath(u"Alt.kxr"_s)), oldBody);
    QCOMPARE(f.view.currentMessageFile(), f.messagePath(u"Neu.kbr"_s));
    QCOMPARE(f.view.statusText(), u"Nachricht: Neu.kbr"_s);
    QVERIFY(kalmora::test::readFile(f.messagePath(u"Neu.kbr"_s)).contains("Dringlichkeit=2"));
    // The body read back from the new file is the one the fixture wrote for the old message.
    QCOMPARE(bodyText(f.view), u"Guten Tag"_s);
    QVERIFY(!f.view.message().isModified());

    // Cancelled: nothing changes, the message keeps its name and the next Save writes to it.
    f.view.subjectField()->setText(u"Noch neuer"_s);
    // No save answer is left, so Save As is cancelled and returns false.
    QVERIFY(!f.view.saveMessageAs());
    QCOMPARE(f.view.currentMessageFile(), f.messagePath(u"Neu.kbr"_s));
    QCOMPARE(f.view.statusText(), u"Nachricht: Neu.kbr"_s);
    QCOMPARE(f.view.subjectField()->text(), u"Noch neuer"_s);
    QVERIFY(f.view.saveMessage());
    // One dialog came from the first Save As and one from the cancelled one; the plain Save opened
    // none.
    QCOMPARE(f.prompter.saveDialogs.size(), 2);
    QVERIFY(kalmora::test::readFile(f.messagePath(u"Neu.kbr"_s)).startsWith("Noch neuer\r\n"));
  }

  // Each row is an odd but valid message that must load, save and load again with its subject
  // unchanged.
  void unusualFilesLoadWithoutLoss_data() {
    QTest::addColumn<QByteArray>("messageFile");
    QTest::addColumn<QByteArray>("bodyFile");
    QTest::addColumn<QString>("subject");
    QTest::addColumn<QString>("body");
    // Seventy characters, more than the subject limit, are still read and written in full.
    const QString longSubject = QString(70, u'a');
    QTest::newRow("empty subject") << QByteArray("\r\n0\r\n[Main]\r\n") << QByteArray("{\\rtf1 x\\par}") << QString()
                                   << u"x"_s;
    QTest::newRow("subject over the limit is kept")
        << QByteArray(longSubject.toLatin1() + "\r\n0\r\n") << QByteArray("{\\rtf1 x\\par}") << longSubject << u"x"_s;
    // The first line is always the subject, even when it looks exactly like the section header.
    QTest::newRow("subject like the section line") << QByteArray("[Main]\r\n0\r\n[Main]\r\nDringlichkeit=0\r\n")
                                                   << QByteArray("{\\rtf1 x\\par}") << u"[Main]"_s << u"x"_s;
    // A body file that is not RTF is loaded as plain text, line by line.
    QTest::newRow("body file of plain text")
        << QByteArray("Text\r\n0\r\n") << QByteArray("Zeile 1\r\nZeile 2\r\n") << u"Text"_s << u"Zeile 1\nZeile 2\n"_s;
  }
  void unusualFilesLoadWithoutLoss() {
    QFETCH(QByteArray, messageFile);
    QFETCH(QByteArray, bodyFile);
    QFETCH(QString, subject);
    QFETCH(QString, body);
    MessageViewFixture f;
    const QString path = f.messagePath(u"Datei.kbr"_s);
    kalmora::test::writeFile(path, messageFile);
    kalmora::test::writeFile(kalmora::MessageFile::bodyPath(path), bodyFile);
    f.view.openMessageFile(path);
    QCOMPARE(f.prompter.shown, QStringList());
    QCOMPARE(f.view.subjectField()->text(), subject);
    QCOMPARE(bodyText(f.view), body);
    QVERIFY(!f.view.message().isModified());

    QVERIFY(f.view.saveMessage());
    // The first line of the saved file, cut at the first CR, is the subject in single bytes.
    QCOMPARE(kalmora::test::readFile(path).split('\r').first(), subject.toLatin1());
    f.view.openMessageFile(path);
    QCOMPARE(f.view.subjectField()->text(), subject);
  }
};

// QTEST_MAIN provides main(), creates the application and runs every private slot as a test.
QTEST_MAIN(MessageViewTest)
#include "MessageViewTest.moc"
