// A frame hand-over ping-pong between two threads through JMWaitSignal,
// against the same exchange written with a bare mutex and condition
// variable. Each fails unless the other thread answered every exchange.
#include "BenchWorkCheck.h"
#include "JMWaitSignal.h"

#include <benchmark/benchmark.h>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

void BM_WaitSignalPingPong(benchmark::State& state) {
  zelo::JMWaitSignal signal;
  int64_t answered = 0;
  std::thread other([&] {
    // True ends this loop, while RawPingPong::waitFor below ends its loop with false.
    while (!signal.waitUntilPositive()) {
      ++answered;
      signal.setCount(0);
    }
  });
  for (auto _ : state) {
    signal.setCount(1);
    signal.waitUntilZero();
  }
  // The other thread is waiting for the next count at this point, so the stop has to come before
  // the join. The join also orders its writes to the plain integer answered before the read below.
  signal.stop();
  other.join();
  zelo::bench::checkBenchWork(state, "exchanges answered", static_cast<double>(answered),
                              static_cast<double>(state.iterations()));
}

class RawPingPong {
public:
  void set(int value) {
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_value = value;
    }
    // Notifying after the lock's scope has closed spares the woken thread from blocking at once on
    // a mutex still held here.
    m_condition.notify_all();
  }
  // False once stopped.
  bool waitFor(bool positive) {
    std::unique_lock<std::mutex> lock(m_mutex);
    // The predicate is tested under the mutex before sleeping and after each wake-up, so a value
    // set before the wait began is not missed and a spurious wake-up does not end the wait. m_stop
    // ends either kind of wait.
    m_condition.wait(lock, [&] { return m_stop || (positive ? m_value > 0 : m_value <= 0); });
    return !m_stop;
  }
  void stop() {
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_stop = true;
    }
    m_condition.notify_all();
  }

private:
  std::mutex m_mutex;
  std::condition_variable m_condition;
  int m_value = 0;
  bool m_stop = false;
};

void BM_RawCondvarPingPong(benchmark::State& state) {
  RawPingPong pingPong;
  int64_t answered = 0;
  std::thread other([&] {
    while (pingPong.waitFor(true)) {
      ++answered;
      pingPong.set(0);
    }
  });
  for (auto _ : state) {
    pingPong.set(1);
    pingPong.waitFor(false);
  }
  pingPong.stop();
  other.join();
  zelo::bench::checkBenchWork(state, "exchanges answered", static_cast<double>(answered),
                              static_cast<double>(state.iterations()));
}

BENCHMARK(BM_WaitSignalPingPong)->UseRealTime();
BENCHMARK(BM_RawCondvarPingPong)->UseRealTime();

} // namespace
