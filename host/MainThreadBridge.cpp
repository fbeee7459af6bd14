#include "MainThreadBridge.h"

namespace zelo {

MainThreadBridge::MainThreadBridge() : m_mainThread(std::this_thread::get_id()) {}

void MainThreadBridge::post(Task task) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_queue.push_back(std::move(task));
}

size_t MainThreadBridge::drain() {
  std::vector<Task> tasks;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    tasks.swap(m_queue);
  }
  for (auto& task : tasks) {
    if (task) task();
  }
  return tasks.size();
}

void MainThreadBridge::clear() {
  std::vector<Task> dropped;
  std::lock_guard<std::mutex> lock(m_mutex);
  dropped.swap(m_queue);
}

} // namespace zelo
