#include "ui/sendstatus/StatusWindow.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace kalmora {
namespace {
constexpr int kPaintEveryMs = 50;
}

StatusWindow::StatusWindow(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      upper_(new QLabel),
      lower_(new QLabel),
      progress_(new QProgressBar),
      cancel_(new QPushButton(u"&Abbrechen"_s)) {
  setObjectName(u"frmStatus"_s);
  setWindowTitle(u"Versand-Status"_s);
  setModal(false);
  upper_->setObjectName(u"lblStatus"_s);
  lower_->setObjectName(u"lblDetails"_s);
  progress_->setObjectName(u"ProgressBar"_s);
  cancel_->setObjectName(u"btnAbbrechen"_s);
  // The lines are read by a screen reader as they change; their names say which line it is.
  upper_->setAccessibleName(u"Versandstatus"_s);
  lower_->setAccessibleName(u"Einzelheiten zur aktuellen Mail"_s);
  progress_->setAccessibleName(u"Fortschritt"_s);
  for (QLabel* line : {upper_, lower_}) {
    line->setTextFormat(Qt::PlainText);
    // A long address or server reply must not widen the window.
    line->setMinimumWidth(1);
    line->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  }
  cancel_->setAutoDefault(false);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(cancel_);
  buttons->addStretch();
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(upper_);
  layout->addWidget(lower_);
  layout->addWidget(progress_);
  layout->addLayout(buttons);
  // Room for a status line with a long address at any font size.
  resize(std::max(440, fontMetrics().horizontalAdvance(QString(64, u'x'))), sizeHint().height());

  paintLater_.setSingleShot(true);
  paintLater_.setInterval(kPaintEveryMs);
  connect(&paintLater_, &QTimer::timeout, this, [this] { paintReports(); });
  connect(cancel_, &QPushButton::clicked, this, &StatusWindow::cancelClicked);
}

// Escape and the window manager's close ask as the button does; the run closes the window.
void StatusWindow::reject() { Q_EMIT cancelClicked(); }

void StatusWindow::closeEvent(QCloseEvent* event) {
  event->ignore();
  Q_EMIT cancelClicked();
}

void StatusWindow::changed() {
  if (!isVisible()) return;
  if (!sincePaint_.isValid() || sincePaint_.elapsed() >= kPaintEveryMs) {
    paintReports();
  } else if (!paintLater_.isActive()) {
    paintLater_.start();
  }
}

void StatusWindow::paintReports() {
  paintLater_.stop();
  sincePaint_.start();
  upper_->setText(upperText_);
  lower_->setText(lowerText_);
  progress_->setRange(0, maximum_);
  progress_->setValue(position_);
}

void StatusWindow::Sink::show() {
  window_.paintReports();
  window_.QDialog::show();
  window_.raise();
}

// Hidden, not closed: the window stays ready for the next run, showing how the last one ended.
void StatusWindow::Sink::close() {
  window_.paintReports();
  window_.hide();
}

void StatusWindow::Sink::setUpperLine(const QString& text) {
  window_.upperText_ = text;
  window_.changed();
}

void StatusWindow::Sink::setLowerLine(const QString& text) {
  window_.lowerText_ = text;
  window_.changed();
}

void StatusWindow::Sink::setProgress(int position, int maximum) {
  window_.position_ = position;
  window_.maximum_ = maximum;
  window_.changed();
}

}  // namespace kalmora
