#pragma once
// The budget of memory a game's script can make live at once: GL textures,
// renderbuffers and buffers, read-back blocks and the like. Whoever makes
// such a block reserves its bytes first and releases them when it goes; a
// reservation past the limit fails, and the caller answers the script with
// its usual out-of-memory failure while the engine runs on.
//
// The limit is a setting ("--memory-budget" in megabytes, else
// "MemoryBudgetMB" in the bundle's config.ini); by default half of the
// machine's memory. Decoded bodies may take what is left of it.
//
// Thread: any; the count is one atomic.
#include <atomic>
#include <cstdint>
#include <utility>

namespace zelo {

class JMMemoryBudget {
public:
  static JMMemoryBudget& instance();

  // Half of the machine's memory, at least 256 MiB.
  static uint64_t defaultLimit();

  // 0 restores the default.
  void setLimit(uint64_t bytes);
  uint64_t limit() const { return m_limit.load(std::memory_order_relaxed); }
  uint64_t used() const { return m_used.load(std::memory_order_relaxed); }
  // How many reservations were refused so far.
  uint64_t refusals() const { return m_refusals.load(std::memory_order_relaxed); }

  // False (nothing reserved) when bytes would pass the limit.
  bool reserve(uint64_t bytes);
  void release(uint64_t bytes);

private:
  JMMemoryBudget();

  std::atomic<uint64_t> m_limit;
  std::atomic<uint64_t> m_used{0};
  std::atomic<uint64_t> m_refusals{0};
};

// Holds a reservation for the life of a block; it moves with the block.
class JMMemoryReservation {
public:
  JMMemoryReservation() = default;
  explicit JMMemoryReservation(uint64_t bytes)
      : m_bytes(JMMemoryBudget::instance().reserve(bytes) ? bytes : 0), m_ok(m_bytes == bytes) {}
  ~JMMemoryReservation() { reset(); }
  JMMemoryReservation(const JMMemoryReservation&) = delete;
  JMMemoryReservation& operator=(const JMMemoryReservation&) = delete;
  JMMemoryReservation(JMMemoryReservation&& other) noexcept
      : m_bytes(std::exchange(other.m_bytes, 0)), m_ok(other.m_ok) {}
  JMMemoryReservation& operator=(JMMemoryReservation&& other) noexcept {
    if (this != &other) {
      reset();
      m_bytes = std::exchange(other.m_bytes, 0);
      m_ok = other.m_ok;
    }
    return *this;
  }
  bool ok() const { return m_ok; }
  // The reserved bytes, handed to whoever releases them later.
  uint64_t detach() { return std::exchange(m_bytes, 0); }
  void reset() {
    if (m_bytes) JMMemoryBudget::instance().release(std::exchange(m_bytes, 0));
  }

private:
  uint64_t m_bytes = 0;
  bool m_ok = true;
};

} // namespace zelo
