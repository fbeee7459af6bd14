#pragma once
// The engine's named threads running now. Every data thread (workers,
// download threads, the sound and decode threads, file writers) is counted
// from its start to its very end, so the program can tell, as it ends,
// whether one would outlive the objects it uses.
#include <string>
#include <vector>

namespace zelo {

class JMLiveThreads {
public:
  // Thread: the thread itself, as it starts. Counted until it ends.
  static void enter(const std::string& name);
  // Thread: any. The names of the counted threads still running.
  static std::vector<std::string> running();
};

} // namespace zelo
