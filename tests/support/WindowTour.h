/*
 * Drives one main window through its three views and opens each dialog, pop-up and side window in
 * turn, handing each to visit while it is shown and closing it afterwards. Modal dialogs are
 * caught by a 10 ms timer that polls for the active modal widget while exec runs, so visit sees
 * the dialog on screen and reject then ends exec. The recipient-side dialogs share one group table
 * with its hooks attached, opened from a Tour folder under the fixture root. The message-side ones
 * work on the window's own message view and settings.
 */
#pragma once

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>
#include <functional>

#include "Groups.h"
#include "MainWindowFixture.h"
#include "ModalAnswer.h"
#include "TestFiles.h"
#include "core/importing/ImportSpec.h"
#include "core/merge/MergeEngine.h"
#include "core/recipients/OpenGroup.h"
#include "core/recipients/RecipientHooks.h"
#include "core/tablestore/Table.h"
#include "ui/addressbook/AddressBookPicker.h"
#include "ui/addresscheck/AddressCheckDialog.h"
#include "ui/diagnostics/CommandBoundary.h"
#include "ui/diagnostics/ErrorForm.h"
#include "ui/duplicates/DuplicateDialog.h"
#include "ui/filterbuilder/FilterBuilder.h"
#include "ui/formview/RecordForm.h"
#include "ui/help/HelpPopup.h"
#include "ui/help/HelpTopics.h"
#include "ui/help/HelpWindow.h"
#include "ui/importwizard/ImportWizard.h"
#include "ui/mainwindow/InfoDialog.h"
#include "ui/mappings/MappingsDialog.h"
#include "ui/messageview/MessageView.h"
#include "ui/newgroup/NewGroupDialog.h"
#include "ui/preview/PreviewWindow.h"
#include "ui/sendstatus/StatusWindow.h"

namespace kalmora::test {

// Visits the main window in each of its views and every dialog and pop-up of the message side,
// each while it is on the screen: visit(window, name). Checks that must hold for every window
// (German texts, accessible names) run over this tour, so a new dialog is added here once.
inline void tourWindows(MainWindowFixture& fixture, const std::function<void(QWidget*, const QString&)>& visit) {
  // Reuses a window the fixture has already started, and otherwise starts one.
  MainWindow& window = fixture.window ? *fixture.window : fixture.start();
  // The recipient view with a group open, its controls enabled.
  if (!window.groupOpen()) {
    // Only when no group is open yet: a one-record group is made and opened inside runCommand. If
    // it still does not open, the tour only warns and goes on.
    const QString group = makeGroup(fixture.folders.groupDir, QStringLiteral("Rundgang"), {QStringLiteral("Ort")},
                                    {{{QStringLiteral("Name"), QStringLiteral("Anna Berg")},
                                      {QStringLiteral("EMail Adresse"), QStringLiteral("anna@example.de")}}});
    runCommand([&] { window.openGroup(group); });
    if (!window.groupOpen()) qWarning("the tour's group did not open");
  }
  // Ends on Nachricht, because the dialogs that follow belong to the message view.
  for (const QString& view : {QStringLiteral("Nachricht"), QStringLiteral("Empfänger"), QStringLiteral("Setup")}) {
    window.sideBarButtonClick(view);
    visit(&window, QStringLiteral("Hauptfenster, Ansicht ") + view);
  }
  window.sideBarButtonClick(QStringLiteral("Nachricht"));

  // A modal dialog is visited once it is up, then closed.
  const auto visitModal = [&](const QString& name, const std::function<void()>& open) {
    // The timer starts before open(), so its ticks come from the dialog's own event loop.
    // Afterwards, seen tells whether any modal QDialog was caught.
    bool seen = false;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
      // Only a QDialog counts, and the poll stops at the first one it finds.
      if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
        poll.stop();
        seen = true;
        visit(dialog, name);
        // Rejecting ends exec, so open() returns and the next dialog can follow.
        dialog->reject();
      }
    });
    poll.start();
    open();
    if (!seen) qWarning("%s did not open", qPrintable(name));
  };
  MessageView* message = window.messageView();
  // A word to link, and the format bar that HTML mails over SMTP show.
  message->bodyEditor()->setPlainText(QStringLiteral("Hallo [Name]"));
  // Both flags are set before the attributes dialog and the later dialogs are opened.
  window.settings().setFlag(Key::UseSmtp, true);
  window.settings().setFlag(Key::SendHtml, true);
  visitModal(QStringLiteral("Attribute"), [&] { message->showAttributes(); });
  // Selects from the start to the end of the first word, "Hallo", so the hyperlink dialog has a
  // selection to link.
  QTextCursor cursor = message->bodyEditor()->textCursor();
  cursor.movePosition(QTextCursor::Start);
  cursor.movePosition(QTextCursor::EndOfWord, QTextCursor::KeepAnchor);
  message->bodyEditor()->setTextCursor(cursor);
  visitModal(QStringLiteral("Hyperlink"), [&] { message->createHyperlink(); });
  visitModal(QStringLiteral("Textbausteine"),
             [&] { window.findChild<QAction*>(QStringLiteral("mnuSignatur"))->trigger(); });
  // Made on the stack with the window as parent, and shown modally through exec.
  InfoDialog about(fixture.shell, &window);
  visitModal(QStringLiteral("Info"), [&] { about.exec(); });
  ErrorForm error(QStringLiteral("FileError"), QStringLiteral("Kalmora.ini kann nicht geschrieben werden"), &window);
  visitModal(QStringLiteral("Fehlerfenster"), [&] { error.exec(); });

  // The windows of the recipient side, each over a group of its own with a pair of doubles.
  {
    // Keeps the tour's files apart from the group folder that the window uses.
    const QString dir = fixture.root.path(QStringLiteral("Tour"));
    QDir().mkpath(dir);
    const auto record = [](const QString& name, const QString& address) {
      return QVariantMap{{QStringLiteral("Name"), name}, {QStringLiteral("EMail Adresse"), address}};
    };
    // Anna and Bert share one address, so the address check and the duplicate search have a pair
    // to show.
    const QString path = makeGroup(dir, QStringLiteral("Rundgang"), {QStringLiteral("Ort")},
                                   {record(QStringLiteral("Anna"), QStringLiteral("anna@example.de")),
                                    record(QStringLiteral("Bert"), QStringLiteral("anna@example.de"))});
    tablestore::Table group;
    recipients::RecipientHooks hooks(group, fixture.prompter);
    // The hooks are attached first and then handed to openGroupTable, and later dialogs take their
    // email field from them.
    hooks.attach();
    recipients::openGroupTable(group, hooks, path);
    NewGroupDialog newGroup(dir, fixture.prompter, &window);
    visitModal(QStringLiteral("Neue Datenbank"), [&] { newGroup.exec(); });
    RecordForm form(group, fixture.prompter, &window);
    visitModal(QStringLiteral("Empfänger Formular"), [&] { form.exec(); });
    AddressCheckDialog check(group, hooks.emailField(), fixture.prompter, &window);
    visitModal(QStringLiteral("Adressprüfung"), [&] { check.exec(); });
    DuplicateDialog duplicates(group, hooks.emailField(), fixture.folders.tempDir, fixture.prompter, &window);
    // The search runs before exec, so the dialog opens with the pair already found.
    duplicates.search();
    visitModal(QStringLiteral("Doppelte Adressen"), [&] { duplicates.exec(); });
    // The import of another group file, with a small source chosen.
    MappingsDialog mappings(group, fixture.prompter, dir, &window);
    // A second group, Quelle, is made in the same folder and set as the source before the dialog
    // is shown.
    mappings.openSource(makeGroup(dir, QStringLiteral("Quelle"), {QStringLiteral("Ort")},
                                  {record(QStringLiteral("Clara"), QStringLiteral("clara@example.de"))}));
    visitModal(QStringLiteral("Kalmora-Daten importieren"), [&] { mappings.exec(); });
    const QList<addressbook::AddressBook> books = {{QStringLiteral("Persönliches Adressbuch"),
                                                    dir + QStringLiteral("/abook.sqlite"),
                                                    addressbook::AddressBook::Kind::Thunderbird}};
    // One entry from the listed book is handed over next to the book list.
    AddressBookPicker picker(books, {{QStringLiteral("Anna Berg"), QStringLiteral("anna@example.de"), books[0].title}},
                             &window);
    visitModal(QStringLiteral("Adressbuch"), [&] { picker.exec(); });
    FilterBuilder builder(group, fixture.prompter);
    visitModal(QStringLiteral("Empfänger filtern"), [&] { builder.run(&window); });
    // The import wizard on its first two pages, over the example customer list.
    const QString kunden = testData(QStringLiteral("../../examples/Kunden.csv"));
    ImportWizard importSource(group, fixture.prompter, hooks.emailField(), dir, dir, &window);
    // The import spec is guessed from the same file.
    importSource.startWith(kunden, importing::guessSpec(kunden));
    visitModal(QStringLiteral("Fremddaten importieren, Quelle"), [&] { importSource.exec(); });
    ImportWizard importFormat(group, fixture.prompter, hooks.emailField(), dir, dir, &window);
    importFormat.startWith(kunden, importing::guessSpec(kunden));
    visitModal(QStringLiteral("Fremddaten importieren, Format"), [&] {
      // This zero-time request is queued before exec, so it runs inside exec's loop and moves the
      // wizard to its second page before the 10 ms poll visits it.
      QTimer::singleShot(0, &importFormat, &ImportWizard::next);
      importFormat.exec();
    });
    // The engine uses the fixture's clock and the window's settings.
    MergeEngine engine(fixture.clock, window.settings());
    PreviewWindow preview(group, engine, dir, true, &window);
    visitModal(QStringLiteral("Vorschau"),
               [&] { preview.run(*message->bodyEditor()->document(), QStringLiteral("Für [Name]")); });
  }

  // The send status window as a run shows it.
  StatusWindow* status = window.statusWindow();
  // Not modal: it is filled and shown through its sink, visited directly, then closed.
  status->sink().setUpperLine(QStringLiteral("Versende E-Mail Nr. 1 (anna@example.de)"));
  status->sink().setProgress(1, 2);
  status->sink().show();
  visit(status, QStringLiteral("Versand-Status"));
  status->sink().close();

  // Topic 100 is shown in both forms. Each is looked up as a child of the window, and visit is
  // skipped when none is found.
  showHelpTopic(100, &window);
  if (auto* help = window.findChild<HelpWindow*>()) {
    visit(help, QStringLiteral("Hilfe"));
    help->close();
  }
  // The pop-up is placed 40 pixels right of and below the window's top-left corner, mapped to
  // screen coordinates.
  showHelpPopup(100, &window, window.mapToGlobal(QPoint(40, 40)));
  if (auto* popup = window.findChild<HelpPopup*>()) {
    visit(popup, QStringLiteral("Hilfe-Pop-up"));
    popup->close();
  }
}

}  // namespace kalmora::test
