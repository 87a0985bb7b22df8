// The view switch and the enabling of the commands that follows from it.
#include <QAction>
#include <QMenu>
#include <QStackedWidget>

#include "ui/listcommands/RecipientListCommands.h"
#include "ui/mainwindow/HeaderStrip.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/mainwindow/RecipientPage.h"
#include "ui/mainwindow/SideBar.h"
#include "ui/settingspage/SettingsView.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora {

// Puts the window into its state before any group is open: the file, help and address book
// commands are on, and sending, preview and the group commands are off. The message view is shown
// and its side bar button is checked. Options is enabled only while the UseSmtp setting is set.
void MainWindow::setStartStates() {
  const MainActions& a = actions_;
  for (QAction* on : {a.speichern, a.oeffnen, a.neu, a.speichernAs, a.anlagen, a.signatur, a.import, a.importGroup,
                      a.adressBook, a.beenden, a.hilfe, a.ueber, a.kontakt, a.help})
    on->setEnabled(true);
  for (QAction* off :
       {a.senden, a.preview, a.testMail, a.dryRun, a.anlagenLoeschen, a.neuNachricht, a.lastLfdNr, a.neuDB})
    off->setEnabled(false);
  enableRecipientCommands(false);
  a.filterOn->setEnabled(false);
  a.dup->setVisible(false);
  a.optionen->setEnabled(settings_.flag(Key::UseSmtp));
  // This disables the recipient page's controls and empties its position counter and e-mail field
  // choice, so nothing from an earlier group stays visible.
  recipientPage_->setGroupOpen(false);
  // select() checks the button without reporting a click, so this does not call back into
  // sideBarButtonClick and switchView.
  sideBar_->select(u"Nachricht"_s);
  header_->setText(u"Nachricht"_s);
  pages_->setCurrentWidget(messagePage_);
}

// The commands that work on the open group and depend on the recipient view.
void MainWindow::enableRecipientCommands(bool enable) {
  const MainActions& a = actions_;
  for (QAction* action : {a.alleAus, a.alleAb, a.invert, a.filter, a.deleteAll, a.emailCheck})
    action->setEnabled(enable);
  // Each menu and the action that shows it in its parent menu are switched together, so the entry
  // and its contents are always in the same state.
  a.layout->setEnabled(enable);
  a.sortierung->setEnabled(enable);
  a.layout->menuAction()->setEnabled(enable);
  a.sortierung->menuAction()->setEnabled(enable);
}

// The caption comes from SideBar::clicked. A caption that matches no view changes nothing. A click
// on Setup while in Setup skips the leave check and switches to Setup again.
void MainWindow::sideBarButtonClick(const QString& caption) {
  // A refused sender address keeps the focus, and with it the settings view.
  if (view_ == View::Setup && caption != u"Setup" && !settingsView_->mayLeave()) {
    // This puts the side bar's check back on Setup without reporting a click, so the refusal does
    // not start a loop.
    sideBar_->select(u"Setup"_s);
    return;
  }
  if (caption == u"Nachricht")
    switchView(View::Message);
  else if (caption == u"Empfänger")
    switchView(View::Recipients);
  else if (caption == u"Setup")
    switchView(View::Setup);
}

// Send and preview follow the open group, not the view.
void MainWindow::switchView(View view) {
  const MainActions& a = actions_;
  // view_ is set before the pages change, so sideBarButtonClick judges the next click by the view
  // now shown.
  view_ = view;
  switch (view) {
    case View::Message:
      pages_->setCurrentWidget(messagePage_);
      header_->setText(u"Nachricht"_s);
      sideBar_->select(u"Nachricht"_s);
      for (QAction* on : {a.speichern, a.speichernAs, a.oeffnen, a.neu, a.anlagen, a.signatur, a.neuNachricht})
        on->setEnabled(true);
      enableRecipientCommands(false);
      a.filterOn->setEnabled(false);
      a.neuDB->setEnabled(false);
      a.dup->setVisible(false);
      break;
    case View::Recipients:
      pages_->setCurrentWidget(recipientPage_);
      header_->setText(u"Empfänger"_s);
      sideBar_->select(u"Empfänger"_s);
      a.speichern->setEnabled(false);
      a.speichernAs->setEnabled(false);
      a.neu->setEnabled(true);
      a.oeffnen->setEnabled(true);
      a.anlagen->setEnabled(false);
      a.signatur->setEnabled(false);
      // With no group open the recipient view still shows, but its group commands stay off and the
      // list controls are not restored.
      enableRecipientCommands(groupOpen_);
      a.filterOn->setEnabled(false);
      if (groupOpen_) listCommands_->restoreControls();
      a.neuDB->setEnabled(true);
      a.neuNachricht->setEnabled(false);
      // The duplicate finder shows only when a group is open and the record hooks allow it.
      a.dup->setVisible(groupOpen_ && hooks_.duplicateFinderVisible());
      break;
    case View::Setup:
      pages_->setCurrentWidget(settingsPage_);
      header_->setText(u"Setup"_s);
      sideBar_->select(u"Setup"_s);
      // Of the file commands, only Save stays enabled in the settings view.
      a.speichern->setEnabled(true);
      a.speichernAs->setEnabled(false);
      a.neu->setEnabled(false);
      a.oeffnen->setEnabled(false);
      a.anlagen->setEnabled(false);
      a.signatur->setEnabled(false);
      enableRecipientCommands(false);
      a.filterOn->setEnabled(false);
      a.neuDB->setEnabled(false);
      a.neuNachricht->setEnabled(false);
      a.dup->setVisible(false);
      break;
  }
}

}  // namespace kalmora
