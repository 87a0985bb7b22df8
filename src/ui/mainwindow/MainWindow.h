#pragma once

#include <QMainWindow>
#include <QPointer>
#include <functional>
#include <memory>

#include "core/mapi/Email.h"
#include "core/mapi/MapiBridge.h"
#include "core/recipients/RecipientHooks.h"
#include "core/settings/Settings.h"
#include "core/settings/WorkingFolders.h"
#include "core/tablestore/Table.h"
#include "ui/mainwindow/MainActions.h"

class QAction;
class QLabel;
class QSplitter;
class QStackedWidget;

namespace kalmora {

class Clock;
class Dispatcher;
class ExceptionLogger;
class HeaderStrip;
class HelpMode;
class MessageView;
class Prompter;
class RasApi;
class RecipientListCommands;
class RecipientPage;
class SettingsView;
class Shell;
class SideBar;
class StatusWindow;
class WindowSendPort;

// TfrmMain, the program's one main window: menu bar, tool bar, the side bar "Ansicht" with the
// header strip and the three views, and the status bar. It wires the commands to the views and
// modules that carry them out; it holds the live settings and the text block table for the run.
//
// The window's work is split over several files: MainWindow.cpp (creation and regions),
// MainWindowViews.cpp (view switch and enabling), MainWindowLifecycle.cpp (first showing and
// closing), MainWindowPages.cpp (the message and settings pages and their commands),
// MainWindowGroup.cpp (opening a recipient group, the sort menu and the grid's look).
class MainWindow : public QMainWindow {
  Q_OBJECT

 public:
  enum class View { Message, Recipients, Setup };

  // mapi: the desktop's Simple MAPI services; none on this platform unless a test brings its own.
  MainWindow(WorkingFolders folders, Prompter& prompter, Shell& shell, const Clock& clock, QWidget* parent = nullptr,
             std::unique_ptr<MapiBridge> mapi = std::make_unique<NoMapiBridge>());
  ~MainWindow() override;

  const WorkingFolders& folders() const { return folders_; }
  Settings& settings() { return settings_; }
  tablestore::Table& textBlocks() { return textBlocks_; }
  const MainActions& actions() const { return actions_; }
  HelpMode& helpMode() const { return *helpMode_; }
  ExceptionLogger& exceptionLogger() const { return *logger_; }
  Email& email() { return email_; }  // mapiMail, the mail client component

  // SideBarButtonClick: the view switch, by the side bar button's caption.
  void sideBarButtonClick(const QString& caption);
  void switchView(View view);
  View currentView() const { return view_; }
  QString headerText() const;
  // A panel of the status bar, counted from 1 at the left.
  QLabel* statusPanel(int number) const;
  bool showHints() const { return showHints_; }
  bool groupOpen() const { return groupOpen_; }

  // The open recipient group (tblEmpfnger) and its record hooks.
  tablestore::Table& group() { return group_; }
  recipients::RecipientHooks& recipientHooks() { return hooks_; }
  // OpenGroup: opens the group file as the current group. On failure the error is shown, the
  // group commands are disabled, and the caller is cancelled silently (SilentAbort).
  void openGroup(const QString& path);
  // OpenGroupDialog: "Gruppe öffnen" in the group folder, then openGroup.
  void openGroupDialog();
  // NewGroup: the new-group dialog, then openGroup with the group it made.
  void newGroup();
  // "Vorschau": the preview window, or the browser preview of the current recipient.
  void preview();
  // The list commands on the open group and the view they leave.
  RecipientListCommands& listCommands() const { return *listCommands_; }
  // mnuSendenClick, "Nachricht senden" (F4): the send command on the open group's current view.
  void sendMessage();
  // "Testmail an Absender": the current recipient's mail, once, to the sender's own address.
  void sendTestMail();
  // "Probeversand in Ordner…": the send command into a chosen folder, one file per mail.
  void sendToFolder();
  // True from the start to the end of one of the three; the commands that would change the
  // group or its cursor meanwhile refuse with a message.
  bool sending() const;
  // The send command's state and mail components; LastSentLfdNr is its lastSentLfdNr.
  Dispatcher& dispatcher() const { return *dispatcher_; }
  // TfrmStatus, created hidden with the window.
  StatusWindow* statusWindow() const { return statusWindow_; }
  // Marks the sort menu's item of this field list and the grid's sort arrow, for a sort that
  // has taken place already.
  void markSortedBy(const QString& fieldList);
  // Sorts the open group by an item of "Sortierung", chosen by its field list ("LfdNr"); false
  // when the menu has no such item.
  bool sortGroupBy(const QString& fieldList);
  // Layout1Click: "3D" switches the grid's 3D cells, a layout item sets the cell style.
  void layoutClick(QAction* item);
  // CurrentLayout and ApplyLayout (numbers outside 1 to 6 change nothing).
  int currentLayout() const;
  void applyLayout(int number);

  QWidget* messagePage() const { return messagePage_; }
  QWidget* settingsPage() const { return settingsPage_; }
  RecipientPage* recipientPage() const { return recipientPage_; }
  MessageView* messageView() const { return messageView_; }
  SettingsView* settingsView() const { return settingsView_; }

  // SetLabels: every caption, menu text and hint set at start.
  void setLabels();

  // The text of the Simple MAPI radio button when no mail program offers Simple MAPI.
  static inline const QString kNoMapiText =
      QStringLiteral("Es wurde kein MAPI-fähiges System vorgefunden. Daher kann diese Funktion nicht genutzt werden.");

 Q_SIGNALS:
  // The start-up sequence of the first showing has run (also when one of its steps failed).
  void startupFinished();

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  // MainWindow.cpp
  void buildRegions();
  void connectCommands();
  void connectRecipientCommands();
  void showRecordForm();
  void checkAddresses();
  void findDuplicates();
  void formCreate();
  // MainWindowLifecycle.cpp
  void formShow();
  void startupSequence();
  void askHandOver();
  void testMapi();
  bool formClose();
  void formDestroy();
  void writeWindowKeys();
  void quit();  // "&Beenden"
  // MainWindowViews.cpp
  void setStartStates();
  void enableRecipientCommands(bool enable);
  // MainWindowGroup.cpp
  void enableGroupCommands(bool enable);
  void buildSortMenu();
  void sortByItem(QAction* item);
  void markSortItem(QAction* item);
  QAction* sortItem(const QString& fieldList) const;
  void applyGridLook();
  void groupOpenFailed();
  QStringList groupFieldNames() const;
  // MainWindowImports.cpp: "Kalmora-Daten importieren", "Fremddaten importieren" and "Aus
  // Mailprogramm importieren".
  void importGroup();
  void importForeignData();
  void importAddressBook();
  // MainWindowSend.cpp
  void createDispatch();
  // During a send command: shows that a dispatch is running and returns true.
  bool refusedWhileSending();
  template <typename F>
  auto unlessSending(F command) {
    return [this, command = std::move(command)] {
      if (!refusedWhileSending()) command();
    };
  }
  void runSendCommand(const std::function<void()>& command);
  // MainWindowPages.cpp
  QWidget* createMessagePage();
  QWidget* createSettingsPage();
  void loadSettingsIntoPage();
  void openStartMessage(const QString& path);
  bool confirmSaveModified();
  void newCommand();
  void openCommand();
  void saveCommand();
  void saveAsCommand();
  void addAttachment();
  void removeAttachments();
  void insertTextBlock();
  void showAttributes();
  void newMessage();
  void about();
  void contact();

  WorkingFolders folders_;
  Prompter& prompter_;
  Shell& shell_;
  const Clock& clock_;
  Settings settings_;
  tablestore::Table textBlocks_;
  tablestore::Table group_;
  recipients::RecipientHooks hooks_{group_, prompter_};
  std::unique_ptr<ExceptionLogger> logger_;
  std::unique_ptr<MapiBridge> mapi_;
  Email email_;

  MainActions actions_{};
  SideBar* sideBar_ = nullptr;
  HeaderStrip* header_ = nullptr;
  QStackedWidget* pages_ = nullptr;
  QWidget* messagePage_ = nullptr;
  RecipientPage* recipientPage_ = nullptr;
  QWidget* settingsPage_ = nullptr;
  MessageView* messageView_ = nullptr;
  SettingsView* settingsView_ = nullptr;
  QList<QLabel*> statusPanels_;
  std::unique_ptr<RecipientListCommands> listCommands_;
  QPointer<QAction> sortedItem_;  // the sort menu's item of the group's current order
  std::unique_ptr<RasApi> ras_;
  std::unique_ptr<WindowSendPort> sendPort_;
  StatusWindow* statusWindow_ = nullptr;
  std::unique_ptr<Dispatcher> dispatcher_;
  QString dryRunFolder_;
  HelpMode* helpMode_ = nullptr;

  View view_ = View::Message;
  bool shown_ = false;
  bool showHints_ = false;
  bool groupOpen_ = false;
};

}  // namespace kalmora
