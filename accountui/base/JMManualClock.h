#pragma once
// A clock that moves only when told: advance(120) fires every timer due in
// the next 120 s in time order, each at its own time, repeating timers as
// often as they fall due. Tests install it with IUIClock::install.
//
// Thread: main.
#include "IUIClock.h"

#include <map>

namespace zelo {

class JMManualClock : public IUIClock {
public:
  double now() const override { return m_now; }
  TimerId schedule(double delay, double interval, Callback callback) override;
  void cancel(TimerId id) override;

  // Moves time forward by seconds (0 runs what is due now, such as async
  // work), firing timers on the way; timers scheduled meanwhile that fall
  // due before the end fire too.
  void advance(double seconds);
  size_t pendingTimers() const { return m_timers.size(); }

private:
  struct Timer {
    double due;
    double interval;
    Callback callback;
  };
  double m_now = 1000.0;
  TimerId m_next = 1;
  std::map<TimerId, Timer> m_timers;
};

} // namespace zelo
