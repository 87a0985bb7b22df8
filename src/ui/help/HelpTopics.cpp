/*
 * Serves help topics from HTML resources named by help number, reading the file anew for each
 * title or keyword lookup. It also holds the fixed table of contents and routes topic requests to
 * the help window or a pop-up.
 */
#include "ui/help/HelpTopics.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QUrl>

#include "ui/help/HelpPopup.h"
#include "ui/help/HelpWindow.h"

using namespace Qt::Literals::StringLiterals;

namespace kalmora {

namespace {

// For example -130 gives ":/help/-130.html".
QString resourcePath(int number) { return u":/help/"_s + QString::number(number) + u".html"_s; }

QString topicText(int number) {
  QFile file(resourcePath(number));
  // A missing topic gives empty text, so its title falls back to the number and it has no
  // keywords.
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(file.readAll());
}

}  // namespace

const QList<HelpChapter>& helpChapters() {
  // Built once, on the first call.
  static const QList<HelpChapter> chapters{
      {u"Erste Schritte"_s, {1}},
      {u"Das Programmfenster"_s, {10, -100, -110, -120, -130, -140, -150}},
      {u"Nachricht"_s, {100, 103, 58}},
      {u"Empfänger"_s, {104, 105, 34, 3600}},
      {u"Setup: Allgemein"_s, {106, 107, 108, 120, 121, 122}},
      {u"Setup: Versand"_s, {110, 111, 123, 112, 113, 114, 115, 116, 139, 140, 141, 142, 144, 124, 125, 134, 138}},
      {u"Setup: Verbindung"_s, {117, 118, 119, 126, 128, 129, 130, 131, 137, 136}},
      {u"Setup: Programm"_s, {132, 133, 135, 143}},
  };
  return chapters;
}

bool hasHelpTopic(int number) { return QFile::exists(resourcePath(number)); }

QString helpTopicUrl(int number) { return u"qrc"_s + resourcePath(number); }

QString helpTopicTitle(int number) {
  // Takes the first title, non-greedily; the option lets it span lines.
  static const QRegularExpression title(u"<title>(.*?)</title>"_s, QRegularExpression::DotMatchesEverythingOption);
  const auto match = title.match(topicText(number));
  return match.hasMatch() ? match.captured(1).trimmed() : QString::number(number);
}

QStringList helpTopicKeywords(int number) {
  // Matches only when the name attribute comes before content and both use double quotes.
  static const QRegularExpression keywords(uR"re(<meta name="keywords" content="([^"]*)")re"_s);
  const auto match = keywords.match(topicText(number));
  QStringList words;
  if (!match.hasMatch()) return words;
  // Empty and blank pieces are dropped, e.g. "Server; ;Port" gives Server and Port.
  for (const QString& word : match.captured(1).split(u';')) {
    if (!word.trimmed().isEmpty()) words.append(word.trimmed());
  }
  return words;
}

void showHelpTopic(int number, QWidget* parent) { HelpWindow::open(parent)->showTopic(number); }

void showHelpContents(QWidget* parent) { HelpWindow::open(parent)->showContents(); }

void showHelpPopup(int number, QWidget* parent, QPoint globalPosition) {
  // Nothing keeps the pop-up; it deletes itself when it closes.
  auto* popup = new HelpPopup(number, parent);
  popup->showAt(globalPosition);
}

}  // namespace kalmora
