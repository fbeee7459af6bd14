/*
 * Keeps its own time in m_now, which moves only in advance: each round picks the earliest due
 * timer, steps the time to it and runs it.
 */
#include "JMManualClock.h"

namespace zelo {

IUIClock::TimerId JMManualClock::schedule(double delay, double interval, Callback callback) {
  TimerId id = m_next++;
  m_timers[id] = Timer{m_now + (delay > 0 ? delay : 0), interval, std::move(callback)};
  return id;
}

void JMManualClock::cancel(TimerId id) { m_timers.erase(id); }

// Ties fire in the order the timers were made.
void JMManualClock::advance(double seconds) {
  const double end = m_now + (seconds > 0 ? seconds : 0);
  for (;;) {
    auto next = m_timers.end();
    // Searches afresh each round, since a callback may add or cancel timers. The 1e-9 absorbs
    // rounding in summed intervals.
    for (auto it = m_timers.begin(); it != m_timers.end(); ++it)
      if (it->second.due <= end + 1e-9 && (next == m_timers.end() || it->second.due < next->second.due))
        next = it;
    if (next == m_timers.end()) break;
    if (next->second.due > m_now) m_now = next->second.due;
    Callback callback = next->second.callback;
    // The record is moved on or erased before the callback runs, so the callback may cancel its
    // own timer.
    if (next->second.interval > 0)
      next->second.due = m_now + next->second.interval;
    else
      m_timers.erase(next);
    callback();
  }
  m_now = end;
}

} // namespace zelo
