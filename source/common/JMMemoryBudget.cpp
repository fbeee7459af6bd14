/*
 * Counts reserved bytes against a limit without a lock; it allocates nothing itself. Reserving and
 * releasing both retry when another thread changes the count between the load and the exchange.
 */
#include "JMMemoryBudget.h"

#include <algorithm>

#include "JMProcMemory.h"

namespace zelo {

namespace {
constexpr uint64_t kFloor = 256ull << 20;
}

JMMemoryBudget& JMMemoryBudget::instance() {
  static JMMemoryBudget budget;
  return budget;
}

JMMemoryBudget::JMMemoryBudget() : m_limit(defaultLimit()) {}

uint64_t JMMemoryBudget::defaultLimit() {
  int64_t totalKB = procTotalMemKB();
  // An unknown machine size gives 1 GiB.
  if (totalKB <= 0 || totalKB == INT64_MAX) return 4 * kFloor;
  return std::max(kFloor, static_cast<uint64_t>(totalKB) * 1024 / 2);
}

void JMMemoryBudget::setLimit(uint64_t bytes) {
  m_limit.store(bytes == 0 ? defaultLimit() : bytes, std::memory_order_relaxed);
}

bool JMMemoryBudget::reserve(uint64_t bytes) {
  uint64_t limit = m_limit.load(std::memory_order_relaxed);
  uint64_t used = m_used.load(std::memory_order_relaxed);
  do {
    // Subtracting from the limit avoids an overflowing sum. With limit 100 and 70 used, 30 passes
    // and 31 is refused.
    if (bytes > limit || used > limit - bytes) {
      m_refusals.fetch_add(1, std::memory_order_relaxed);
      return false;
    }
  } while (!m_used.compare_exchange_weak(used, used + bytes, std::memory_order_relaxed));
  return true;
}

void JMMemoryBudget::release(uint64_t bytes) {
  uint64_t used = m_used.load(std::memory_order_relaxed);
  uint64_t next = 0;
  do {
    // Stops at zero, since a wrapped count would refuse later reservations.
    next = used > bytes ? used - bytes : 0;
  } while (!m_used.compare_exchange_weak(used, next, std::memory_order_relaxed));
}

} // namespace zelo
