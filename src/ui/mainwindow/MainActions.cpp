/*
 * Builds the main window's menu bar and tool bar from actions owned by the window, then gives them
 * captions, hints and shortcuts from one table. Each command is one QAction added to the window,
 * so a menu item and its tool button share enabling and shortcut. create sets every field kLabels
 * refers to before it calls setLabels, which reads them through member pointers. The six layout
 * items form an exclusive group whose data holds the layout number; currentLayout, applyLayout and
 * setThreeD work on that group.
 */
#include "ui/mainwindow/MainActions.h"

#include <QAction>
#include <QActionGroup>
#include <QMainWindow>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

namespace kalmora {

namespace {

// Maps a name such as actions/document-new to the resource :/icons/16x16/actions/document-new.png.
QIcon icon(const QString& name) { return QIcon(u":/icons/16x16/"_s + name + u".png"_s); }

// The action is parented to the window and added to it, so it lives as long as the window and its
// shortcut works in the window. An empty icon name leaves it without an icon.
QAction* command(QMainWindow* window, const QString& name, const QString& iconName = {}) {
  auto* action = new QAction(window);
  action->setObjectName(name);
  if (!iconName.isEmpty()) action->setIcon(icon(iconName));
  // The window's shortcuts work in every view, including while a page's control has the focus.
  action->setShortcutContext(Qt::WindowShortcut);
  window->addAction(action);
  return action;
}

// One row of the label table: the MainActions field it applies to, and that command's caption,
// hint and shortcut.
struct Label {
  // Pointer to a member, dereferenced against a built MainActions in setLabels.
  QAction* MainActions::*action;
  const char16_t* caption;
  const char16_t* hint;  // the tool button's hint, empty without a tool button
  // Qt::Key_unknown stands for no shortcut.
  Qt::Key key;
};

// Caption, tool button hint and shortcut of each command.
const Label kLabels[] = {
    {&MainActions::neu, u"Neu", u"Neu", Qt::Key_unknown},
    {&MainActions::oeffnen, u"Öffnen...", u"Öffnen...", Qt::Key_unknown},
    {&MainActions::speichern, u"Speichern", u"Speichern", Qt::Key_unknown},
    {&MainActions::speichernAs, u"Speichern &unter...", u"", Qt::Key_unknown},
    {&MainActions::import, u"Fremddaten importieren", u"", Qt::Key_unknown},
    {&MainActions::importGroup, u"Kalmora-Daten importieren", u"", Qt::Key_unknown},
    {&MainActions::adressBook, u"Aus Mailprogramm importieren", u"", Qt::Key_unknown},
    {&MainActions::beenden, u"&Beenden", u"", Qt::Key_F12},
    {&MainActions::anlagen, u"Anlage einfügen", u"Anlage einfügen", Qt::Key_unknown},
    {&MainActions::anlagenLoeschen, u"Anlage löschen", u"Anlage löschen", Qt::Key_unknown},
    {&MainActions::signatur, u"Textbaustein einfügen", u"Textbaustein einfügen", Qt::Key_F3},
    {&MainActions::senden, u"Nachricht senden", u"Nachricht senden", Qt::Key_F4},
    {&MainActions::preview, u"Vorschau", u"Vorschau", Qt::Key_F5},
    {&MainActions::testMail, u"Testmail an Absender", u"", Qt::Key_unknown},
    {&MainActions::dryRun, u"Probeversand in Ordner…", u"", Qt::Key_unknown},
    {&MainActions::lastLfdNr, u"Letzte LfdNr", u"", Qt::Key_unknown},
    {&MainActions::optionen, u"Attribute", u"Nachricht, Attribute", Qt::Key_unknown},
    {&MainActions::neuNachricht, u"Neue Nachricht erstellen", u"", Qt::Key_unknown},
    {&MainActions::alleAus, u"Alle auswählen", u"", Qt::Key_unknown},
    {&MainActions::alleAb, u"Alle abwählen", u"", Qt::Key_unknown},
    {&MainActions::invert, u"Auswahl umkehren", u"", Qt::Key_unknown},
    {&MainActions::neuDB, u"Neue Datenbank erstellen", u"", Qt::Key_unknown},
    {&MainActions::deleteAll, u"Datenbank leeren", u"", Qt::Key_F6},
    {&MainActions::filter, u"Filter", u"Filter", Qt::Key_unknown},
    {&MainActions::filterOn, u"Filter ein/aus", u"Filter ein/aus", Qt::Key_unknown},
    {&MainActions::emailCheck, u"EMail Adressen prüfen", u"", Qt::Key_F7},
    {&MainActions::dup, u"Doppelte Adressen finden", u"", Qt::Key_unknown},
    {&MainActions::threeD, u"3D", u"", Qt::Key_unknown},
    {&MainActions::hilfe, u"Kalmora Hilfe", u"", Qt::Key_F1},
    {&MainActions::ueber, u"&Über Kalmora 2.7", u"", Qt::Key_unknown},
    {&MainActions::kontakt, u"Fragen, Anregungen", u"", Qt::Key_unknown},
    {&MainActions::help, u"Hilfe-Modus", u"Hilfe zu einem Element: klicken Sie danach auf das Element",
     Qt::Key_unknown},
};

}  // namespace

MainActions MainActions::create(QMainWindow* window) {
  // Value-initialised, so every pointer starts null before it is set below.
  MainActions a{};
  QMenuBar* bar = window->menuBar();

  // Menus get empty titles here; setLabels titles them through menus.
  QMenu* datei = bar->addMenu(QString());
  datei->setObjectName(u"mnuDatei"_s);
  a.neu = command(window, u"mnuNeu"_s, u"actions/document-new"_s);
  a.oeffnen = command(window, u"mnuOeffnen"_s, u"actions/document-open"_s);
  a.speichern = command(window, u"mnuSpeichern"_s, u"actions/document-save"_s);
  a.speichernAs = command(window, u"mnuSpeichernAs"_s, u"actions/document-save-as"_s);
  a.import = command(window, u"mnuImport"_s);
  a.importGroup = command(window, u"mnuImportGroup"_s);
  a.adressBook = command(window, u"mnuAdressBook"_s, u"actions/address-book-new"_s);
  a.beenden = command(window, u"mnuBeenden"_s, u"actions/system-log-out"_s);
  datei->addActions({a.neu, a.oeffnen, a.speichern, a.speichernAs});
  datei->addSeparator();
  datei->addActions({a.import, a.importGroup, a.adressBook});
  datei->addSeparator();
  datei->addAction(a.beenden);

  QMenu* nachricht = bar->addMenu(QString());
  nachricht->setObjectName(u"mnuNachricht"_s);
  a.anlagen = command(window, u"mnuAnlagen"_s, u"status/mail-attachment"_s);
  a.anlagenLoeschen = command(window, u"mnuAnlagenLschen"_s, u"actions/edit-delete"_s);
  a.signatur = command(window, u"mnuSignatur"_s, u"apps/accessories-text-editor"_s);
  a.senden = command(window, u"mnuSenden"_s, u"actions/mail-forward"_s);
  a.preview = command(window, u"mnuPreview"_s, u"actions/document-print-preview"_s);
  a.testMail = command(window, u"mnuTestmail"_s, u"actions/mail-reply-sender"_s);
  a.dryRun = command(window, u"mnuProbeversand"_s, u"places/folder"_s);
  a.lastLfdNr = command(window, u"mnuLastLfdNr"_s);
  a.optionen = command(window, u"mnuOptionen"_s, u"actions/document-properties"_s);
  a.neuNachricht = command(window, u"mnuNeuNachricht"_s, u"actions/mail-message-new"_s);
  nachricht->addActions({a.anlagen, a.anlagenLoeschen, a.signatur});
  nachricht->addSeparator();
  nachricht->addActions({a.senden, a.preview, a.testMail, a.dryRun, a.lastLfdNr});
  nachricht->addSeparator();
  nachricht->addActions({a.optionen, a.neuNachricht});

  QMenu* empfaenger = bar->addMenu(QString());
  empfaenger->setObjectName(u"mnuEmpfaenger"_s);
  a.alleAus = command(window, u"mnuAlleAus"_s);
  a.alleAb = command(window, u"mnuAlleAb"_s);
  a.invert = command(window, u"mnuInvert"_s);
  a.neuDB = command(window, u"mnuNeuDB"_s);
  a.deleteAll = command(window, u"mnuDeleteAll"_s, u"actions/edit-clear"_s);
  a.filter = command(window, u"mnuFilter"_s, u"actions/edit-find"_s);
  a.filterOn = command(window, u"tbFilterON"_s, u"actions/view-refresh"_s);
  // Checkable, so the filter command can show a down state.
  a.filterOn->setCheckable(true);
  a.emailCheck = command(window, u"mnuEmailCheck"_s, u"actions/system-search"_s);
  a.dup = command(window, u"mnuDup"_s);
  empfaenger->addActions({a.alleAus, a.alleAb, a.invert});
  empfaenger->addSeparator();
  empfaenger->addActions({a.neuDB, a.deleteAll});
  empfaenger->addSeparator();
  empfaenger->addActions({a.filter, a.emailCheck, a.dup});
  empfaenger->addSeparator();
  // The Layout submenu is kept in the struct so setLabels can title it.
  a.layout = empfaenger->addMenu(QString());
  a.layout->setObjectName(u"mnuLayout"_s);
  a.threeD = command(window, u"mnu3D"_s);
  a.threeD->setCheckable(true);
  a.layout->addAction(a.threeD);
  a.layout->addSeparator();
  // Exclusive: checking one layout item unchecks the others.
  a.layouts = new QActionGroup(window);
  a.layouts->setExclusive(true);
  // Items mnuLayout1 to mnuLayout6 keep their number as data; that number, not the position, is
  // what currentLayout returns and setLabels shows.
  for (int number = 1; number <= 6; ++number) {
    QAction* item = command(window, u"mnuLayout"_s + QString::number(number));
    item->setCheckable(true);
    item->setData(number);
    a.layouts->addAction(item);
    a.layout->addAction(item);
  }
  // create adds no items to this menu.
  a.sortierung = empfaenger->addMenu(QString());
  a.sortierung->setObjectName(u"mnuSortierung"_s);

  QMenu* hilfeMenu = bar->addMenu(QString());
  hilfeMenu->setObjectName(u"mnuHilfe"_s);
  a.hilfe = command(window, u"mnuKalmora"_s, u"apps/help-browser"_s);
  a.ueber = command(window, u"mnuUeber"_s, u"status/dialog-information"_s);
  a.kontakt = command(window, u"mnuKontakt"_s, u"apps/internet-mail"_s);
  hilfeMenu->addActions({a.hilfe, a.ueber, a.kontakt});
  // tbHelp is in no menu, only on the tool bar; checkable so it can stay down during help mode.
  a.help = command(window, u"tbHelp"_s, u"apps/help-browser"_s);
  a.help->setCheckable(true);
  // setLabels titles menus[0] to menus[3] in this order.
  a.menus = {datei, nachricht, empfaenger, hilfeMenu};

  // Flat buttons of 24 by 24 pixels with 16 by 16 images, in the program's order.
  a.toolBar = window->addToolBar(u"Werkzeuge"_s);
  a.toolBar->setObjectName(u"ToolBar1"_s);
  a.toolBar->setMovable(false);
  a.toolBar->setFloatable(false);
  a.toolBar->setIconSize(QSize(16, 16));
  a.toolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
  const struct {
    QAction* action;
    const char16_t* name;
  } buttons[] = {
      {a.neu, u"tbNeu"},           {a.oeffnen, u"tbOeffnen"}, {a.speichern, u"tbSpeichern"},
      {nullptr, nullptr},          {a.anlagen, u"tbAnlagen"}, {a.anlagenLoeschen, u"tbAnlagenLschen"},
      {a.signatur, u"tbSignatur"}, {nullptr, nullptr},        {a.optionen, u"tbOptionen"},
      {nullptr, nullptr},          {a.senden, u"tbSenden"},   {a.preview, u"tbPreView"},
      {nullptr, nullptr},          {a.filter, u"tbFilter"},   {a.filterOn, u"tbFilterON"},
      {nullptr, nullptr},          {a.help, u"tbHelp"},
  };
  for (const auto& b : buttons) {
    if (!b.action) {
      a.toolBar->addSeparator();
      continue;
    }
    a.toolBar->addAction(b.action);
    // The null check skips renaming and sizing when the tool bar made no widget for the action.
    if (QWidget* button = a.toolBar->widgetForAction(b.action)) {
      button->setObjectName(QString::fromUtf16(b.name));
      button->setFixedSize(24, 24);
    }
  }
  // Labels come last, once every field kLabels points to is set.
  a.setLabels();
  return a;
}

void MainActions::setLabels() {
  for (const Label& label : kLabels) {
    QAction* action = this->*label.action;
    action->setText(QString::fromUtf16(label.caption));
    const QString hint = QString::fromUtf16(label.hint);
    // Without a hint the tool tip is the caption with & removed, e.g. "Speichern &unter..." gives
    // "Speichern unter...".
    action->setToolTip(hint.isEmpty() ? action->text().remove(u'&') : hint);
    // Key_unknown clears the shortcut; any other key becomes a one-key shortcut such as F4.
    action->setShortcut(label.key == Qt::Key_unknown ? QKeySequence() : QKeySequence(label.key));
  }
  // Each layout caption comes from its data, e.g. data 3 gives "Layout 3".
  for (QAction* item : layouts->actions()) item->setText(u"Layout "_s + QString::number(item->data().toInt()));
  menus[0]->setTitle(u"&Datei"_s);
  menus[1]->setTitle(u"Nachricht"_s);
  menus[2]->setTitle(u"Empfänger"_s);
  menus[3]->setTitle(u"&Hilfe"_s);
  layout->setTitle(u"Layout"_s);
  sortierung->setTitle(u"Sortierung"_s);
}

// Scans from the last item back and returns the number of the first checked one; with no item
// checked it returns 1.
int MainActions::currentLayout() const {
  const QList<QAction*> items = layouts->actions();
  for (auto it = items.crbegin(); it != items.crend(); ++it) {
    if ((*it)->isChecked()) return (*it)->data().toInt();
  }
  return 1;
}

void MainActions::applyLayout(int number) {
  // Number n checks the item at index n - 1, e.g. 3 checks index 2, and the exclusive group
  // unchecks the previous one. setChecked does not emit triggered, so the window's layoutClick
  // connection does not run.
  if (number < 1 || number > 6) return;
  layouts->actions().at(number - 1)->setChecked(true);
}

// Sets the 3D check mark without triggering it; disabled layout items keep their check mark.
void MainActions::setThreeD(bool on) {
  threeD->setChecked(on);
  for (QAction* item : layouts->actions()) item->setEnabled(on);
}

}  // namespace kalmora
