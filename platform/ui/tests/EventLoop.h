#pragma once
// Runs the event loop of a test until a condition holds.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <functional>

namespace UiTestSupport {

// Runs the event loop until Done or TimeoutMs have passed; answers Done. The loop
// sleeps until an event comes instead of polling; the tick wakes it to look at
// Done again. The default bound only ends a wait for what never comes: a busy
// machine may take long to run the few events a test waits for.
inline bool RunUntil(const std::function<bool()>& Done, int TimeoutMs = 120000) {
  QElapsedTimer clock;
  clock.start();
  QTimer tick;
  tick.start(5);
  while (!Done() && clock.elapsed() < TimeoutMs) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  return Done();
}

}  // namespace UiTestSupport
