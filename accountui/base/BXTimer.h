#pragma once
// A timer on the current clock that its owner holds: it stops when the
// owner drops it, so a screen's timers never outlive the screen. pause,
// resume and resumeWithTimeInterval move the next firing; on an
// invalidated timer they do nothing.
//
// Thread: main.
#include "IUIClock.h"

namespace zelo {

class BXTimer {
public:
  BXTimer() = default;
  ~BXTimer() { invalidate(); }
  BXTimer(const BXTimer&) = delete;
  BXTimer& operator=(const BXTimer&) = delete;

  // Replaces what this timer ran before. repeats: every interval seconds.
  void schedule(double interval, bool repeats, IUIClock::Callback callback);
  void invalidate();
  bool isValid() const { return m_valid; }

  // Next firing: never (until resumed), now, or seconds from now.
  void pause();
  void resume() { resumeWithTimeInterval(0); }
  void resumeWithTimeInterval(double seconds);

private:
  void arm(double delay);
  IUIClock::TimerId m_id = 0;
  double m_interval = 0;
  bool m_repeats = false;
  bool m_valid = false;
  IUIClock::Callback m_callback;
};

} // namespace zelo
