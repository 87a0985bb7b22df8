#pragma once

#include <QHash>
#include <QList>
#include <QTableView>

#include "ui/recipients/GridLook.h"

namespace kalmora {

class RecipientModel;

// The grid gridEmpfnger over the open group: rows of 22 pixels (higher for a larger font), check boxes for Boolean
// fields (Space toggles), in-place editing (F2 or typing), the e-mail field's column coloured, and the look of the "3D"
// and layout menu items. The grid's current row is the table's current record: moving in the grid moves the table's
// cursor, and the grid follows the cursor.
//
// Keys beyond the table view's own: Delete asks for the record to be deleted (deleteRequested),
// Insert asks for a new record (insertRequested), Escape outside a cell's editor asks to cancel the
// record's pending edit (cancelRequested). A double click asks for the form view
// (formRequested); a click on a column header asks to sort by its field (sortRequested).
class RecipientGrid : public QTableView {
  Q_OBJECT

 public:
  static constexpr int kRowHeight = 22;
  static constexpr int kColumnWidth = 150;
  static constexpr int kLfdNrWidth = 65;

  explicit RecipientGrid(QWidget* parent = nullptr);

  void setRecipientModel(RecipientModel* model);
  RecipientModel* recipientModel() const { return model_; }

  void setLook(const GridLook& look);
  GridLook look() const { return delegate_->look(); }

  // The column widths of a group just opened: the widths this run last gave the group at `key`,
  // or Boolean columns as they are, LfdNr 65 and every other column 150.
  void applyOpenWidths(const QString& key);
  // The sort arrow on a column; -1 takes it away.
  void setSortColumn(int column);
  int sortColumn() const { return sortColumn_; }

 Q_SIGNALS:
  void deleteRequested();
  void insertRequested();
  void cancelRequested();
  void formRequested();
  void sortRequested(const QString& fieldName);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void changeEvent(QEvent* event) override;
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

 private:
  void followCursor(int row);
  // Rows of 22 pixels, higher when a larger font needs it.
  void fitRowHeight();
  void rememberWidths();

  RecipientModel* model_ = nullptr;
  GridCellDelegate* delegate_;
  int sortColumn_ = -1;
  bool following_ = false;
  QString widthsKey_;
  QHash<QString, QList<int>> widths_;  // per group, for the run of the program
};

}  // namespace kalmora
