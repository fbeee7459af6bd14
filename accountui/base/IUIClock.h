#pragma once
// The clock every timer, delay and animation of the screens runs on. The
// program uses the GLib main loop (JMGLibClock); tests install a
// JMManualClock and step it, so 120 s of heartbeat pass at once.
//
// Thread: main.
#include <cstdint>
#include <functional>

namespace zelo {

class IUIClock {
public:
  using Callback = std::function<void()>;
  using TimerId = uint64_t; // 0 is never a timer

  virtual ~IUIClock() = default;
  // Seconds on a monotonic scale.
  virtual double now() const = 0;
  // Runs callback after delay seconds, then every interval seconds when
  // interval > 0, until cancelled. A delay of 0 runs it in a later turn of
  // the main loop, never inside this call.
  virtual TimerId schedule(double delay, double interval, Callback callback) = 0;
  // Safe for an unknown, fired or cancelled id, and from inside a callback.
  virtual void cancel(TimerId id) = 0;

  // The clock in use; the GLib clock unless a test installed another.
  static IUIClock& current();
  // Installs clock (nullptr: back to the GLib clock). The caller keeps it
  // alive while installed.
  static void install(IUIClock* clock);
};

// Shorthands on the current clock.
IUIClock::TimerId dispatchAfter(double seconds, IUIClock::Callback callback);
IUIClock::TimerId dispatchAsync(IUIClock::Callback callback);

} // namespace zelo
