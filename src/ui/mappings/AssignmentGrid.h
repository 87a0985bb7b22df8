#pragma once

#include <QStringList>
#include <QTableWidget>

namespace kalmora {

class FieldChoiceDelegate;

// The two columns of field assignments: each row names a field of the target on the left and,
// on the right, the source field that fills it (empty: none). A right cell goes into editing as
// soon as it is selected, by mouse or keyboard, so its list opens with one more click or
// Alt+Down. Tab leaves the grid, also from an open editor; Up and Down move between the rows.
class AssignmentGrid : public QTableWidget {
  Q_OBJECT

 public:
  explicit AssignmentGrid(QWidget* parent = nullptr);

  // One row per target field in their order, with the assigned source fields beside them
  // (`assigned` is as long as `targets`); the choices of the right column are `choices`.
  void setAssignments(const QString& targetTitle, const QString& sourceTitle, const QStringList& targets,
                      const QStringList& assigned, const QStringList& choices);
  void clearAssignments();

  QString target(int row) const;
  QString source(int row) const;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

 private:
  void fitColumns();
  QString cellText(int row, int column) const;

  FieldChoiceDelegate* choices_;
};

}  // namespace kalmora
