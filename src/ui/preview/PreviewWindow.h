#pragma once

#include <QDialog>

#include "core/preview/PreviewSession.h"

class QAction;
class QLabel;
class QLineEdit;
class QTextEdit;
class QTextDocument;
class QToolBar;

namespace kalmora {

// TfrmPreview: the merged mail of each recipient of the group's current view, one at a time,
// with the four navigation buttons, "Schließen", the merged subject and the merged, formatted
// body, and "N von M" below. Modal; the table's cursor moves with it and stays on the last
// recipient shown. "Schließen" deletes the two temporary files; the close box and Escape leave
// them for the next preview to overwrite.
class PreviewWindow : public QDialog {
  Q_OBJECT

 public:
  PreviewWindow(tablestore::Table& table, MergeEngine& engine, const QString& programDir, bool showHints,
                QWidget* parent = nullptr);

  // Shows the first recipient and runs the window; errors of the files reach the caller.
  void run(const QTextDocument& body, const QString& subject);

  QLineEdit* subjectView() const { return subject_; }
  QTextEdit* bodyView() const { return body_; }
  QLabel* statusLine() const { return status_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QAction* addNavigation(const QString& name, const QString& hint, const QString& icon, const QKeySequence& key,
                         bool (PreviewSession::*step)());
  void renderPreview();

  PreviewSession session_;
  bool showHints_;
  QLineEdit* subject_;
  QTextEdit* body_;
  QLabel* status_;
  QToolBar* tools_;
};

}  // namespace kalmora
