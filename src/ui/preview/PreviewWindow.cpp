/*
 * Shows one merged recipient at a time in a modal dialog driven by a PreviewSession. run starts
 * the session and renders the first page before exec blocks. Each navigation action calls one step
 * of the session and re-renders only when the step reports a move. The status label is refreshed
 * after every step, and the Close action calls finish on the session before accepting.
 */
#include "ui/preview/PreviewWindow.h"

#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/rtf/RtfReader.h"
#include "ui/diagnostics/CommandBoundary.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora {

// The child widgets are parented to the dialog, so they live and die with it. The session is a
// member built before any action exists that could reach it.
PreviewWindow::PreviewWindow(tablestore::Table& table, MergeEngine& engine, const QString& programDir, bool showHints,
                             QWidget* parent)
    : QDialog(parent),
      session_(table, engine, programDir),
      showHints_(showHints),
      subject_(new QLineEdit(this)),
      body_(new QTextEdit(this)),
      status_(new QLabel(this)),
      tools_(new QToolBar(this)) {
  setObjectName(u"TfrmPreview"_s);
  setWindowTitle(u"Vorschau"_s);
  setModal(true);
  resize(640, 480);

  tools_->setObjectName(u"ToolBar1"_s);
  tools_->setIconSize(QSize(16, 16));
  // The navigation keys of a browser: they work wherever the focus is in the window.
  addNavigation(u"tbFirst"_s, u"Erste"_s, u"go-first"_s, QKeySequence(Qt::ALT | Qt::Key_Home), &PreviewSession::first);
  addNavigation(u"tbPrior"_s, u"Vorherige"_s, u"go-previous"_s, QKeySequence(Qt::ALT | Qt::Key_Left),
                &PreviewSession::prior);
  addNavigation(u"tbNext"_s, u"Nächste"_s, u"go-next"_s, QKeySequence(Qt::ALT | Qt::Key_Right), &PreviewSession::next);
  addNavigation(u"tbLast"_s, u"Letzte"_s, u"go-last"_s, QKeySequence(Qt::ALT | Qt::Key_End), &PreviewSession::last);
  tools_->addSeparator();
  QAction* close = tools_->addAction(u"Schließen"_s);
  close->setObjectName(u"tbClose"_s);
  close->setToolTip(u"Schließen"_s);
  // finish runs before accept, because accept ends exec and returns control to run's caller.
  connect(close, &QAction::triggered, this, guarded([this] {
            session_.finish();
            accept();
          }));
  // This runs after every action is added, so each toolbar button gets these settings. Tab focus
  // only means a click on a button leaves the keyboard focus where it was.
  for (QToolButton* button : tools_->findChildren<QToolButton*>()) {
    button->setFocusPolicy(Qt::TabFocus);
    button->setAutoRaise(true);
    // Hints show when the main window shows them.
    if (!showHints_) button->installEventFilter(this);
  }

  auto* subjectLabel = new QLabel(u"Betreff:"_s, this);
  subjectLabel->setBuddy(subject_);
  subject_->setObjectName(u"txtBetreff"_s);
  subject_->setReadOnly(true);
  subject_->setAccessibleName(u"Betreff"_s);
  body_->setObjectName(u"Memo1"_s);
  body_->setReadOnly(true);
  body_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  body_->setAccessibleName(u"Nachrichtentext"_s);
  status_->setObjectName(u"StatusBar1"_s);
  status_->setAccessibleName(u"Empfänger"_s);

  auto* subjectRow = new QHBoxLayout;
  subjectRow->addWidget(subjectLabel);
  subjectRow->addWidget(subject_, 1);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addWidget(tools_);
  layout->addLayout(subjectRow);
  layout->addWidget(body_, 1);
  layout->addWidget(status_);
}

// The filter is installed only on the toolbar buttons, and only when hints are off. Returning true
// for a ToolTip event swallows the hint; every other event passes on.
bool PreviewWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::ToolTip) return true;
  return QDialog::eventFilter(watched, event);
}

QAction* PreviewWindow::addNavigation(const QString& name, const QString& hint, const QString& icon,
                                      const QKeySequence& key, bool (PreviewSession::*step)()) {
  QAction* action = tools_->addAction(QIcon(u":/icons/16x16/actions/"_s + icon + u".png"_s), hint);
  action->setObjectName(name);
  action->setShortcut(key);
  action->setShortcutContext(Qt::WindowShortcut);
  // The tooltip appends the key in the platform's notation, e.g. "Nächste" with Alt+Right becomes
  // "Nächste (Alt+Right)".
  action->setToolTip(hint + u" ("_s + key.toString(QKeySequence::NativeText) + u")"_s);
  // A step returns true when the cursor moved, and only then is the page re-rendered. The status
  // line is set either way, so a step at either end still refreshes it.
  connect(action, &QAction::triggered, this, guarded([this, step] {
            if ((session_.*step)()) renderPreview();
            status_->setText(session_.statusText());
          }));
  return action;
}

// start must come before the first render, which reads the session. The status is set here because
// no step has run yet.
void PreviewWindow::run(const QTextDocument& body, const QString& subject) {
  session_.start(body, subject);
  status_->setText(session_.statusText());
  renderPreview();
  exec();
}

void PreviewWindow::renderPreview() {
  const PreviewSession::Page page = session_.render();
  subject_->setText(page.subject);
  // The cursor goes back to 0 so a long subject shows its beginning. The body is emptied so each
  // recipient's RTF starts from an empty document.
  subject_->setCursorPosition(0);
  body_->clear();
  RtfReader::read(page.rtf, *body_->document());
}

}  // namespace kalmora
