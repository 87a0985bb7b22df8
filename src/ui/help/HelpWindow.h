#pragma once

#include <QDialog>

class QLineEdit;
class QListWidget;
class QTabWidget;
class QTextBrowser;
class QTreeWidget;

namespace kalmora {

// The help window: contents and index on the left, the topic on the right. One window serves
// the whole program; it stays open beside the main window.
class HelpWindow : public QDialog {
  Q_OBJECT

 public:
  // The program's help window, created on first use.
  static HelpWindow* open(QWidget* parent);

  void showTopic(int number);
  void showContents();
  int currentTopic() const { return current_; }

 private:
  explicit HelpWindow(QWidget* parent);
  void fillContents();
  void fillIndex();
  void filterIndex(const QString& text);

  QTabWidget* tabs_;
  QTreeWidget* contents_;
  QLineEdit* indexFind_;
  QListWidget* index_;
  QTextBrowser* text_;
  int current_ = 0;
};

}  // namespace kalmora
