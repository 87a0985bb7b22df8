/*
 * Supplies the drop-down editor for the right column of the assignment grid. createEditor fills it
 * with the current choices and commits each change of its item at once. setEditorData selects the
 * cell's value without triggering that commit, and setModelData writes the shown text back as the
 * cell's edit data. The view installs the delegate as the editor's event filter; eventFilter uses
 * this to send row-moving keys from the closed list on to the grid.
 */
#include "ui/mappings/FieldChoiceDelegate.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QSignalBlocker>

using namespace Qt::Literals::StringLiterals;

namespace kalmora {

QWidget* FieldChoiceDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                           const QModelIndex& index) const {
  auto* editor = new QComboBox(parent);
  editor->setObjectName(u"cbFeld"_s);
  // The list is copied from choices_ when the editor is created, so a later setChoices reaches
  // only editors created after it.
  editor->addItems(choices_);
  editor->setMaxVisibleItems(16);
  // Announced with the field it fills, not with its current item.
  const QString target = index.siblingAtColumn(0).data().toString();
  editor->setAccessibleName(u"Feld importieren in %1"_s.arg(target));
  // Every change of the current item, by click, wheel or key, commits at once. The const_cast is
  // needed because commitData is a non-const signal emitted from a const method.
  connect(editor, &QComboBox::currentIndexChanged, this, [this, editor] {
    auto* self = const_cast<FieldChoiceDelegate*>(this);
    Q_EMIT self->commitData(editor);
  });
  return editor;
}

void FieldChoiceDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
  auto* combo = qobject_cast<QComboBox*>(editor);
  if (!combo) return;
  // The editor is not yet the view's while it is filled: nothing to commit.
  const QSignalBlocker quiet(combo);
  // Exact, case-sensitive match. A value that is not among the choices falls back to the entry
  // with empty text; if there is none, findText gives -1 and the combo shows no item.
  const int at = combo->findText(index.data(Qt::EditRole).toString(), Qt::MatchFixedString | Qt::MatchCaseSensitive);
  combo->setCurrentIndex(at >= 0 ? at : combo->findText(QString()));
}

void FieldChoiceDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const {
  // The empty entry stores an empty string, which is the cell's "none".
  if (auto* combo = qobject_cast<QComboBox*>(editor)) model->setData(index, combo->currentText(), Qt::EditRole);
}

bool FieldChoiceDelegate::eventFilter(QObject* object, QEvent* event) {
  if (event->type() == QEvent::KeyPress && qobject_cast<QComboBox*>(object)) {
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool rowKey = key->key() == Qt::Key_Up || key->key() == Qt::Key_Down || key->key() == Qt::Key_PageUp ||
                        key->key() == Qt::Key_PageDown;
    // The editor's parent is the grid's viewport; the grid moves its current cell.
    QWidget* viewport = static_cast<QWidget*>(object)->parentWidget();
    // Alt+Up and Alt+Down stay with the combo so it can open its list. Plain row keys are resent
    // to the grid and consumed, so the combo never changes its item on them; for example, Down in
    // row 2 makes the grid move to row 3.
    if (rowKey && !(key->modifiers() & Qt::AltModifier) && viewport && viewport->parentWidget()) {
      QApplication::sendEvent(viewport->parentWidget(), event);
      return true;
    }
  }
  // Other keys, such as Tab, Enter and Escape, get the base delegate's handling for committing and
  // closing.
  return QStyledItemDelegate::eventFilter(object, event);
}

}  // namespace kalmora
