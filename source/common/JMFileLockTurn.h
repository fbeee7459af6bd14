#pragma once
// Takes turns at a file lock that several processes want often. A holder
// that rewrites its data every frame keeps the lock nearly all the time,
// and another process's tries between frames then almost always find it
// taken: that process could wait until it stops with its changes unsaved.
// A try that finds the lock taken therefore keeps a second lock, the turn,
// until it gets the first one at a later try; every other try needs the
// turn before the lock, so the holder lets go after its current write and
// the waiting process is next. The turn is a lock file beside the lock,
// with the kernel dropping it when its holder dies, as for the lock.
// Thread: one object is used by one thread.
#include "JMFileLock.h"

#include <memory>
#include <string>

namespace zelo {

class JMFileLockTurn {
public:
  explicit JMFileLockTurn(std::string lockPath);
  ~JMFileLockTurn();
  JMFileLockTurn(const JMFileLockTurn&) = delete;
  JMFileLockTurn& operator=(const JMFileLockTurn&) = delete;

  // The lock, taken within waitMs, as JMFileLock gives it; null when
  // another process holds it or is owed the next turn, and then this
  // object keeps its own turn for its next try.
  std::unique_ptr<JMFileLock> take(int waitMs);
  // Another process is not let in first while this one waits.
  bool keepsTheTurn() const { return m_turn != nullptr; }

private:
  std::string m_lockPath;
  std::unique_ptr<JMFileLock> m_turn;
};

} // namespace zelo
