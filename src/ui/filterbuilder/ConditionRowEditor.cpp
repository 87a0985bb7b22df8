/*
 * Builds one condition's four controls from a ConditionRow and turns them back into one with
 * row(). The comparisons offered depend on the chosen field's kind: fillOperators refills the list
 * on each field change, keeping the previous comparison when the new kind has it. showValue hides
 * the value box for comparisons that take no value. Any edit emits changed(), and a focus-in on
 * any of the controls emits entered() through the event filter. The indent is fixed at
 * construction, so a new level needs a new editor.
 */
#include "ui/filterbuilder/ConditionRowEditor.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>

using namespace Qt::Literals::StringLiterals;

namespace kalmora {

using filterbuilder::ConditionRow;
using filterbuilder::Connector;
using filterbuilder::RowOperator;
using filterbuilder::ValueKind;

namespace {

// Pixels per indent level: level 2 puts 48 px of space before the connector.
constexpr int kIndentWidth = 24;

// Suffix for the accessible names: number 3 gives "Feld der Bedingung 3".
QString ordinal(int number) { return u" der Bedingung %1"_s.arg(number); }

// Text falls out of the switch to the return below it.
QString placeholder(ValueKind kind) {
  switch (kind) {
    case ValueKind::Number:
      return u"ganze Zahl"_s;
    case ValueKind::YesNo:
      return u"Wahr oder Falsch"_s;
    case ValueKind::Text:
      break;
  }
  return u"Text"_s;
}

}  // namespace

ConditionRowEditor::ConditionRowEditor(const QList<filterbuilder::ConditionField>& fields, int number,
                                       const ConditionRow& row, QWidget* parent)
    : QFrame(parent), fields_(fields), indent_(row.indent) {
  setObjectName(u"Bedingung%1"_s.arg(number));
  connector_ = new QComboBox(this);
  connector_->setObjectName(u"cbxVerknuepfung"_s);
  connector_->addItem(connectorCaption(Connector::And), int(Connector::And));
  connector_->addItem(connectorCaption(Connector::Or), int(Connector::Or));
  // Any connector other than Or shows as the And item.
  connector_->setCurrentIndex(row.connector == Connector::Or ? 1 : 0);
  connector_->setAccessibleName(u"Verknüpfung"_s + ordinal(number));
  field_ = new QComboBox(this);
  field_->setObjectName(u"cbxFeld"_s);
  for (const auto& field : fields) field_->addItem(field.name);
  // MatchFixedString matches without regard to case. An unknown field name gives -1, which falls
  // back to the first field.
  field_->setCurrentIndex(std::max(0, int(field_->findText(row.field, Qt::MatchFixedString))));
  field_->setAccessibleName(u"Feld"_s + ordinal(number));
  operator_ = new QComboBox(this);
  operator_->setObjectName(u"cbxVergleich"_s);
  operator_->setAccessibleName(u"Vergleich"_s + ordinal(number));
  // value_ must exist before fillOperators, which sets its placeholder and visibility.
  value_ = new QLineEdit(row.value, this);
  value_->setObjectName(u"txtWert"_s);
  value_->setAccessibleName(u"Wert"_s + ordinal(number));
  // Screen readers on Linux take a combo box's name from its current item, and read the
  // description with it: the description names the control as well.
  for (QWidget* control : controls()) {
    QString description = control->accessibleName();
    // Example: row 3 at level 2 describes its field box as "Feld der Bedingung 3, eingerückt,
    // Stufe 2".
    if (row.indent > 0) description += u", eingerückt, Stufe %1"_s.arg(row.indent);
    control->setAccessibleDescription(description);
  }
  // The list is empty here, so fillOperators starts on its first item, and the row's own
  // comparison is picked next. It falls back to the first when the field's kind does not offer it.
  // No signal is connected yet, so setting these start values emits no changed().
  fillOperators();
  operator_->setCurrentIndex(std::max(0, int(operator_->findData(int(row.op)))));
  showValue();

  // The first row has no connector; its place stays empty, so the columns line up.
  QSizePolicy keepPlace = connector_->sizePolicy();
  keepPlace.setRetainSizeWhenHidden(true);
  connector_->setSizePolicy(keepPlace);
  // Row 1's hidden connector still holds a value, and row() reports it.
  connector_->setVisible(number > 1);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(4, 2, 4, 2);
  layout->addSpacing(row.indent * kIndentWidth);
  layout->addWidget(connector_);
  layout->addWidget(field_, 2);
  layout->addWidget(operator_, 2);
  layout->addWidget(value_, 3);

  // Hidden controls get the filter too, so they report focus as soon as they are shown.
  for (QWidget* control : controls()) control->installEventFilter(this);
  connect(connector_, &QComboBox::currentIndexChanged, this, &ConditionRowEditor::changed);
  // fillOperators blocks the comparison box's signals, so one field change emits changed() once,
  // from here.
  connect(field_, &QComboBox::currentIndexChanged, this, [this] {
    fillOperators();
    Q_EMIT changed();
  });
  connect(operator_, &QComboBox::currentIndexChanged, this, [this] {
    showValue();
    Q_EMIT changed();
  });
  connect(value_, &QLineEdit::textChanged, this, &ConditionRowEditor::changed);
}

void ConditionRowEditor::fillOperators() {
  // Saved before clear() so the comparison survives a field change when the new kind offers it;
  // otherwise the first one offered is chosen.
  const QVariant current = operator_->currentData();
  const int field = field_->currentIndex();
  // An index outside the fields, such as -1 for an empty box, is treated as text.
  const ValueKind kind = field >= 0 && field < fields_.size() ? fields_[field].kind : ValueKind::Text;
  // Clearing and refilling would otherwise fire currentIndexChanged mid-fill; showValue is called
  // at the end instead.
  const QSignalBlocker block(operator_);
  operator_->clear();
  for (RowOperator op : filterbuilder::operatorsFor(kind)) operator_->addItem(operatorCaption(op), int(op));
  operator_->setCurrentIndex(std::max(0, int(operator_->findData(current))));
  value_->setPlaceholderText(placeholder(kind));
  showValue();
}

void ConditionRowEditor::showValue() { value_->setVisible(takesValue(RowOperator(operator_->currentData().toInt()))); }

ConditionRow ConditionRowEditor::row() const {
  ConditionRow row;
  row.connector = Connector(connector_->currentData().toInt());
  row.indent = indent_;
  row.field = field_->currentText();
  row.op = RowOperator(operator_->currentData().toInt());
  // The value is dropped when the comparison takes none, so text left in the hidden box never
  // reaches the row.
  if (takesValue(row.op)) row.value = value_->text();
  return row;
}

QList<QWidget*> ConditionRowEditor::controls() const { return {connector_, field_, operator_, value_}; }

void ConditionRowEditor::setCurrent(bool current) {
  setFrameShape(current ? QFrame::StyledPanel : QFrame::NoFrame);
  setBackgroundRole(current ? QPalette::AlternateBase : QPalette::Window);
  // Only the current row paints its background, so the alternate colour marks it alone.
  setAutoFillBackground(current);
}

bool ConditionRowEditor::eventFilter(QObject* watched, QEvent* event) {
  // The event is passed on unchanged; the filter only watches.
  if (event->type() == QEvent::FocusIn) Q_EMIT entered();
  return QFrame::eventFilter(watched, event);
}

}  // namespace kalmora
