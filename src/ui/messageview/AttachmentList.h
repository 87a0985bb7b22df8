#pragma once

#include <QListWidget>
#include <QStringList>

namespace kalmora {

// The attachment list lvAttachments: one entry per file, captioned with the file name, keeping
// the full path and showing the desktop's icon for the file. The same file may appear twice.
class AttachmentList : public QListWidget {
  Q_OBJECT

 public:
  static constexpr int kHeight = 48;

  explicit AttachmentList(QWidget* parent = nullptr);

  void append(const QString& path);
  void setPaths(const QStringList& paths);
  QStringList paths() const;  // in list order
  // Removes every selected entry; returns whether any was removed.
  bool removeSelected();
  bool hasSelection() const { return !selectedItems().isEmpty(); }

 Q_SIGNALS:
  // The remove commands' enabling: an entry is selected and the list has not been left.
  void removableChanged(bool removable);

 protected:
  void focusOutEvent(QFocusEvent* event) override;
};

}  // namespace kalmora
