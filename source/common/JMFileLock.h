#pragma once
// An exclusive advisory lock on a file, held for the object's lifetime, so
// that two processes sharing one cache folder take turns at a
// read-merge-write of the same data. The lock file is a kept file
// (JMKeptFile::openInPlace): made when missing, and what stands in its place
// is kept aside. The kernel drops the lock when its holder dies, so a killed
// process never leaves it taken. A holder that hangs is waited for a
// bounded time only: past it, locked() and busy() say so, and the caller
// keeps its change and tries again later, rather than freezing the game. A
// try without a wait (waitMs 0) is quiet when it finds the lock taken: its
// caller expects that and tries again.
// Thread: any; one object is used by one thread.
#include <string>

namespace zelo {

class JMFileLock {
public:
  explicit JMFileLock(const std::string& path, int waitMs = 3000);
  ~JMFileLock();
  JMFileLock(const JMFileLock&) = delete;
  JMFileLock& operator=(const JMFileLock&) = delete;

  bool locked() const { return m_locked; }
  // Another holder kept the lock for the whole wait (as opposed to a lock
  // file that cannot be opened at all).
  bool busy() const { return m_busy; }

private:
  int m_fd = -1;
  bool m_locked = false;
  bool m_busy = false;
};

} // namespace zelo
