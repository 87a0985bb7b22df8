/*
 * Implements the small widget makers that the tab builders share. Each maker creates one control
 * under the given parent, sets its object name and attaches a help number. The button, check box
 * and combo makers attach the number only when it is nonzero. makeUnitRow lays out a caption, a
 * narrow numeric field and a unit label. makeScrollable wraps a finished page in a scroll area
 * that sits where the page was parented.
 */
#include "ui/settingspage/SettingsTabs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>

#include "ui/help/HelpNumber.h"

namespace kalmora {

QLineEdit* makeLineEdit(const QString& name, int helpNumber, QWidget* parent) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(name);
  setHelpNumber(edit, helpNumber);
  return edit;
}

QPushButton* makeButton(const QString& name, const QString& caption, int helpNumber, QWidget* parent) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(name);
  if (helpNumber != 0) setHelpNumber(button, helpNumber);
  return button;
}

QCheckBox* makeCheckBox(const QString& name, const QString& caption, int helpNumber, QWidget* parent) {
  auto* box = new QCheckBox(caption, parent);
  box->setObjectName(name);
  if (helpNumber != 0) setHelpNumber(box, helpNumber);
  return box;
}

QComboBox* makeComboBox(const QString& name, const QStringList& items, int helpNumber, QWidget* parent) {
  auto* combo = new QComboBox(parent);
  combo->setObjectName(name);
  combo->addItems(items);
  if (helpNumber != 0) setHelpNumber(combo, helpNumber);
  return combo;
}

// Plain text format shows markup characters in a note literally. Word wrap lets a long note break
// over lines.
QLabel* makeNote(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setWordWrap(true);
  label->setTextFormat(Qt::PlainText);
  return label;
}

QLayout* makeUnitRow(const QString& before, QLineEdit* field, const QString& after) {
  auto* row = new QHBoxLayout;
  // Both labels are created under the field's parent, so the field must already have a parent
  // widget. The buddy lets the caption's mnemonic move focus into the field.
  auto* label = new QLabel(before, field->parentWidget());
  label->setBuddy(field);
  auto* unit = new QLabel(after, field->parentWidget());
  label->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
  unit->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
  // The width is seven zero digits plus 16 pixels. At a digit width of 7 px, for example, the
  // field is at most 49 + 16 = 65 px wide.
  field->setMaximumWidth(field->fontMetrics().horizontalAdvance(QStringLiteral("0000000")) + 16);
  row->addWidget(label);
  row->addWidget(field);
  row->addWidget(unit);
  return row;
}

QWidget* makeScrollable(QWidget* page) {
  // The area takes the page's current parent, so the page must be parented before this call.
  // setWidget then moves the page into the area.
  auto* area = new QScrollArea(page->parentWidget());
  area->setFrameShape(QFrame::NoFrame);
  area->setFocusPolicy(Qt::NoFocus);
  area->setWidgetResizable(true);
  area->setWidget(page);
  // A form whose label and field do not fit side by side puts the field under the label.
  for (QFormLayout* form : page->findChildren<QFormLayout*>()) form->setRowWrapPolicy(QFormLayout::WrapLongRows);
  // The tab's own background shows through, as under a page without scrolling.
  area->viewport()->setAutoFillBackground(false);
  page->setAutoFillBackground(false);
  return area;
}

}  // namespace kalmora
