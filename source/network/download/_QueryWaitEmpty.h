#pragma once
// Queued by a stop on every thread: counts down once the thread has worked
// through (or dropped) everything queued before it.
#include "_QueryBase.h"

#include <atomic>

namespace zelo {

class _QueryWaitEmpty : public _QueryBase {
public:
  explicit _QueryWaitEmpty(std::atomic<int>& stopCounter) : m_stopCounter(stopCounter) {}
  bool run(Curl&) override {
    m_stopCounter.fetch_sub(1);
    return true;
  }
  void discard() override { m_stopCounter.fetch_sub(1); }

private:
  std::atomic<int>& m_stopCounter;
};

} // namespace zelo
