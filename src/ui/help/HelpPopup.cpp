#include "ui/help/HelpPopup.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTextBrowser>
#include <QTextDocument>
#include <QVBoxLayout>

#include "ui/diagnostics/CommandBoundary.h"
#include "ui/help/HelpTopics.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora {

HelpPopup::HelpPopup(int number, QWidget* parent) : QFrame(parent, Qt::Popup), topic_(number) {
  setObjectName(u"helpPopup"_s);
  setAttribute(Qt::WA_DeleteOnClose);
  setFrameShape(QFrame::Box);
  auto* text = new QTextBrowser(this);
  text->setObjectName(u"helpPopupText"_s);
  // A screen reader reads the topic: the text has the focus while the pop-up shows, and both
  // carry the topic's title as their name.
  const QString title = hasHelpTopic(number) ? helpTopicTitle(number) : u"Keine Hilfe"_s;
  setAccessibleName(u"Hilfe: "_s + title);
  text->setAccessibleName(u"Hilfe: "_s + title);
  setFocusProxy(text);
  text->setFrameShape(QFrame::NoFrame);
  text->setOpenExternalLinks(false);
  text->setOpenLinks(false);
  if (hasHelpTopic(number))
    text->setSource(QUrl(helpTopicUrl(number)));
  else
    text->setHtml(u"<p>Zu diesem Element gibt es keine Hilfe (Thema "_s + QString::number(number) + u").</p>"_s);
  // A link in a pop-up leads into the help window.
  connect(text, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) {
    runCommand([&] {
      bool ok = false;
      const int target = url.fileName().section(u'.', 0, 0).toInt(&ok);
      close();
      if (ok) showHelpTopic(target, parentWidget());
    });
  });
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 6, 6, 6);
  layout->addWidget(text);
  // As high as the topic needs, up to a limit past which it scrolls.
  constexpr int kWidth = 400;
  QTextDocument measure;
  measure.setDefaultFont(text->font());
  measure.setHtml(text->toHtml());
  measure.setTextWidth(kWidth - 2 * 6 - 4);
  const int height = int(measure.size().height()) + 2 * 6 + 8;
  resize(kWidth, qBound(80, height, 420));
}

void HelpPopup::showAt(QPoint globalPosition) {
  QPoint position = globalPosition + QPoint(12, 12);
  if (const QScreen* screen = QGuiApplication::screenAt(globalPosition)) {
    const QRect area = screen->availableGeometry();
    position.setX(qMin(position.x(), area.right() - width()));
    position.setY(qMin(position.y(), area.bottom() - height()));
    position.setX(qMax(position.x(), area.left()));
    position.setY(qMax(position.y(), area.top()));
  }
  move(position);
  show();
  setFocus(Qt::PopupFocusReason);
}

}  // namespace kalmora
