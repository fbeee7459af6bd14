#pragma once
// Runs a piece of work on a thread of its own whose stack is as large as the
// caller asks, and waits for it: for libraries that recurse as deep as the
// outside input they read nests, which would overflow the caller's stack.
// The stack is reserved, not committed: only the pages the work reaches take
// memory, and all of them go back when the thread ends.
//
// Thread: any; the work runs on the new thread, the caller blocked.
#include <cstddef>
#include <functional>

namespace zelo {

class JMDeepStackCall {
public:
  // Runs work and returns true once it is done; an exception it throws is
  // thrown again here. False, work not run, when no thread could be started.
  static bool run(size_t stackBytes, const std::function<void()>& work);
};

} // namespace zelo
