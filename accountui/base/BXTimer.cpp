#include "BXTimer.h"

namespace zelo {

void BXTimer::schedule(double interval, bool repeats, IUIClock::Callback callback) {
  invalidate();
  m_interval = interval;
  m_repeats = repeats;
  m_callback = std::move(callback);
  m_valid = true;
  arm(interval);
}

void BXTimer::invalidate() {
  if (m_id) IUIClock::current().cancel(m_id);
  m_id = 0;
  m_valid = false;
  m_callback = nullptr;
}

void BXTimer::pause() {
  if (!m_valid) return;
  if (m_id) IUIClock::current().cancel(m_id);
  m_id = 0;
}

void BXTimer::resumeWithTimeInterval(double seconds) {
  if (!m_valid) return;
  pause();
  arm(seconds);
}

// A one-shot timer is spent once it fired. The callback may invalidate or
// even destroy this timer, so it runs from a copy and touches nothing after.
void BXTimer::arm(double delay) {
  m_id = IUIClock::current().schedule(delay, m_repeats ? m_interval : 0, [this] {
    IUIClock::Callback callback = m_callback;
    if (!m_repeats) {
      m_id = 0;
      m_valid = false;
    }
    if (callback) callback();
  });
}

} // namespace zelo
