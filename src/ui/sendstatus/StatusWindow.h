#pragma once

#include <QDialog>
#include <QElapsedTimer>
#include <QTimer>

#include "core/platform/ports.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace kalmora {

// TfrmStatus, "Versand-Status": the small window through which a dispatch run shows what it
// does and through which the user cancels it. It lives as long as the main window, hidden until
// a run shows it; it is not modal, has no close box and stays above the main window.
//
// A run reports several times per mail. The window takes every report at once but paints at
// most every 50 ms, so that a fast run is not slowed down by its own progress display.
class StatusWindow : public QDialog {
  Q_OBJECT

 public:
  explicit StatusWindow(QWidget* parent);

  // The window as the runs use it.
  StatusSink& sink() { return sink_; }

  QLabel* upperLine() const { return upper_; }
  QLabel* lowerLine() const { return lower_; }
  QProgressBar* progressBar() const { return progress_; }
  QPushButton* cancelButton() const { return cancel_; }
  // The texts as the run last set them, shown or still to be painted.
  QString upperText() const { return upperText_; }
  QString lowerText() const { return lowerText_; }

 Q_SIGNALS:
  // "&Abbrechen" (also Escape and the window manager's close): the owner asks whether to cancel.
  void cancelClicked();

 protected:
  void reject() override;
  void closeEvent(QCloseEvent* event) override;

 private:
  class Sink final : public StatusSink {
   public:
    explicit Sink(StatusWindow& window) : window_(window) {}
    void show() override;
    void close() override;
    void setUpperLine(const QString& text) override;
    void setLowerLine(const QString& text) override;
    void setProgress(int position, int maximum) override;

   private:
    StatusWindow& window_;
  };

  void changed();  // paints now or within 50 ms
  void paintReports();

  Sink sink_{*this};
  QLabel* upper_;
  QLabel* lower_;
  QProgressBar* progress_;
  QPushButton* cancel_;
  QString upperText_, lowerText_;
  int position_ = 0, maximum_ = 0;
  QElapsedTimer sincePaint_;
  QTimer paintLater_;
};

}  // namespace kalmora
