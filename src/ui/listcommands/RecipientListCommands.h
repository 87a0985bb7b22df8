#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include "ui/filterbuilder/FilterBuilder.h"

class QAbstractButton;
class QAction;
class QLabel;
class QWidget;

namespace kalmora {

class Prompter;

namespace recipients {
class RecipientHooks;
}

// The recipient list's commands on the open group as a whole and the view they leave: select
// all, select none, invert; "alle selektierten"; the filter builder and "Filter ein/aus"; and
// "Datenbank leeren". It keeps the view panel, the down state of "alle selektierten" and of
// "Filter ein/aus", and the enabling of the filter commands as the three views want them:
//
//   all recipients   "Alle Empfänger"       filter commands on; Filter ein/aus on and up only
//                                            while the builder holds a condition
//   selected only    "alle selektierten"    filter commands and Filter ein/aus off
//   filtered         "Empfänger gefiltert"  filter commands on; Filter ein/aus on and down
//
// The window connects its controls to the commands; they run on the window's thread with
// the wait cursor, and errors reach the caller (the window's command boundary).
class RecipientListCommands : public QObject {
  Q_OBJECT

 public:
  struct Controls {
    QAction* filter = nullptr;                // mnuFilter, also the tool button tbFilter
    QAction* filterOn = nullptr;              // tbFilterON, checkable
    QAbstractButton* selectedOnly = nullptr;  // btnSelected, checkable
    QLabel* viewPanel = nullptr;              // the status bar's third panel
  };

  RecipientListCommands(tablestore::Table& table, recipients::RecipientHooks& hooks, Prompter& prompter,
                        Controls controls, QObject* parent = nullptr);

  FilterBuilder& filterBuilder() { return builder_; }

  void selectAll();
  void selectNone();
  void invertSelection();
  // btnSelected pressed: `down` is the button's new state.
  void showSelectedOnly(bool down);
  // mnuFilter: the filter builder, modal over `parent`.
  void runFilter(QWidget* parent);
  // tbFilterON.
  void toggleFilter();
  // mnuDeleteAll; true when the group was emptied.
  bool emptyGroup();
  // A group was opened or closed: the view panel reads "Alle Empfänger" and the held condition
  // is forgotten (it named the fields of the group before).
  void groupChanged();
  // The window's view switch enabled the group commands anew: the current view's states again.
  void restoreControls() { show(view_); }

  static inline const QString kAll = QStringLiteral("Alle Empfänger");
  static inline const QString kSelected = QStringLiteral("alle selektierten");
  static inline const QString kFiltered = QStringLiteral("Empfänger gefiltert");

 private:
  enum class View { All, Selected, Filtered };
  void show(View view);

  tablestore::Table& table_;
  recipients::RecipientHooks& hooks_;
  Prompter& prompter_;
  Controls controls_;
  FilterBuilder builder_;
  View view_ = View::All;
};

}  // namespace kalmora
