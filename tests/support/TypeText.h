#pragma once

#include <QString>
#include <QTest>
#include <QWidget>

namespace kalmora::test {

// Types text into a widget key by key, umlauts and "ß" included (QTest::keyClicks takes ASCII).
inline void typeText(QWidget* widget, const QString& text) {
  for (const QChar c : text) {
    if (c.unicode() < 0x80) {
      QTest::keyClick(widget, char(c.unicode()));
    } else {
      QTest::sendKeyEvent(QTest::Press, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
      QTest::sendKeyEvent(QTest::Release, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
  }
}

}  // namespace kalmora::test
