// Task post+run through a worker thread against the plainest queue that
// does the same job: a mutex, a condition variable and a deque of
// std::function. Each iteration posts a batch and waits until it has run;
// a case fails unless every task it posted ran once.
#include "BenchWorkCheck.h"
#include "JMWorkerThread.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace {

class BareQueueThread {
public:
  BareQueueThread() : m_thread([this] { run(); }) {}
  ~BareQueueThread() {
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_quit = true;
    }
    m_condition.notify_one();
    m_thread.join();
  }
  void post(std::function<void()> task) {
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_tasks.push_back(std::move(task));
    }
    m_condition.notify_one();
  }

private:
  void run() {
    for (;;) {
      std::function<void()> task;
      {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_condition.wait(lock, [this] { return m_quit || !m_tasks.empty(); });
        if (m_quit) return;
        task = std::move(m_tasks.front());
        m_tasks.pop_front();
      }
      task();
    }
  }

  std::mutex m_mutex;
  std::condition_variable m_condition;
  std::deque<std::function<void()>> m_tasks;
  bool m_quit = false;
  std::thread m_thread;
};

// Posts a batch of counting tasks and waits until the last has run.
template <typename Poster>
void postBatchAndWait(benchmark::State& state, Poster&& post) {
  const int64_t batch = state.range(0);
  std::atomic<int64_t> ran{0};
  int64_t expected = 0;
  for (auto _ : state) {
    for (int64_t i = 0; i < batch; ++i) post([&ran] { ran.fetch_add(1, std::memory_order_release); });
    expected += batch;
    while (ran.load(std::memory_order_acquire) < expected) std::this_thread::yield();
  }
  state.SetItemsProcessed(state.iterations() * batch);
  zelo::bench::checkBenchWork(state, "tasks run", static_cast<double>(ran.load()),
                              static_cast<double>(state.iterations() * batch));
}

void BM_WorkerThreadPostRun(benchmark::State& state) {
  zelo::JMWorkerThread worker;
  worker.start();
  postBatchAndWait(state, [&](std::function<void()> task) { worker.post(std::move(task)); });
  worker.stop();
}

void BM_BareQueuePostRun(benchmark::State& state) {
  BareQueueThread queue;
  postBatchAndWait(state, [&](std::function<void()> task) { queue.post(std::move(task)); });
}

BENCHMARK(BM_WorkerThreadPostRun)->Arg(1)->Arg(1000)->UseRealTime();
BENCHMARK(BM_BareQueuePostRun)->Arg(1)->Arg(1000)->UseRealTime();

} // namespace
