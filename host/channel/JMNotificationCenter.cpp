/*
 * Keeps observers in one list in order of adding and calls those whose name matches a post.
 */
#include "JMNotificationCenter.h"

#include <algorithm>

namespace zelo {

int JMNotificationCenter::addObserver(const std::string& name, Observer observer) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_entries.push_back({m_next, name, std::move(observer)});
  return m_next++;
}

void JMNotificationCenter::removeObserver(int token) {
  std::lock_guard<std::mutex> lock(m_mutex);
  // A token that is not in the list removes nothing.
  std::erase_if(m_entries, [token](const Entry& entry) { return entry.token == token; });
}

// Observers run outside the lock, on copies, so they may post in turn.
void JMNotificationCenter::post(const std::string& name, const Info& info) {
  // The copies are a snapshot: an observer removed while they run is still called by this post,
  // and one added waits for the next.
  std::vector<Observer> observers;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const Entry& entry : m_entries)
      if (entry.name == name) observers.push_back(entry.observer);
  }
  for (const Observer& observer : observers) observer(info);
}

size_t JMNotificationCenter::observerCount(const std::string& name) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return std::count_if(m_entries.begin(), m_entries.end(),
                       [&name](const Entry& entry) { return entry.name == name; });
}

} // namespace zelo
