/*
 * Scans a /proc file line by line for a key and returns the number after it; the public functions
 * differ only in file and key.
 */
#include "JMProcMemory.h"

#include <climits>
#include <fstream>
#include <sstream>
#include <string>

namespace zelo {

namespace {

// Reads "Key:   123 kB" from a /proc file.
int64_t readProcKB(const char* file, const char* key) {
  std::ifstream in(file);
  std::string line;
  // With the colon matched too, a longer key that begins the same is passed over.
  std::string prefix = std::string(key) + ":";
  while (std::getline(in, line)) {
    if (line.compare(0, prefix.size(), prefix) != 0) continue;
    std::istringstream fields(line.substr(prefix.size()));
    int64_t kb = 0;
    if (fields >> kb) return kb;
  }
  return LLONG_MAX;
}

} // namespace

int64_t procTotalMemKB() { return readProcKB("/proc/meminfo", "MemTotal"); }
int64_t procUsedMemKB() { return readProcKB("/proc/self/status", "VmRSS"); }
int64_t procAvailableMemKB() { return readProcKB("/proc/meminfo", "MemFree"); }

} // namespace zelo
