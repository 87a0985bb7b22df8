/*
 * Provides one shared help window with a contents tree and an index beside the topic text. open()
 * creates it or reuses it, reparenting it to the active modal dialog when there is one. The tree
 * is filled from helpChapters and the index from each topic's title and keywords; choosing an
 * entry in either calls showTopic, which moves the tree's selection without re-triggering itself,
 * and current_ follows whatever source the text shows.
 */
#include "ui/help/HelpWindow.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QScreen>
#include <QSplitter>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>
#include <algorithm>

#include "ui/help/HelpTopics.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora {

namespace {

// Only topic items carry this role, so a chapter item is told apart by its invalid data.
constexpr int kTopicRole = Qt::UserRole + 1;

// For example "qrc:/help/-130.html" has file name "-130.html" and gives -130; a name that is not a
// number gives 0.
int topicOf(const QUrl& url) {
  bool ok = false;
  const int number = url.fileName().section(u'.', 0, 0).toInt(&ok);
  return ok ? number : 0;
}

}  // namespace

HelpWindow* HelpWindow::open(QWidget* parent) {
  // The window deletes itself on close and the guarded pointer then becomes null, so the next open
  // builds a new one.
  static QPointer<HelpWindow> window;
  // A modal dialog blocks every window but its own, so the help it asks for belongs to it;
  // otherwise the help could be shown but not read on or clicked while the dialog is up.
  QWidget* owner = QApplication::activeModalWidget();
  if (!owner) owner = parent ? parent->window() : nullptr;
  if (!window) {
    window = new HelpWindow(owner);
  } else if (window->parentWidget() != owner) {
    // The geometry is kept across setParent, and the current flags are passed so the window stays
    // a window.
    const QRect frame = window->geometry();
    window->setParent(owner, window->windowFlags());
    window->setGeometry(frame);
  }
  window->show();
  window->raise();
  window->activateWindow();
  return window;
}

HelpWindow::HelpWindow(QWidget* parent)
    : QDialog(parent, Qt::Window),
      tabs_(new QTabWidget),
      contents_(new QTreeWidget),
      indexFind_(new QLineEdit),
      index_(new QListWidget),
      text_(new QTextBrowser) {
  setObjectName(u"helpWindow"_s);
  setWindowTitle(u"Kalmora Hilfe"_s);
  setAttribute(Qt::WA_DeleteOnClose);

  contents_->setHeaderHidden(true);
  contents_->setObjectName(u"helpContents"_s);
  contents_->setAccessibleName(u"Inhaltsverzeichnis"_s);
  tabs_->addTab(contents_, u"Inhalt"_s);

  auto* indexPage = new QWidget;
  auto* indexLayout = new QVBoxLayout(indexPage);
  indexFind_->setPlaceholderText(u"Suchbegriff eingeben"_s);
  indexFind_->setObjectName(u"helpIndexFind"_s);
  index_->setObjectName(u"helpIndex"_s);
  indexFind_->setAccessibleName(u"Suchbegriff im Index"_s);
  index_->setAccessibleName(u"Index"_s);
  indexLayout->addWidget(indexFind_);
  indexLayout->addWidget(index_);
  tabs_->addTab(indexPage, u"Index"_s);

  text_->setObjectName(u"helpText"_s);
  text_->setAccessibleName(u"Hilfethema"_s);
  // Lets relative links resolve inside the help resources, while external links open outside the
  // program.
  text_->setSearchPaths({u":/help"_s});
  text_->setOpenExternalLinks(true);

  auto* splitter = new QSplitter;
  splitter->addWidget(tabs_);
  splitter->addWidget(text_);
  splitter->setStretchFactor(1, 1);
  splitter->setSizes({290, 560});
  auto* layout = new QHBoxLayout(this);
  layout->addWidget(splitter);
  // No larger than the screen, which at a high scaling may be little more than the main window.
  const QSize size(880, 560);
  // Bounded to 95 percent of the available screen size.
  resize(screen() ? size.boundedTo(screen()->availableGeometry().size() * 0.95) : size);

  fillContents();
  fillIndex();
  connect(contents_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
    if (item && item->data(0, kTopicRole).isValid()) showTopic(item->data(0, kTopicRole).toInt());
  });
  connect(index_, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* item) {
    if (item) showTopic(item->data(kTopicRole).toInt());
  });
  connect(indexFind_, &QLineEdit::textChanged, this, &HelpWindow::filterIndex);
  // Also follows links clicked inside a topic; a non-numeric page gives 0.
  connect(text_, &QTextBrowser::sourceChanged, this, [this](const QUrl& url) { current_ = topicOf(url); });
}

void HelpWindow::fillContents() {
  for (const HelpChapter& chapter : helpChapters()) {
    auto* chapterItem = new QTreeWidgetItem(contents_, {chapter.title});
    for (int number : chapter.topics) {
      auto* item = new QTreeWidgetItem(chapterItem, {helpTopicTitle(number)});
      item->setData(0, kTopicRole, number);
    }
  }
  contents_->expandAll();
}

void HelpWindow::fillIndex() {
  QList<std::pair<QString, int>> entries;
  for (const HelpChapter& chapter : helpChapters()) {
    for (int number : chapter.topics) {
      // Each topic contributes its title and every keyword, so one topic may appear several times.
      entries.append({helpTopicTitle(number), number});
      for (const QString& word : helpTopicKeywords(number)) entries.append({word, number});
    }
  }
  std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
    const int order = QString::localeAwareCompare(a.first, b.first);
    // Equal words are ordered by topic number, so identical pairs become neighbours for
    // std::unique.
    return order != 0 ? order < 0 : a.second < b.second;
  });
  // Removes pairs that repeat, such as a keyword equal to the title or a topic listed in two
  // chapters.
  entries.erase(std::unique(entries.begin(), entries.end()), entries.end());
  // A word that leads to several topics names each topic beside it, so the entries differ.
  QHash<QString, int> topicsPerWord;
  for (const auto& entry : std::as_const(entries)) ++topicsPerWord[entry.first];
  for (const auto& [word, number] : entries) {
    // For example a word leading to topics 117 and 118 is counted twice and each entry gets the
    // topic's title appended.
    const QString text = topicsPerWord.value(word) > 1 ? word + u" – "_s + helpTopicTitle(number) : word;
    auto* item = new QListWidgetItem(text, index_);
    item->setData(kTopicRole, number);
  }
}

void HelpWindow::filterIndex(const QString& text) {
  QListWidgetItem* first = nullptr;
  for (int row = 0; row < index_->count(); ++row) {
    QListWidgetItem* item = index_->item(row);
    // Matching is a case-insensitive substring test; an empty text shows every entry.
    const bool shown = item->text().contains(text, Qt::CaseInsensitive);
    item->setHidden(!shown);
    // The first visible entry that starts with the text is scrolled to the top; the selection
    // itself is not changed.
    if (shown && !first && item->text().startsWith(text, Qt::CaseInsensitive)) first = item;
  }
  if (first) index_->scrollToItem(first, QAbstractItemView::PositionAtTop);
}

void HelpWindow::showTopic(int number) {
  current_ = number;
  // The contents follow the topic shown.
  for (QTreeWidgetItemIterator it(contents_); *it; ++it) {
    if ((*it)->data(0, kTopicRole).isValid() && (*it)->data(0, kTopicRole).toInt() == number) {
      // Blocking stops currentItemChanged from calling showTopic again; a topic not in the
      // contents leaves the selection as it was.
      const QSignalBlocker blocker(contents_);
      contents_->setCurrentItem(*it);
      break;
    }
  }
  if (hasHelpTopic(number))
    text_->setSource(QUrl(helpTopicUrl(number)));
  else
    text_->setHtml(u"<p>Zu diesem Thema gibt es keine Hilfe.</p>"_s);
}

void HelpWindow::showContents() {
  tabs_->setCurrentIndex(0);
  // Opens the contents page on topic 1.
  showTopic(1);
}

}  // namespace kalmora
