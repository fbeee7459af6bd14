#pragma once
// The program's clock: GLib timeouts on the default main context.
//
// Thread: main.
#include "IUIClock.h"

#include <map>
#include <memory>

namespace zelo {

class JMGLibClock : public IUIClock {
public:
  JMGLibClock();
  ~JMGLibClock() override;
  double now() const override;
  TimerId schedule(double delay, double interval, Callback callback) override;
  void cancel(TimerId id) override;

private:
  struct Timer;
  static int onFire(void* data);
  TimerId m_next = 1;
  std::map<TimerId, std::unique_ptr<Timer>> m_timers;
};

} // namespace zelo
