#pragma once

#include <QList>
#include <QPoint>
#include <QString>

class QWidget;

namespace kalmora {

// The program's help: one HTML topic per help number, shipped in the resources under ":/help/".

struct HelpChapter {
  QString title;
  QList<int> topics;
};

// The contents in reading order.
const QList<HelpChapter>& helpChapters();

bool hasHelpTopic(int number);
QString helpTopicUrl(int number);  // "qrc:/help/NUMBER.html"
QString helpTopicTitle(int number);
// The index words of a topic (its keywords meta line), without the title.
QStringList helpTopicKeywords(int number);

// Opens the help window on one topic (the dialogs' "&Hilfe" buttons).
void showHelpTopic(int number, QWidget* parent);
// Opens the help window on its contents and index (F1).
void showHelpContents(QWidget* parent);
// Shows a topic as a small pop-up at a screen position (help mode). The pop-up closes on the
// next click outside it or on Escape.
void showHelpPopup(int number, QWidget* parent, QPoint globalPosition);

}  // namespace kalmora
