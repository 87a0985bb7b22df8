#pragma once

#include <QColor>
#include <QKeySequence>
#include <QList>
#include <QString>
#include <QWidget>
#include <span>

class QAction;
class QComboBox;
class QTextEdit;
class QToolButton;

namespace kalmora {

struct NamedColor {
  QString name;
  QColor color;
};

// The sixteen colours of the colour list, in list order.
std::span<const NamedColor> namedColors();

// The format bar Panel2 over the body editor: font, size and colour lists, bold, italic and
// underline, the three alignments, bullets and the hyperlink button. Every command acts on the
// editor's selection (or typing position); after every change of the editor's selection the bar
// shows the selection's format again (Memo1SelectionChange).
class FormatBar : public QWidget {
  Q_OBJECT

 public:
  explicit FormatBar(QTextEdit& editor, QWidget* parent = nullptr);

  // Brings the controls in line with the editor's selection.
  void sync();
  // The bar's keyboard shortcuts act in the editor only while the bar is shown.
  void setShortcutsEnabled(bool enabled);
  // The bar's controls in their tab order.
  QList<QWidget*> focusChain() const;

 Q_SIGNALS:
  void hyperlinkRequested();

 private:
  QToolButton* addToggle(const QString& name, const QString& hint, const QString& icon, const QString& text);
  void addShortcut(QToolButton* button, const QList<QKeySequence>& keys);
  void toggleBold();
  void toggleItalic();
  void toggleUnderline();
  void setAlignment(Qt::Alignment alignment);
  void toggleBullets();
  void chooseFont(const QString& family);
  void chooseSize(const QString& size);
  void chooseColor(int index);
  void done();  // back to the editor, the bar showing the new format

  QTextEdit& editor_;
  QComboBox* font_;
  QComboBox* size_;
  QComboBox* color_;
  QToolButton* bold_;
  QToolButton* italic_;
  QToolButton* underline_;
  QToolButton* left_;
  QToolButton* centre_;
  QToolButton* right_;
  QToolButton* bullet_;
  QToolButton* hyperlink_;
  QList<QAction*> shortcuts_;
};

}  // namespace kalmora
