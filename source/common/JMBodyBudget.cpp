/*
 * Subtracts use from the limit, giving 0 instead of a wrapped unsigned value when use exceeds it,
 * and caps the result.
 */
#include "JMBodyBudget.h"

#include "JMBuffer.h"
#include "JMMemoryBudget.h"

#include <algorithm>

namespace zelo {

int64_t bodyBudgetBytes() {
  const JMMemoryBudget& budget = JMMemoryBudget::instance();
  uint64_t limit = budget.limit(), used = budget.used();
  uint64_t room = limit > used ? limit - used : 0;
  return static_cast<int64_t>(std::min<uint64_t>(room, JMBuffer::kMaxLength));
}

} // namespace zelo
