#pragma once

#include <QTextEdit>
#include <functional>

class QMenu;
class QAction;

namespace kalmora {

// The body editor Memo1 with its pop-up menu: "Rückgängig", "Ausschneiden", "Kopieren",
// "Einfügen", "Alles markieren" and "Textbausteine", each enabled when it can act. Tab types a
// tab; Ctrl+Tab and Ctrl+Shift+Tab leave the editor. The shortcuts of actions added to the
// editor (the format bar's) win over the editor's own key bindings.
class BodyEditor : public QTextEdit {
  Q_OBJECT

 public:
  explicit BodyEditor(QWidget* parent = nullptr);

  // Tells whether the text block table holds a block; without one the entry stays enabled and
  // the picker shows the empty table.
  void setTextBlocksAvailable(std::function<bool()> available) { textBlocksAvailable_ = std::move(available); }

  // Enables the entries for the present state and returns the menu (popMemoPopup).
  QMenu* preparePopupMenu();
  QMenu* popupMenu() const { return popup_; }

  // Inserts plain text at the start of the selection, keeping the selected text, in the
  // format found at that position.
  void insertAtSelectionStart(const QString& text);

 Q_SIGNALS:
  void textBlockRequested();

 protected:
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  QMenu* popup_;
  QAction* undo_;
  QAction* cut_;
  QAction* copy_;
  QAction* paste_;
  QAction* selectAll_;
  QAction* textBlocks_;
  std::function<bool()> textBlocksAvailable_;
};

}  // namespace kalmora
