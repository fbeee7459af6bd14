/*
 * Runs timers as GLib timeouts: m_timers owns one record per id, and the GLib source holds a raw
 * pointer to it. Sources are one-shot even for repeating timers, as onFire adds a new one after
 * the callback returns. The interval therefore counts from the end of the callback, and missed
 * firings are not made up.
 */
#include "JMGLibClock.h"

#include <glib.h>

namespace zelo {

struct JMGLibClock::Timer {
  JMGLibClock* clock;
  TimerId id;
  double interval;
  Callback callback;
  guint source = 0;
};

JMGLibClock::JMGLibClock() = default;

JMGLibClock::~JMGLibClock() {
  for (auto& [id, timer] : m_timers)
    if (timer->source) g_source_remove(timer->source);
}

double JMGLibClock::now() const { return static_cast<double>(g_get_monotonic_time()) / G_USEC_PER_SEC; }

IUIClock::TimerId JMGLibClock::schedule(double delay, double interval, Callback callback) {
  TimerId id = m_next++;
  auto timer = std::make_unique<Timer>(Timer{this, id, interval, std::move(callback)});
  // Rounds to the nearest millisecond: 0.03 s gives 30, and 0.0004 s gives 0.
  guint ms = delay > 0 ? static_cast<guint>(delay * 1000 + 0.5) : 0;
  timer->source = g_timeout_add(ms, reinterpret_cast<GSourceFunc>(onFire), timer.get());
  m_timers[id] = std::move(timer);
  return id;
}

void JMGLibClock::cancel(TimerId id) {
  auto found = m_timers.find(id);
  if (found == m_timers.end()) return;
  if (found->second->source) g_source_remove(found->second->source);
  m_timers.erase(found);
}

// A repeating timer re-arms with its interval after its first firing; the
// callback may cancel its own timer, so the record is looked up again after.
int JMGLibClock::onFire(void* data) {
  auto* timer = static_cast<Timer*>(data);
  JMGLibClock* clock = timer->clock;
  TimerId id = timer->id;
  bool repeats = timer->interval > 0;
  // GLib drops this source when onFire returns G_SOURCE_REMOVE. With 0 here, a cancel from inside
  // the callback does not remove it a second time.
  timer->source = 0;
  // A copy, because the erase below or a cancel in the callback destroys the record.
  Callback callback = timer->callback;
  if (!repeats) clock->m_timers.erase(id);
  callback();
  if (!repeats) return G_SOURCE_REMOVE;
  auto found = clock->m_timers.find(id);
  if (found == clock->m_timers.end()) return G_SOURCE_REMOVE;
  Timer* still = found->second.get();
  still->source = g_timeout_add(static_cast<guint>(still->interval * 1000 + 0.5),
                                reinterpret_cast<GSourceFunc>(onFire), still);
  return G_SOURCE_REMOVE;
}

} // namespace zelo
