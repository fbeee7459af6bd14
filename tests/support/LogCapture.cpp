/*
 * Redirects the engine's log sink into one process-wide list of lines, guarded by a mutex because
 * threads may log at once. Captures share that list, and constructing one empties it, so use one
 * at a time.
 */
#include "LogCapture.h"

#include "JMDefaultHost.h"
#include "JMLog.h"

#include <memory>
#include <mutex>

namespace zelo::test {

namespace {
struct Captured {
  std::mutex mutex;
  std::vector<std::string> lines;
};
Captured& captured() {
  static Captured c;
  return c;
}
} // namespace

LogCapture::LogCapture(int level) : m_savedLevel(logLevel.load()) {
  clear();
  logLevel = level;
  setLogSink([](const std::string& line) {
    std::lock_guard<std::mutex> lock(captured().mutex);
    captured().lines.push_back(line);
  });
}

LogCapture::~LogCapture() {
  resetLogSink();
  logLevel = m_savedLevel;
}

std::vector<std::string> LogCapture::lines() const {
  // Held while the copy is made, so callers search a snapshot.
  std::lock_guard<std::mutex> lock(captured().mutex);
  return captured().lines;
}

std::vector<std::string> LogCapture::alerts() const { return defaultHost().alerts(); }

bool LogCapture::contains(const std::string& text) const {
  for (const auto& line : lines())
    if (line.find(text) != std::string::npos) return true;
  return false;
}

void LogCapture::clear() {
  {
    // Released before the host call, since the sink takes this same mutex for every line logged.
    std::lock_guard<std::mutex> lock(captured().mutex);
    captured().lines.clear();
  }
  defaultHost().clearRecords();
}

} // namespace zelo::test
