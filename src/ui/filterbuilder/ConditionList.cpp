/*
 * Keeps the filter builder's conditions as a list of ConditionRow values and shows them as one
 * ConditionRowEditor each, stacked above the prompt button. Every reshaping step (setRows, insert,
 * delete, indent, outdent) first copies the editors' state into rows_ with readEditors, then
 * changes rows_, then rebuild() throws all editors away and makes new ones, so editor i always
 * shows rows_[i]. Edits inside a row reach rows_ through the editor's changed signal. A focus-in
 * on a row makes it current through markCurrent. changed() fires for every change of rows or
 * current row, and the dialog redraws from it.
 */
#include "ui/filterbuilder/ConditionList.h"

#include <QComboBox>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "ui/filterbuilder/ConditionRowEditor.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora {

using filterbuilder::ConditionRow;

ConditionList::ConditionList(const QList<filterbuilder::ConditionField>& fields, QWidget* parent)
    : QScrollArea(parent), fields_(fields) {
  setObjectName(u"lstBedingungen"_s);
  setWidgetResizable(true);
  // The area itself takes no focus; its focus proxy sends focus to the prompt line, or later to
  // the current row's field box.
  setFocusPolicy(Qt::NoFocus);
  // A scroll area shows one widget, so rows and prompt live in content_; setWidgetResizable makes
  // it follow the viewport's width.
  content_ = new QWidget(this);
  layout_ = new QVBoxLayout(content_);
  layout_->setContentsMargins(2, 2, 2, 2);
  layout_->setSpacing(0);
  prompt_ = new QPushButton(kPromptLine, content_);
  prompt_->setObjectName(u"btnNeueZeile"_s);
  prompt_->setFlat(true);
  prompt_->setAutoDefault(false);
  prompt_->setStyleSheet(u"text-align: left; padding: 4px;"_s);
  prompt_->setAccessibleName(kPromptLine);
  // With no fields insertCondition adds nothing, so the prompt is disabled to match.
  prompt_->setEnabled(!fields_.isEmpty());
  layout_->addWidget(prompt_);
  // rebuild inserts editor i at layout index i, which keeps the prompt and this stretch below the
  // last row.
  layout_->addStretch(1);
  setWidget(content_);
  setFocusProxy(prompt_);
  connect(prompt_, &QPushButton::clicked, this, &ConditionList::appendCondition);
}

void ConditionList::setRows(QList<ConditionRow> rows) {
  normalizeIndents(rows);
  rows_ = std::move(rows);
  rebuild(rows_.isEmpty() ? -1 : 0);
}

// Precondition: row indexes editors_, which both callers check. The early return makes a second
// focus-in on the same row cost nothing.
void ConditionList::markCurrent(int row) {
  if (current_ == row) return;
  if (current_ >= 0 && current_ < editors_.size()) editors_[current_]->setCurrent(false);
  current_ = row;
  editors_[row]->setCurrent(true);
  // Moving the proxy means that list_->setFocus() lands on the current row's field.
  setFocusProxy(editors_[row]->fieldBox());
  Q_EMIT changed();
}

void ConditionList::setCurrentRow(int row) {
  if (row < 0 || row >= editors_.size()) return;
  markCurrent(row);
  editors_[row]->fieldBox()->setFocus(Qt::OtherFocusReason);
  ensureWidgetVisible(editors_[row]);
}

// Needs editors_ and rows_ to be the same length, which rebuild sets up.
void ConditionList::readEditors() {
  for (int i = 0; i < editors_.size(); ++i) rows_[i] = editors_[i]->row();
}

void ConditionList::insertCondition(int at, int indent) {
  if (fields_.isEmpty()) return;
  readEditors();
  ConditionRow row;
  row.field = fields_.front().name;
  // The current row's field, or else the first text field: a new condition rarely asks for
  // "Selektiert", the first field of every group.
  const auto text = std::find_if(fields_.begin(), fields_.end(),
                                 [](const auto& field) { return field.kind == filterbuilder::ValueKind::Text; });
  if (text != fields_.end()) row.field = text->name;
  // current_ still indexes the old rows here, because the insert comes after. Example: fields
  // Selektiert (yes/no), Name (text), Alter (number): with no current row the new row gets Name,
  // and with the current row on Alter it gets Alter.
  if (current_ >= 0) row.field = rows_[current_].field;
  row.indent = indent;
  rows_.insert(at, row);
  normalizeIndents(rows_);
  // The new row becomes current and its field gets the focus.
  rebuild(at);
}

void ConditionList::addCondition() {
  if (current_ < 0) {
    appendCondition();
    return;
  }
  // Example: indents [0,1,1,0] with row 0 current: after passes 1 and 2 and stops at 3, so the new
  // row goes in at 3 with indent 0. With row 1 current it goes in at 2 with indent 1.
  int after = current_ + 1;
  while (after < rows_.size() && rows_[after].indent > rows_[current_].indent) ++after;  // past its group
  insertCondition(after, rows_[current_].indent);
}

void ConditionList::appendCondition() { insertCondition(int(rows_.size()), 0); }

void ConditionList::deleteCurrent() {
  if (current_ < 0) return;
  readEditors();
  rows_.removeAt(current_);
  normalizeIndents(rows_);
  // The following row takes the deleted one's place as current. Example: 3 rows with row 2 current
  // gives min(2, 1) = 1. Deleting the only row gives -1, so the focus goes to the prompt.
  rebuild(std::min(current_, int(rows_.size()) - 1));
}

bool ConditionList::canIndent() const {
  // The first row never indents, and a row indents only when it is no deeper than the row above,
  // so one step leaves it at most one level below it. Example: indents [0,1] with row 1 current: 1
  // <= 0 fails.
  return current_ > 0 && current_ < rows_.size() && rows_[current_].indent <= rows_[current_ - 1].indent;
}

bool ConditionList::canOutdent() const {
  return current_ >= 0 && current_ < rows_.size() && rows_[current_].indent > 0;
}

void ConditionList::indentCurrent() {
  if (!canIndent()) return;
  readEditors();
  ++rows_[current_].indent;
  // current_ is passed by value, so rebuild's reset of current_ to -1 does not lose it.
  rebuild(current_);
}

void ConditionList::outdentCurrent() {
  if (!canOutdent()) return;
  readEditors();
  --rows_[current_].indent;
  normalizeIndents(rows_);
  rebuild(current_);
}

// The editors made anew from the rows; the focus goes to the field of `focusRow`, or to the
// prompt line when there is no row.
void ConditionList::rebuild(int focusRow) {
  // hide() and removeWidget() take the editor off the screen and out of the layout at once, since
  // deleteLater destroys it only when control returns to the event loop. disconnect first, so it
  // no longer writes into rows_.
  for (ConditionRowEditor* editor : std::as_const(editors_)) {
    editor->disconnect(this);
    editor->hide();
    layout_->removeWidget(editor);
    editor->deleteLater();
  }
  editors_.clear();
  // Without this reset markCurrent could return early for the same index and leave the new editor
  // unmarked, or touch a discarded one.
  current_ = -1;
  setFocusProxy(prompt_);
  for (int i = 0; i < rows_.size(); ++i) {
    auto* editor = new ConditionRowEditor(fields_, i + 1, rows_[i], content_);
    layout_->insertWidget(i, editor);
    editor->show();  // at once: the layout would show it only from the event loop, after the first keys
    editors_.append(editor);
    // Capturing i holds because any move of rows makes all connections anew.
    connect(editor, &ConditionRowEditor::changed, this, [this, i] {
      rows_[i] = editors_[i]->row();
      Q_EMIT changed();
    });
    connect(editor, &ConditionRowEditor::entered, this, [this, i] { markCurrent(i); });
  }
  if (focusRow >= 0 && focusRow < editors_.size()) {
    setCurrentRow(focusRow);
  } else {
    prompt_->setFocus(Qt::OtherFocusReason);
  }
  Q_EMIT changed();
}

// Hidden controls are included; FilterDialog filters them out when it builds its tab order.
QList<QWidget*> ConditionList::controls() const {
  QList<QWidget*> result;
  for (ConditionRowEditor* editor : editors_) result += editor->controls();
  result.append(prompt_);
  return result;
}

}  // namespace kalmora
