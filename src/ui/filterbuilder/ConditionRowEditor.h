#pragma once

#include <QFrame>
#include <QList>

#include "core/filterbuilder/ConditionRow.h"

class QComboBox;
class QLineEdit;
class QWidget;

namespace kalmora {

// One condition of the filter builder: connector ("und" / "oder", not on the first row), field,
// comparison and value, indented by the row's level. The accessible names carry the row's
// number, so every control of the dialog has a name of its own.
class ConditionRowEditor : public QFrame {
  Q_OBJECT

 public:
  ConditionRowEditor(const QList<filterbuilder::ConditionField>& fields, int number,
                     const filterbuilder::ConditionRow& row, QWidget* parent = nullptr);

  filterbuilder::ConditionRow row() const;
  // The controls in tab order, the hidden ones included.
  QList<QWidget*> controls() const;
  QComboBox* fieldBox() const { return field_; }
  void setCurrent(bool current);

 Q_SIGNALS:
  void changed();
  // A control of the row took the focus.
  void entered();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void fillOperators();
  void showValue();

  QList<filterbuilder::ConditionField> fields_;
  int indent_;
  QComboBox* connector_;
  QComboBox* field_;
  QComboBox* operator_;
  QLineEdit* value_;
};

}  // namespace kalmora
