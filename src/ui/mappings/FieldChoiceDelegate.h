#pragma once

#include <QStringList>
#include <QStyledItemDelegate>

namespace kalmora {

// The editor of a field assignment: a drop-down list of the choices. A choice is written to the
// cell as soon as it is made, so the cell holds what the list shows even while the list is open.
// Up and Down (without Alt) in a closed list go to the grid, which moves to the row above or
// below; Alt+Down opens the list.
class FieldChoiceDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void setChoices(const QStringList& choices) { choices_ = choices; }
  const QStringList& choices() const { return choices_; }

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void setEditorData(QWidget* editor, const QModelIndex& index) const override;
  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

 protected:
  bool eventFilter(QObject* object, QEvent* event) override;

 private:
  QStringList choices_;
};

}  // namespace kalmora
