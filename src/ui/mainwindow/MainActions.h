#pragma once

#include <QList>

class QAction;
class QActionGroup;
class QMainWindow;
class QMenu;
class QToolBar;

namespace kalmora {

// The main window's commands: every menu item and tool button, named as the program names them
// (the object name of each action is its menu item's name, mnuNeu …; tool buttons without a
// menu item are tbFilterON and tbHelp). A menu item and its tool button share one action, so
// they are enabled together.
struct MainActions {
  // "&Datei"
  QAction* neu;
  QAction* oeffnen;
  QAction* speichern;
  QAction* speichernAs;
  QAction* import;
  QAction* importGroup;
  QAction* adressBook;
  QAction* beenden;
  // "Nachricht"
  QAction* anlagen;
  QAction* anlagenLoeschen;
  QAction* signatur;
  QAction* senden;
  QAction* preview;
  QAction* testMail;  // "Testmail an Absender"
  QAction* dryRun;    // "Probeversand in Ordner…"
  QAction* lastLfdNr;
  QAction* optionen;
  QAction* neuNachricht;
  // "Empfänger"
  QAction* alleAus;
  QAction* alleAb;
  QAction* invert;
  QAction* neuDB;
  QAction* deleteAll;
  QAction* filter;
  QAction* filterOn;
  QAction* emailCheck;
  QAction* dup;
  QMenu* layout;
  QAction* threeD;
  QActionGroup* layouts;  // "Layout 1" … "Layout 6", radio items
  QMenu* sortierung;
  // "&Hilfe"
  QAction* hilfe;
  QAction* ueber;
  QAction* kontakt;
  QAction* help;  // tbHelp, help mode

  QList<QMenu*> menus;  // "&Datei", "Nachricht", "Empfänger", "&Hilfe"
  QToolBar* toolBar;

  // Builds the menu bar and the tool bar of the window.
  static MainActions create(QMainWindow* window);
  // SetLabels: the captions, shortcuts and hints of every command.
  void setLabels();
  // The layout item that carries the check mark, 1 to 6.
  int currentLayout() const;
  // Checks a layout item; numbers outside 1 to 6 change nothing.
  void applyLayout(int number);
  // The "3D" check mark; the six layout items are enabled exactly when it is on.
  void setThreeD(bool on);
};

}  // namespace kalmora
