#include "ui/messageview/AttachmentList.h"

#include <QFileIconProvider>
#include <QFileInfo>
#include <QFocusEvent>

using namespace Qt::Literals::StringLiterals;

namespace kalmora {

AttachmentList::AttachmentList(QWidget* parent) : QListWidget(parent) {
  setObjectName(u"lvAttachments"_s);
  setViewMode(QListView::ListMode);
  setFlow(QListView::LeftToRight);
  setWrapping(true);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setIconSize(QSize(16, 16));
  setMinimumHeight(kHeight);
  connect(this, &QListWidget::itemSelectionChanged, this, [this] { Q_EMIT removableChanged(hasSelection()); });
}

void AttachmentList::append(const QString& path) {
  const QFileIconProvider icons;
  const QFileInfo info(path);
  // Paths written on Windows keep their backslashes; the caption is the name after either separator.
  const QString name = path.mid(std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\')) + 1);
  // A path that does not exist here (written on another machine) gets the plain file icon.
  QIcon icon = icons.icon(info);
  if (icon.isNull()) icon = icons.icon(QFileIconProvider::File);
  auto* item = new QListWidgetItem(icon, name, this);
  item->setData(Qt::UserRole, path);
  item->setToolTip(path);
}

void AttachmentList::setPaths(const QStringList& paths) {
  clear();
  for (const QString& path : paths) append(path);
}

QStringList AttachmentList::paths() const {
  QStringList result;
  for (int row = 0; row < count(); ++row) result.append(item(row)->data(Qt::UserRole).toString());
  return result;
}

bool AttachmentList::removeSelected() {
  const QList<QListWidgetItem*> selected = selectedItems();
  qDeleteAll(selected);
  Q_EMIT removableChanged(hasSelection());
  return !selected.isEmpty();
}

void AttachmentList::focusOutEvent(QFocusEvent* event) {
  QListWidget::focusOutEvent(event);
  // A menu or another window taking the focus for a moment is no leaving of the list: the
  // remove command is chosen from the menu.
  if (event->reason() != Qt::PopupFocusReason && event->reason() != Qt::ActiveWindowFocusReason) {
    Q_EMIT removableChanged(false);
  }
}

}  // namespace kalmora
