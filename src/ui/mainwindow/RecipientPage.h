#pragma once

#include <QWidget>
#include <functional>

#include "core/tablestore/Table.h"
#include "ui/recipients/RecipientGrid.h"

class QAction;
class QComboBox;
class QLabel;
class QPushButton;
class QToolBar;

namespace kalmora {

class Prompter;
class RecipientModel;

namespace recipients {
class RecipientHooks;
}

// The recipient view tabEmpfnger over the open group's table: the record navigator, the e-mail
// field choice `cbxFields`, the record position "aktuell:gesamt", the grid and the selection
// buttons. While no group is open every control is disabled; opening a group enables them.
//
// The selection buttons (btnAlleAus, btnAlleAb, btnInvert, btnSelected, btnFormular) only carry
// their captions here: the window wires them to the list commands through button().
class RecipientPage : public QWidget {
  Q_OBJECT

 public:
  RecipientPage(tablestore::Table& table, recipients::RecipientHooks& hooks, Prompter& prompter,
                QWidget* parent = nullptr);

  // Enables or disables the controls that work on an open group.
  void setGroupOpen(bool open);
  // The captions set at start.
  void setLabels();
  // After a group was opened: `cbxFields` filled from the record hooks' choice, the e-mail
  // column coloured, and the column widths of the open step (or those this run last gave the
  // group at `path`).
  void showOpenedGroup(const QString& path);

  QToolBar* navigator() const { return navigator_; }
  // A navigator button by its name: nbFirst, nbPrior, nbNext, nbLast, nbInsert, nbDelete,
  // nbPost, nbCancel, nbRefresh.
  QAction* navigatorAction(const QString& name) const;
  RecipientGrid* grid() const { return grid_; }
  RecipientModel* model() const { return model_; }
  QComboBox* fieldChoice() const { return fields_; }
  QLabel* position() const { return position_; }
  QPushButton* button(const QString& name) const;

  // The navigator's delete: asks, then deletes the current record.
  void deleteRecord();

  // While a dispatch run walks the group: the grid shows but does not edit or move the cursor,
  // the navigator and the e-mail field choice are off.
  void setSending(bool sending);
  // Asked before the grid's keys insert or delete a record; true refuses (the window
  // has said why).
  void setCommandGate(std::function<bool()> refused) { refused_ = std::move(refused); }

 Q_SIGNALS:
  // A double click on the grid or "Formular": the form view of the current record.
  void formRequested();
  // A click on a column header: sort by this field when the group has an index on it.
  void sortRequested(const QString& fieldName);

 private:
  void buildNavigator();
  void showPosition(int row, int count);
  void chooseEmailField(const QString& name);

  bool refused() const { return refused_ && refused_(); }

  tablestore::Table& table_;
  recipients::RecipientHooks& hooks_;
  std::function<bool()> refused_;
  Prompter& prompter_;
  QToolBar* navigator_;
  QLabel* fieldLabel_;
  QComboBox* fields_;
  QLabel* positionLabel_;
  QLabel* position_;
  RecipientModel* model_;
  RecipientGrid* grid_;
  QList<QPushButton*> buttons_;
};

}  // namespace kalmora
