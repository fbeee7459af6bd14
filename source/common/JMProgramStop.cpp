#include "JMProgramStop.h"

#include <atomic>

namespace zelo {

namespace {

std::atomic<bool> stopping{false};

} // namespace

void markProgramStopping() { stopping.store(true); }

bool programStopping() { return stopping.load(std::memory_order_relaxed); }

} // namespace zelo
