#include "JMFileLock.h"

#include "JMKeptFile.h"
#include "JMLog.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

namespace zelo {

namespace {

// A lock file that its last holder removed while this one waited for it
// (a lease no entry names any more) locks nothing that others see: the
// lock holds only when the file taken is still the one at the path.
bool stillInPlace(int fd, const std::string& path) {
  struct stat held {}, atPath {};
  return fstat(fd, &held) == 0 && stat(path.c_str(), &atPath) == 0 && held.st_dev == atPath.st_dev &&
         held.st_ino == atPath.st_ino;
}

} // namespace

JMFileLock::JMFileLock(const std::string& path, int waitMs) {
  JMKeptFile file(path, "The lock file");
  m_fd = file.openInPlace();
  if (m_fd < 0) {
    JM_LOG_ERROR("JMFileLock cannot open %s: %s", path.c_str(), file.error().c_str());
    return;
  }
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
  // Removals come from holders letting go, a handful at most in a row.
  int reopenings = 0;
  for (;;) {
    if (flock(m_fd, LOCK_EX | LOCK_NB) == 0) {
      if (stillInPlace(m_fd, path) || ++reopenings > 8) {
        m_locked = true;
        return;
      }
      close(m_fd);
      m_fd = file.openInPlace();
      if (m_fd < 0) break;
      continue;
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
