/*
 * Counts report texts in a map and keeps the order of their first arrival in a vector beside it,
 * both under one mutex.
 */
#include "JSErrorTally.h"

namespace zelo {

JSErrorTally& JSErrorTally::instance() {
  static JSErrorTally tally;
  return tally;
}

uint64_t JSErrorTally::note(const std::string& text) {
  std::lock_guard<std::mutex> lock(m_mutex);
  auto found = m_counts.find(text);
  if (found != m_counts.end()) return ++found->second;
  // Once the table is full, an unknown text is answered with 1 each time it comes, while the texts
  // already kept go on counting.
  if (m_counts.size() >= kMaxTexts) return 1;
  m_counts.emplace(text, 1);
  m_order.push_back(text);
  return 1;
}

std::vector<JSErrorTally::Repeat> JSErrorTally::repeats() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  std::vector<Repeat> found;
  for (const std::string& text : m_order) {
    // The lookup cannot fail, since both containers are filled and emptied together under the
    // lock.
    uint64_t count = m_counts.at(text);
    if (count > 1) found.push_back({text, count});
  }
  return found;
}

void JSErrorTally::clear() {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_counts.clear();
  m_order.clear();
}

} // namespace zelo
