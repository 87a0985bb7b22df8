#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

namespace kalmora::test {

// Answers the next modal window of type W as soon as it is up, with the given action; a modal
// window that never comes leaves the timer running until the test ends.
template <typename W>
void answerNextModal(std::function<void(W*)> answer) {
  auto* timer = new QTimer(qApp);
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, qApp, [timer, answer = std::move(answer)] {
    if (auto* window = qobject_cast<W*>(QApplication::activeModalWidget())) {
      timer->stop();
      timer->deleteLater();
      answer(window);
    }
  });
  timer->start();
}

}  // namespace kalmora::test
