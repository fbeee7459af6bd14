#include "IUIClock.h"

#include "JMGLibClock.h"

namespace zelo {

namespace {
IUIClock* installed = nullptr;
} // namespace

IUIClock& IUIClock::current() {
  // Never destroyed: timers may be cancelled from other statics at exit.
  static JMGLibClock* glibClock = new JMGLibClock;
  return installed ? *installed : *glibClock;
}

void IUIClock::install(IUIClock* clock) { installed = clock; }

IUIClock::TimerId dispatchAfter(double seconds, IUIClock::Callback callback) {
  return IUIClock::current().schedule(seconds, 0, std::move(callback));
}

IUIClock::TimerId dispatchAsync(IUIClock::Callback callback) {
  return IUIClock::current().schedule(0, 0, std::move(callback));
}

} // namespace zelo
