#include "JMBackgroundFileWriter.h"

#include "JMFileUtil.h"
#include "JMLog.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace zelo {

JMBackgroundFileWriter::JMBackgroundFileWriter(const char* threadName,
                                               std::chrono::milliseconds interval,
                                               Snapshot snapshot)
    : m_interval(interval), m_snapshot(std::move(snapshot)) {
  m_thread.setThreadName(threadName);
  m_thread.start();
}

JMBackgroundFileWriter::~JMBackgroundFileWriter() { stop(); }

void JMBackgroundFileWriter::stop() {
  flush(true);
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_stopping = true;
  }
  m_wake.notify_all();
  m_thread.stop();
}

void JMBackgroundFileWriter::setPath(const std::string& path) {
  if (m_thread.isStopped()) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_stopping = false;
    m_thread.start();
    // A write asked for while stopped was never posted.
    if (m_queued) m_thread.post([this] { writeWhenDue(); });
  }
  flush(true);
  std::lock_guard<std::mutex> lock(m_mutex);
  m_path = path;
}

void JMBackgroundFileWriter::changed() {
  std::lock_guard<std::mutex> lock(m_mutex);
  ++m_changes;
  queueWrite();
}

void JMBackgroundFileWriter::flush(bool wait) {
  std::unique_lock<std::mutex> lock(m_mutex);
  uint64_t target = m_changes;
  if (m_written >= target) return;
  m_urgent = true;
  queueWrite();
  m_wake.notify_all();
  if (wait) m_wake.wait(lock, [&] { return m_written >= target || m_stopping; });
}

void JMBackgroundFileWriter::queueWrite() {
  if (m_queued) return;
  m_queued = true;
  m_thread.post([this] { writeWhenDue(); });
}

void JMBackgroundFileWriter::writeWhenDue() {
  std::unique_lock<std::mutex> lock(m_mutex);
  m_wake.wait_until(lock, m_lastWrite + m_interval, [this] { return m_urgent || m_stopping; });
  m_queued = false;
  m_urgent = false;
  uint64_t target = m_changes;
  std::string path = m_path;
  lock.unlock();
  // Changes made from here on queue the next write.
  if (!path.empty()) writeFile(path, m_snapshot());
  lock.lock();
  m_lastWrite = std::chrono::steady_clock::now();
  m_written = std::max(m_written, target);
  lock.unlock();
  m_wake.notify_all();
}

void JMBackgroundFileWriter::writeFile(const std::string& path, const std::string& bytes) const {
  std::error_code error;
  std::filesystem::path folder = std::filesystem::path(path).parent_path();
  if (!folder.empty()) std::filesystem::create_directories(folder, error);
  if (!writeFileFromData(path.c_str(), bytes.data(), bytes.size()))
    JM_LOG_ERROR("JMBackgroundFileWriter::writeFile cannot write %s", path.c_str());
}

} // namespace zelo
