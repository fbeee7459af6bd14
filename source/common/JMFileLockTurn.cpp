/*
 * Takes a contended lock in two steps, the turn file and then the lock, and keeps the turn after a
 * busy lock so that the next call goes straight to the lock.
 */
#include "JMFileLockTurn.h"

#include <algorithm>
#include <chrono>

namespace zelo {

namespace {

int msUntil(std::chrono::steady_clock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
  return static_cast<int>(std::max<long long>(0, left.count()));
}

} // namespace

JMFileLockTurn::JMFileLockTurn(std::string lockPath) : m_lockPath(std::move(lockPath)) {}

JMFileLockTurn::~JMFileLockTurn() = default;

std::unique_ptr<JMFileLock> JMFileLockTurn::take(int waitMs) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
  if (!m_turn) {
    auto turn = std::make_unique<JMFileLock>(m_lockPath + ".turn", waitMs);
    if (turn->busy()) return nullptr;
    // A turn file that cannot be opened leaves the lock itself to decide.
    if (turn->locked()) m_turn = std::move(turn);
  }
  // Both steps share one wait: with waitMs 100 and 30 ms spent on the turn, 70 are left here.
  auto lock = std::make_unique<JMFileLock>(m_lockPath, msUntil(deadline));
  if (lock->busy()) return nullptr;
  m_turn.reset();
  // Not busy does not mean locked: when the lock file cannot be opened this is non-null, so
  // callers check locked().
  return lock;
}

} // namespace zelo
