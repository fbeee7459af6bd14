/*
 * Keeps each cache entry as one file, a fixed header followed by the payload, at a path computed
 * from the entry's 32-bit id. A write builds the path, creates its subdirectory on demand and
 * renames a finished temporary file into place. A load reads the file in one block and refuses it
 * unless the header's complete bit is set. The mutex is recursive because locked writers call
 * filesDir(), which takes it again.
 */
#include "JMCacheFileStore.h"

#include "JMBuffer.h"
#include "JMFileUtil.h"
#include "JMLog.h"

#include <algorithm>
#include <boost/filesystem.hpp>
#include <cstring>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zelo {

namespace {

// One write() may take only part of the data, so this advances by what was taken; an interrupted
// call is retried.
bool writeAll(int fd, const void* data, size_t length) {
  const unsigned char* p = static_cast<const unsigned char*>(data);
  while (length > 0) {
    ssize_t n = ::write(fd, p, length);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    length -= static_cast<size_t>(n);
  }
  return true;
}

// A count below length means end of file or a read error; callers compare it themselves.
size_t readAll(int fd, void* data, size_t length) {
  unsigned char* p = static_cast<unsigned char*>(data);
  size_t done = 0;
  while (done < length) {
    ssize_t n = ::read(fd, p + done, length - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  return done;
}

// An open descriptor with the file's modification time and size, or -1.
int openWithStatus(const std::string& path, time_t& mtime, size_t& size) {
  if (path.empty()) return -1;
  int fd = openFileToRead(path.c_str());
  if (fd < 0) return -1;
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    ::close(fd);
    return -1;
  }
  mtime = st.st_mtime;
  size = static_cast<size_t>(st.st_size);
  return fd;
}

void logShortHeader(size_t got) {
  JM_LOG_ERROR("Error! JMServerFileCache::loadInCache read error! len=%d, should %d\n",
               static_cast<int>(got), static_cast<int>(sizeof(JMCacheFileHeader)));
}

} // namespace

JMCacheFileStore::JMCacheFileStore() { clearMadeDirs(); }

void JMCacheFileStore::setFilesDir(const std::string& dir) {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  m_filesDir = dir;
  clearMadeDirs();
}

std::string JMCacheFileStore::filesDir() const {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  return m_filesDir;
}

void JMCacheFileStore::clearMadeDirs() {
  for (auto& word : m_madeDirs) word.store(0, std::memory_order_relaxed);
}

// Remembers each made directory as one of 256 bits: value 0x2a (42) is bit 10 of word 1. Threads
// may get here together without the lock; fetch_or keeps the bits others set in the same word.
bool JMCacheFileStore::ensureSubdir(unsigned value, const std::string& subdir) {
  std::atomic<uint32_t>& word = m_madeDirs[value / 32];
  uint32_t bit = 1u << (value % 32);
  if (word.load(std::memory_order_acquire) & bit) return true;
  boost::system::error_code error;
  boost::filesystem::create_directories(subdir, error);
  // create_directories also answers false for a directory that already exists, so its presence is
  // tested instead. On failure the bit stays clear and the next request tries again.
  if (!boost::filesystem::is_directory(subdir, error)) return false;
  word.fetch_or(bit, std::memory_order_acq_rel);
  return true;
}

std::string JMCacheFileStore::getCacheFilePath(uint32_t id, bool makeDir, std::string* subdir) {
  std::string dir = filesDir();
  if (dir.empty()) {
    if (subdir) subdir->clear();
    return std::string();
  }
  char hex[9];
  std::snprintf(hex, sizeof hex, "%08x", id);
  // The directory is joined without a separator, so it must already end in "/". Id 0x0a1b2c3d
  // gives dir + "0a/1b2c3d"; the zero padding keeps the split after two digits.
  std::string sub = dir;
  sub.append(hex, 2);
  sub += '/';
  std::string path = sub;
  path.append(hex + 2, 6);
  // A failure is not reported here; it shows when the temporary file cannot be created.
  if (makeDir) ensureSubdir(id >> 24, sub);
  if (subdir) *subdir = std::move(sub);
  return path;
}

bool JMCacheFileStore::writeFileAtomically(const std::string& path, JMCacheFileHeader header,
                                           const void* data, size_t length) {
  std::string temp = path + ".XXXXXX";
  // mkstemp replaces the X's inside temp, so rename and unlink below use the real name. The file
  // lies beside its target because rename() cannot cross file systems.
  int fd = ::mkstemp(temp.data());
  if (fd < 0) return false;
  bool ok = writeAll(fd, &header, sizeof header) && (length == 0 || writeAll(fd, data, length));
  if (ok && !header.isComplete()) {
    // The complete bit goes in only after the whole payload is down.
    header.flags |= JMCacheFileHeader::kComplete;
    ok = ::pwrite(fd, &header, sizeof header, 0) == static_cast<ssize_t>(sizeof header);
  }
  // close() stands first so that the descriptor is released even after a failed write; its own
  // failure also stops the rename.
  ok = (::close(fd) == 0) && ok;
  if (ok) ok = ::rename(temp.c_str(), path.c_str()) == 0;
  if (!ok) {
    // Saved before unlink() can change it. A short write may leave errno at zero, and EIO then
    // stands in.
    int error = errno ? errno : EIO;
    ::unlink(temp.c_str());
    errno = error; // why the write failed, for the caller to tell
  }
  return ok;
}

std::string JMCacheFileStore::onFileDownloaded(uint32_t id, const void* data, size_t length,
                                               uint32_t checksum, bool versioned,
                                               uint64_t value64, bool unchecked) {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  std::string path = getCacheFilePath(id, true);
  if (path.empty()) {
    JM_LOG_ERROR("JMServerFileCache::onFileDownloaded no app is open, file=%08x", id);
    return std::string();
  }
  // A null pointer is accepted only with length 0, which writes a file of just the header.
  if (!data && length > 0) return std::string();
  JMCacheFileHeader header;
  header.flags = versioned ? JMCacheFileHeader::kVersionedFlags : JMCacheFileHeader::kPlainFlags;
  if (unchecked) header.flags |= JMCacheFileHeader::kUnchecked;
  header.checksum = checksum;
  header.value64 = value64;
  if (!writeFileAtomically(path, header, data, length)) {
    int error = errno;
    JM_LOG_ERROR("Error! JMServerFileCache::onFileDownloaded fopen error! file=%08x: %s\n", id, strerror(error));
    errno = error;
    return std::string();
  }
  return path;
}

bool JMCacheFileStore::writeLinkFile(const std::string& path, uint32_t checksum) {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  if (path.empty() || filesDir().empty()) return false;
  JMCacheFileHeader header;
  header.flags = JMCacheFileHeader::kLinkFlags;
  header.checksum = checksum;
  if (!writeFileAtomically(path, header, nullptr, 0)) {
    JM_LOG_ERROR("Error: can't create link file %s\n", path.c_str());
    return false;
  }
  return true;
}

bool JMCacheFileStore::readFileHeader(const std::string& path, JMCacheFileHeader& header,
                                      time_t& mtime) {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  size_t size = 0;
  int fd = openWithStatus(path, mtime, size);
  if (fd < 0) return false;
  size_t got = readAll(fd, &header, sizeof header);
  ::close(fd);
  if (got < sizeof header) {
    logShortHeader(got);
    return false;
  }
  return header.isComplete();
}

bool JMCacheFileStore::loadInCache(const std::string& path, JMSharedBytes& out,
                                   JMCacheFileHeader& header, time_t& mtime) {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  size_t size = 0;
  int fd = openWithStatus(path, mtime, size);
  if (fd < 0) return false;
  if (size > sizeof header + JMBuffer::kMaxLength) {
    ::close(fd);
    JM_LOG_ERROR("JMServerFileCache::loadInCache file too large: %s", path.c_str());
    return false;
  }
  // Header and payload in one read; the caller's block starts after the header.
  std::shared_ptr<unsigned char[]> block(new unsigned char[std::max(size, sizeof header)]);
  // The block has room for at least a header, so a shorter file is still read and then rejected by
  // its count.
  size_t got = readAll(fd, block.get(), size);
  ::close(fd);
  if (got < sizeof header) {
    logShortHeader(got);
    return false;
  }
  std::memcpy(&header, block.get(), sizeof header);
  if (!header.isComplete()) return false;
  // Cannot wrap, since at least a header was read: with a 48-byte header, a 148-byte file gives
  // 100. At 0 the caller's out is left untouched, even when the answer is true.
  size_t n = size - sizeof header;
  // An empty file is one only when its header vouches for it: checked, and
  // of the checksum of nothing (0) or of a version.
  if (n == 0)
    return header.isLink() ||
           (!header.isUnchecked() && (header.checksum == 0 || header.isVersioned()));
  if (got != size) return false;
  // Shares ownership of the whole block while pointing past the header, so the payload needs no
  // copy.
  out.data = std::shared_ptr<unsigned char[]>(block, block.get() + sizeof header);
  out.length = static_cast<int32_t>(n);
  return true;
}

} // namespace zelo
