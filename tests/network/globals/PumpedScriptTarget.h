#pragma once
// A command target whose tasks run when the test thread (the script thread
// of the test's context) pumps them.
#include "IMorixThreadCmdMgr.h"

#include <chrono>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace zelo::test {

class PumpedScriptTarget : public IMorixThreadCmdMgr {
public:
  void postToScriptThread(const Task& task) override {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_dropping) m_tasks.push_back(task);
  }
  void postToTarget1(const Task&) override {}
  void postToTarget2(const Task&) override {}

  // Drops every later post, as a stopped command manager does.
  void dropPosts() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_dropping = true;
    m_tasks.clear();
  }

  // Runs posted tasks until done() answers true; false after 60 s (a hang
  // guard, not a timing check).
  bool pumpUntil(const std::function<bool()>& done) {
    auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done()) {
      if (std::chrono::steady_clock::now() > limit) return false;
      if (!runPending()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
  }

  bool runPending() {
    std::deque<Task> tasks;
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      tasks.swap(m_tasks);
    }
    for (auto& task : tasks) task();
    return !tasks.empty();
  }

private:
  std::mutex m_mutex;
  std::deque<Task> m_tasks;
  bool m_dropping = false;
};

} // namespace zelo::test
