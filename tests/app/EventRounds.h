#pragma once

#include <QObject>
#include <QTimer>
#include <functional>

namespace mobirel::testing {

// Runs `step` at every round of the event loop, from a timer owned by `owner`, until it
// returns true: what a user does while an analysis runs.
inline void DuringEveryEventRound(QObject& owner, std::function<bool()> step) {
  auto* timer = new QTimer(&owner);
  timer->setInterval(0);
  QObject::connect(timer, &QTimer::timeout, timer, [timer, step = std::move(step)] {
    if (step())
      timer->stop();
  });
  timer->start();
}

}  // namespace mobirel::testing
