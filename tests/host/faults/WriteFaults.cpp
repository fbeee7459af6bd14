// Preloaded into the program (LD_PRELOAD) to make the writes of chosen
// files fail as a sick disk does. While the file FAULT_WHEN exists (always,
// when it is not set), every call that makes or finishes a write of a file
// whose path holds FAULT_MATCH fails with the error number FAULT_ERRNO
// (EIO when unset): write, pwrite, fsync, fdatasync, posix_fallocate on such
// a file, and a rename onto one.
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

bool armed() {
  const char* when = getenv("FAULT_WHEN");
  return !when || access(when, F_OK) == 0;
}

int faultNumber() {
  const char* number = getenv("FAULT_ERRNO");
  return number ? atoi(number) : EIO;
}

bool hit(const char* path) {
  const char* match = getenv("FAULT_MATCH");
  return match && *match && path && strstr(path, match) && armed();
}

bool fdHit(int fd) {
  if (!getenv("FAULT_MATCH")) return false;
  char link[64], path[4096];
  snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  ssize_t n = readlink(link, path, sizeof path - 1);
  if (n <= 0) return false;
  path[n] = 0;
  return hit(path);
}

template <typename F>
F real(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

} // namespace

extern "C" {

ssize_t write(int fd, const void* data, size_t size) {
  static auto next = real<ssize_t (*)(int, const void*, size_t)>("write");
  if (fd > 2 && fdHit(fd)) return errno = faultNumber(), -1;
  return next(fd, data, size);
}

ssize_t pwrite(int fd, const void* data, size_t size, off_t at) {
  static auto next = real<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite");
  if (fdHit(fd)) return errno = faultNumber(), -1;
  return next(fd, data, size, at);
}

int fsync(int fd) {
  static auto next = real<int (*)(int)>("fsync");
  if (fdHit(fd)) return errno = faultNumber(), -1;
  return next(fd);
}

int fdatasync(int fd) {
  static auto next = real<int (*)(int)>("fdatasync");
  if (fdHit(fd)) return errno = faultNumber(), -1;
  return next(fd);
}

int posix_fallocate(int fd, off_t at, off_t size) {
  static auto next = real<int (*)(int, off_t, off_t)>("posix_fallocate");
  if (fdHit(fd)) return faultNumber();
  return next(fd, at, size);
}

int rename(const char* from, const char* to) {
  static auto next = real<int (*)(const char*, const char*)>("rename");
  if (hit(to)) return errno = faultNumber(), -1;
  return next(from, to);
}

int renameat(int fromDir, const char* from, int toDir, const char* to) {
  static auto next = real<int (*)(int, const char*, int, const char*)>("renameat");
  if (hit(to)) return errno = faultNumber(), -1;
  return next(fromDir, from, toDir, to);
}

int renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned flags) {
  static auto next = real<int (*)(int, const char*, int, const char*, unsigned)>("renameat2");
  if (hit(to)) return errno = faultNumber(), -1;
  return next(fromDir, from, toDir, to, flags);
}

} // extern "C"
