#include "JMKeptFile.h"

#include "JMFileUtil.h"
#include "JMKeepAside.h"
#include "JMLog.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

namespace zelo {

namespace {

constexpr const char* kRoomSuffix = ".room";

// The temporary names writeFileFromData gives: "<name>.tmp<pid>.<n>".
pid_t writerOfTemporary(const std::string& entry, const std::string& prefix) {
  if (entry.compare(0, prefix.size(), prefix) != 0) return 0;
  size_t at = prefix.size(), digits = entry.find_first_not_of("0123456789", at);
  if (digits == at || digits == std::string::npos || entry[digits] != '.') return 0;
  if (entry.find_first_not_of("0123456789", digits + 1) != std::string::npos) return 0;
  return static_cast<pid_t>(std::stol(entry.substr(at, digits - at)));
}

// Nothing stands at the path: it, or its folder, is not there.
bool absent(int error) { return error == ENOENT || error == ENOTDIR; }

// Something stands at the path that a lock cannot be taken on.
bool inTheWay(int error) {
  return error == EISDIR || error == ELOOP || error == EACCES || error == EPERM || error == ENXIO ||
         error == EOPNOTSUPP || error == ETXTBSY;
}

bool readOpenFile(int fd, std::string& bytes) {
  char chunk[65536];
  for (;;) {
    ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    bytes.append(chunk, static_cast<size_t>(n));
  }
}

} // namespace

JMKeptFile::JMKeptFile(std::string path, std::string what, size_t room, std::string roomPath)
    : m_path(std::move(path)), m_what(std::move(what)), m_room(room),
      m_roomPath(roomPath.empty() ? m_path + kRoomSuffix : std::move(roomPath)) {}

JMKeptFile::Read JMKeptFile::read(std::string& bytes) {
  bytes.clear();
  removeStaleTemporaries();
  int fd = openFileToRead(m_path.c_str());
  if (fd < 0 && absent(errno)) {
    keepRoom();
    return Read::Missing;
  }
  bool whole = fd >= 0 && readOpenFile(fd, bytes);
  m_error = fd < 0 && errno == EINVAL ? "not a file" : strerror(errno);
  if (fd >= 0) close(fd);
  if (whole) {
    keepRoom();
    return Read::Whole;
  }
  bytes.clear();
  JM_LOG_ERROR("JMKeptFile::read %s: %s", m_path.c_str(), m_error.c_str());
  return keepAside() ? Read::Missing : Read::Unreadable;
}

bool JMKeptFile::keepAside() { return !keepFileAside(m_path, m_what.c_str()).empty(); }

bool JMKeptFile::write(const std::string& bytes, const std::function<bool()>& cut) {
  bool written = writeOnce(bytes, cut);
  if (!written && m_diskFull && m_room > 0 && unlink(m_roomPath.c_str()) == 0) {
    JM_LOG_WARN("JMKeptFile::write the disk of %s is full; the room kept beside it is used",
                m_path.c_str());
    written = writeOnce(bytes, cut);
  }
  if (written) keepRoom();
  return written;
}

bool JMKeptFile::writeOnce(const std::string& bytes, const std::function<bool()>& cut) {
  m_diskFull = false;
  removeStaleTemporaries();
  if (!readableOrAbsent()) return false;
  std::error_code ignored;
  std::filesystem::path folder = std::filesystem::path(m_path).parent_path();
  if (!folder.empty()) std::filesystem::create_directories(folder, ignored);
  errno = 0;
  if (writeFileFromData(m_path.c_str(), bytes.data(), bytes.size(), cut)) return true;
  m_diskFull = errno == ENOSPC || errno == EDQUOT;
  m_error = errno ? strerror(errno) : "cannot be written";
  return false;
}

int JMKeptFile::openInPlace() {
  for (bool first : {true, false}) {
    int fd = open(m_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0666);
    int error = errno;
    struct stat info {};
    if (fd >= 0 && fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) return fd;
    m_error = fd >= 0 ? "not a file" : strerror(error);
    if (fd >= 0) close(fd);
    else if (!inTheWay(error) || lstat(m_path.c_str(), &info) != 0) break;
    if (!first || !keepAside()) break;
  }
  return -1;
}

// A file that is there but cannot be read may hold what a player paid
// for: it is never replaced by what this run knows.
bool JMKeptFile::readableOrAbsent() {
  int fd = openFileToRead(m_path.c_str());
  if (fd >= 0) {
    close(fd);
    return true;
  }
  if (absent(errno)) return true;
  m_error = errno == EINVAL ? "something that is not a file stands in its place and is not written over"
                            : std::string("the file in place cannot be read (") + strerror(errno) +
                                  ") and is not written over";
  return false;
}

// A process killed during a write leaves its temporary file; one whose
// writer still runs (another instance) is left alone.
void JMKeptFile::removeStaleTemporaries() const {
  std::filesystem::path path(m_path);
  std::string folder = path.has_parent_path() ? path.parent_path().string() : ".";
  std::string prefix = path.filename().string() + ".tmp";
  DIR* dir = opendir(folder.c_str());
  if (!dir) return;
  std::vector<std::string> stale;
  while (dirent* entry = readdir(dir)) {
    pid_t writer = writerOfTemporary(entry->d_name, prefix);
    if (writer > 0 && writer != getpid() && kill(writer, 0) != 0 && errno == ESRCH)
      stale.push_back(folder + "/" + entry->d_name);
  }
  closedir(dir);
  for (const std::string& file : stale)
    if (unlink(file.c_str()) == 0)
      JM_LOG_INFO("JMKeptFile: removed %s, left by a write that was cut short", file.c_str());
}

// Opened to write even when it is there already: room in a folder that can
// no longer be written (a read-only disk) is no room.
bool JMKeptFile::keepRoom() {
  if (m_room == 0) return true;
  int fd = JMKeptFile(m_roomPath, "The room kept beside a saved file").openInPlace();
  if (fd < 0) return false;
  struct stat info {};
  off_t had = fstat(fd, &info) == 0 ? info.st_size : 0;
  if (static_cast<size_t>(had) >= m_room) {
    close(fd);
    return true;
  }
  int error = posix_fallocate(fd, 0, static_cast<off_t>(m_room));
  // A disk that cannot give it all gets back what was taken.
  if (error != 0 && had > 0 && ftruncate(fd, had) != 0)
    JM_LOG_WARN("JMKeptFile: %s cannot be given back: %s", m_roomPath.c_str(), strerror(errno));
  close(fd);
  if (error != 0 && had == 0) unlink(m_roomPath.c_str());
  return error == 0;
}

} // namespace zelo
