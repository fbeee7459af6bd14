#pragma once
// The bench thread playing the script thread: posted completions wait in
// a queue until the bench pumps them.
#include <chrono>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "IMorixThreadCmdMgr.h"

namespace zelo::bench {

class PumpedTarget : public IMorixThreadCmdMgr {
public:
  void postToScriptThread(const Task& task) override {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_tasks.push_back(task);
  }
  void postToTarget1(const Task&) override {}
  void postToTarget2(const Task&) override {}
  void pumpUntil(const std::function<bool()>& done) {
    while (!done()) {
      std::deque<Task> tasks;
      {
        std::lock_guard<std::mutex> lock(m_mutex);
        tasks.swap(m_tasks);
      }
      if (tasks.empty()) std::this_thread::sleep_for(std::chrono::microseconds(100));
      for (auto& task : tasks) task();
    }
  }

private:
  std::mutex m_mutex;
  std::deque<Task> m_tasks;
};

} // namespace zelo::bench
