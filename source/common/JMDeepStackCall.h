#pragma once
// Runs a piece of work on a thread whose stack is as large as the caller
// asks, and waits for it: for libraries that recurse as deep as the outside
// input they read nests, which would overflow the caller's stack.
// The stack is reserved, not committed: only the pages the work reaches take
// memory. One such thread is kept for each stack size asked and takes the
// calls one at a time: a thread started per call paid for mapping the stack
// and for faulting in every page the work touched, each time (most of what a
// shader check cost). After each work, the pages below the top megabyte go
// back, so a deep call does not leave its memory held.
//
// Thread: any; the work runs on the deep-stack thread, the caller blocked
// (work that calls run again from that thread runs in place).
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
