#include "JMFileLock.h"

#include "JMKeptFile.h"
#include "JMLog.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

namespace zelo {

JMFileLock::JMFileLock(const std::string& path, int waitMs) {
  JMKeptFile file(path, "The lock file");
  m_fd = file.openInPlace();
  if (m_fd < 0) {
    JM_LOG_ERROR("JMFileLock cannot open %s: %s", path.c_str(), file.error().c_str());
    return;
  }
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
  for (;;) {
    if (flock(m_fd, LOCK_EX | LOCK_NB) == 0) {
      m_locked = true;
      return;
    }
    if (errno != EWOULDBLOCK && errno != EINTR) break;
    if (std::chrono::steady_clock::now() >= deadline) {
      m_busy = true;
      if (waitMs <= 0) return;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  JM_LOG_ERROR("JMFileLock gives up waiting for %s: errno %d", path.c_str(), errno);
}

JMFileLock::~JMFileLock() {
  if (m_fd < 0) return;
  if (m_locked) flock(m_fd, LOCK_UN);
  close(m_fd);
}

} // namespace zelo
