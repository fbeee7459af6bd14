#include "JMBodyBudget.h"

#include "JMBuffer.h"
#include "JMProcMemory.h"

#include <algorithm>
#include <atomic>
#include <climits>

namespace zelo {

namespace {

constexpr int64_t kLeast = 16LL << 20;

int64_t clamped(int64_t bytes) { return std::clamp<int64_t>(bytes, kLeast, JMBuffer::kMaxLength); }

int64_t machineDefault() {
  int64_t totalKB = procTotalMemKB();
  if (totalKB == LLONG_MAX || totalKB <= 0) return JMBuffer::kMaxLength;
  return clamped(totalKB / 8 * 1024);
}

std::atomic<int64_t>& budget() {
  static std::atomic<int64_t> bytes{machineDefault()};
  return bytes;
}

} // namespace

int64_t bodyBudgetBytes() { return budget().load(std::memory_order_relaxed); }

void setBodyBudgetBytes(int64_t bytes) {
  budget().store(bytes <= 0 ? machineDefault() : clamped(bytes), std::memory_order_relaxed);
}

} // namespace zelo
