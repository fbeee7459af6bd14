/*
 * Picks an unused name beside the file and renames the file to it, so its content is neither
 * copied nor opened. Both outcomes are logged; the caller tells them apart by whether the returned
 * path is empty.
 */
#include "JMKeepAside.h"

#include "JMLog.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace zelo {

namespace {

std::string asideName(const std::string& path) {
  char stamp[32] = "";
  time_t now = time(nullptr);
  struct tm utc {};
  if (gmtime_r(&now, &utc)) strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
  std::string base = path + ".unreadable-" + stamp;
  std::string name = base;
  struct stat info {};
  // lstat also counts a dangling link as a taken name. A second file within the same second gets
  // "-2".
  for (int n = 2; lstat(name.c_str(), &info) == 0 && n < 1000; ++n) name = base + "-" + std::to_string(n);
  return name;
}

} // namespace

std::string keepFileAside(const std::string& path, const char* what) {
  std::string aside = asideName(path);
  if (rename(path.c_str(), aside.c_str()) != 0) {
    JM_LOG_ERROR("%s %s cannot be read and cannot be kept aside (%s); it is left as it is",
                 what, path.c_str(), strerror(errno));
    return std::string();
  }
  JM_LOG_ERROR("%s %s cannot be read; it is kept aside as %s and the game starts without it",
               what, path.c_str(), aside.c_str());
  return aside;
}

} // namespace zelo
