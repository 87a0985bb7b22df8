#pragma once

#include <QWidget>

class QComboBox;
class QLabel;
class QPushButton;
class QTableView;
class QToolBar;

namespace kalmora {

// The recipient view tabEmpfnger: the record navigator, the e-mail field choice, the record
// position, the grid and the selection buttons. While no group is open every control is
// disabled; opening a group enables them.
class RecipientPage : public QWidget {
  Q_OBJECT

 public:
  explicit RecipientPage(QWidget* parent = nullptr);

  // Enables or disables the controls that work on an open group.
  void setGroupOpen(bool open);
  // The captions set at start.
  void setLabels();

  QToolBar* navigator() const { return navigator_; }
  QTableView* grid() const { return grid_; }

 private:
  QToolBar* navigator_;
  QLabel* fieldLabel_;
  QComboBox* fields_;
  QLabel* positionLabel_;
  QLabel* position_;
  QTableView* grid_;
  QList<QPushButton*> buttons_;
};

}  // namespace kalmora
