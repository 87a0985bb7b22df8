// "Vorschau" (F5): the merged mails of the open group before a run, in the preview window or,
// for HTML mails with the browser preview chosen, as a page in the desktop's browser.
#include <QLineEdit>
#include <QTextEdit>

#include "core/merge/MergeEngine.h"
#include "core/platform/ports.h"
#include "core/preview/HtmlPreview.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/messageview/MessageView.h"
#include "ui/preview/PreviewWindow.h"

namespace kalmora {

void MainWindow::preview() {
  if (!groupOpen_) return;
  MergeEngine engine(clock_, settings_);
  const QTextDocument& body = *messageView_->bodyEditor()->document();
  if (settings_.flag(Key::SendHtml) && settings_.flag(Key::HtmlPreview)) {
    // The record the list stands on; an empty path: a conversion is running already.
    const QString page = writeHtmlPreview(body, group_, engine, folders_.programDir);
    if (!page.isEmpty()) shell_.openDocument(page);
    return;
  }
  PreviewWindow window(group_, engine, folders_.programDir, showHints_, this);
  window.run(body, messageView_->subjectField()->text());
}

}  // namespace kalmora
