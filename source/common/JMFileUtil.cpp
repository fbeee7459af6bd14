/*
 * Reads a whole file by measuring it, sizing the buffer and filling it in one call, and writes one
 * through a temporary file that takes the target's name only after its bytes are synced. The reads
 * all go through openFileToRead, which turns away what is not a regular file. Failures come back
 * as false, null, -1 or an empty string.
 */
#include "JMFileUtil.h"

#include "JMBuffer.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zelo {

namespace {

// Size by seeking to the end; -1 when the stream cannot tell.
long streamSize(FILE* file) {
  if (fseek(file, 0, SEEK_END) != 0) return -1;
  long size = ftell(file);
  if (fseek(file, 0, SEEK_SET) != 0) return -1;
  return size;
}

bool readOpenFile(FILE* file, JMBuffer& out, bool terminate) {
  long size = streamSize(file);
  // The terminator counts against the limit, so a terminated file may hold at most kMaxLength - 1
  // bytes.
  if (size < 0 || size > JMBuffer::kMaxLength - (terminate ? 1 : 0)) return false;
  if (!out.create(size + (terminate ? 1 : 0))) return false;
  // A file that shrank since it was measured fails here; one that grew is read up to the measured
  // size.
  if (fread(out.data(), 1, static_cast<size_t>(size), file) != static_cast<size_t>(size)) {
    out.clear();
    return false;
  }
  if (terminate) out.data()[size] = 0;
  return true;
}

// A name no other writer in this or another process uses at the same time.
std::string temporaryNameFor(const char* path) {
  static std::atomic<unsigned> counter{0};
  return std::string(path) + ".tmp" + std::to_string(getpid()) + "." +
         std::to_string(counter.fetch_add(1, std::memory_order_relaxed));
}

bool writeAll(int fd, const unsigned char* bytes, size_t length) {
  while (length > 0) {
    ssize_t n = write(fd, bytes, length);
    if (n < 0 && errno == EINTR) continue;
    // A write that returns 0 sets no errno, so one is given here for the caller to read.
    if (n == 0) errno = EIO;
    if (n <= 0) return false;
    bytes += n;
    length -= static_cast<size_t>(n);
  }
  return true;
}

// A write that may be cut goes in pieces, each sent on to the disk as it
// is written, so that the sync at the end has little left to wait for.
bool writePieces(int fd, const unsigned char* bytes, size_t length, const std::function<bool()>& cut) {
  if (!cut) return writeAll(fd, bytes, length);
  constexpr size_t kPiece = 1 << 20;
  // For 2.5 MiB the pieces are 1, 1 and 0.5 MiB and cut is asked four times, the last time after
  // the data and before the caller's fsync.
  for (size_t at = 0; at < length; at += kPiece) {
    if (cut()) {
      errno = ECANCELED;
      return false;
    }
    size_t piece = std::min(kPiece, length - at);
    if (!writeAll(fd, bytes + at, piece)) return false;
    // This only starts the write-back; its result is not needed, as the fsync in writeFileFromData
    // decides.
    sync_file_range(fd, static_cast<off_t>(at), static_cast<off_t>(piece), SYNC_FILE_RANGE_WRITE);
  }
  if (!cut()) return true;
  errno = ECANCELED;
  return false;
}

} // namespace

int openFileToRead(const char* path) {
  if (!path) {
    errno = ENOENT;
    return -1;
  }
  // Without O_NONBLOCK, opening a named pipe that has no writer would hang before fstat could tell
  // what it is. The flag is taken off again below, once the file is known to be regular.
  int fd = open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return -1;
  struct stat info {};
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(fd);
    errno = EINVAL;
    return -1;
  }
  int flags = fcntl(fd, F_GETFL);
  if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  return fd;
}

FILE* openFileToReadAsStream(const char* path) {
  int fd = openFileToRead(path);
  if (fd < 0) return nullptr;
  FILE* file = fdopen(fd, "rb");
  // The stream owns the descriptor only once fdopen has succeeded.
  if (!file) close(fd);
  return file;
}

bool readFileToBuffer(const char* path, JMBuffer& out, bool terminate) {
  FILE* file = openFileToReadAsStream(path);
  if (!file) return false;
  bool ok = readOpenFile(file, out, terminate);
  fclose(file);
  return ok;
}

std::string readFileToString(const char* path) {
  JMBuffer buffer;
  if (!readFileToBuffer(path, buffer, true)) return std::string();
  return std::string(buffer.chars());
}

bool writeFileFromData(const char* path, const void* bytes, size_t length) {
  return writeFileFromData(path, bytes, length, {});
}

bool writeFileFromData(const char* path, const void* bytes, size_t length, const std::function<bool()>& cut) {
  if (!path || strlen(path) < 2 || (!bytes && length > 0)) return false;
  std::string temporary = temporaryNameFor(path);
  // 0666 under the umask, the mode a plain create would have given.
  int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  bool ok = writePieces(fd, static_cast<const unsigned char*>(bytes), length, cut) && fsync(fd) == 0;
  // close stands first in the condition so that it also runs after a failed write.
  ok = close(fd) == 0 && ok;
  if (ok && rename(temporary.c_str(), path) == 0) return true;
  // unlink can change errno, so the reason is saved around it.
  int reason = errno;
  unlink(temporary.c_str());
  errno = reason;
  return false;
}

bool writeFileFromBuffer(const char* path, const JMBuffer& buffer) {
  if (buffer.length() < 0) return false;
  return writeFileFromData(path, buffer.data(), static_cast<size_t>(buffer.length()));
}

} // namespace zelo
