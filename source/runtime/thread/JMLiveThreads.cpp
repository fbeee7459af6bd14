/*
 * Keeps a locked list of thread names: enter adds the calling thread's name once, and its
 * thread_local entry takes it out when the thread ends.
 */
#include "JMLiveThreads.h"

#include <algorithm>
#include <mutex>

namespace zelo {

namespace {

struct Registry {
  std::mutex mutex;
  std::vector<std::string> names;
};

// Never destroyed: a thread may end during the process's exit.
Registry& registry() {
  static Registry* live = new Registry;
  return *live;
}

// Leaves the count as its thread ends.
struct Entry {
  std::string name;
  bool counted = false;
  ~Entry() {
    if (!counted) return;
    Registry& live = registry();
    std::lock_guard<std::mutex> lock(live.mutex);
    auto at = std::find(live.names.begin(), live.names.end(), name);
    // Erases one match only: with two threads of the same name, the other stays listed.
    if (at != live.names.end()) live.names.erase(at);
  }
};

thread_local Entry t_entry;

} // namespace

void JMLiveThreads::enter(const std::string& name) {
  if (t_entry.counted) return;
  Registry& live = registry();
  std::lock_guard<std::mutex> lock(live.mutex);
  live.names.push_back(name.empty() ? "unnamed" : name);
  // Copies the listed name, so a thread listed as "unnamed" is found again at its end.
  t_entry.name = live.names.back();
  t_entry.counted = true;
}

std::vector<std::string> JMLiveThreads::running() {
  Registry& live = registry();
  std::lock_guard<std::mutex> lock(live.mutex);
  return live.names;
}

} // namespace zelo
