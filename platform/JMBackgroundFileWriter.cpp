/*
 * Saves changing state to a file on a thread of its own, joining changes that come close together
 * into one write. A change raises a counter and queues at most one task, which waits out the
 * interval since the last write unless a flush or a stop hurries it. The task then runs the save
 * callback and moves the written count up, which releases waiting flushes. One mutex guards the
 * counters, flags and path, and it is let go while the file is written.
 */
#include "JMBackgroundFileWriter.h"

#include "JMKeptFile.h"
#include "JMLog.h"

#include <algorithm>

namespace zelo {

JMBackgroundFileWriter::JMBackgroundFileWriter(const char* threadName,
                                               std::chrono::milliseconds interval,
                                               Snapshot snapshot, size_t room)
    : JMBackgroundFileWriter(threadName, interval,
                             Save([snapshot = std::move(snapshot)](JMKeptFile& file, std::string& why) {
                               bool written = file.write(snapshot());
                               if (!written) why = file.error();
                               return written;
                             }),
                             room) {}

JMBackgroundFileWriter::JMBackgroundFileWriter(const char* threadName, std::chrono::milliseconds interval,
                                               Save save, size_t room)
    : m_interval(interval), m_room(room), m_what(threadName), m_save(std::move(save)) {
  m_thread.setThreadName(threadName);
  m_thread.start();
}

JMBackgroundFileWriter::~JMBackgroundFileWriter() { stop(); }

void JMBackgroundFileWriter::stop() {
  flush(true);
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Set only after the flush above, since this flag ends a flush's wait before its changes are
    // written.
    m_stopping = true;
    if (m_failing)
      JM_LOG_ERROR("JMBackgroundFileWriter: the %s's last changes are not saved: %s cannot be written (%s)",
                   m_what.c_str(), m_path.c_str(), m_whyFailing.c_str());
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
  // Changes made so far go to the old path, so this must come before m_path is replaced.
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
  // Waits only for changes counted up to now, so later ones cannot prolong it. A failed attempt
  // also raises m_written, so a full disk does not hold the caller forever.
  uint64_t target = m_changes;
  if (m_written >= target) return;
  m_urgent = true;
  queueWrite();
  m_wake.notify_all();
  if (wait) m_wake.wait(lock, [&] { return m_written >= target || m_stopping; });
}

// The caller holds m_mutex.
void JMBackgroundFileWriter::queueWrite() {
  if (m_queued) return;
  m_queued = true;
  m_thread.post([this] { writeWhenDue(); });
}

void JMBackgroundFileWriter::writeWhenDue() {
  std::unique_lock<std::mutex> lock(m_mutex);
  m_wake.wait_until(lock, m_lastWrite + m_interval, [this] { return m_urgent || m_stopping; });
  // Cleared before the save, so a change made during it queues another write. If m_changes is 5
  // here and becomes 6 meanwhile, m_written ends at 5 and a flush waiting for 6 waits on.
  m_queued = false;
  m_urgent = false;
  uint64_t target = m_changes;
  std::string path = m_path;
  lock.unlock();
  // Changes made from here on queue the next write.
  bool written = path.empty() || writeFile(path);
  lock.lock();
  m_lastWrite = std::chrono::steady_clock::now();
  m_written = std::max(m_written, target);
  // The state is still only in memory: it is written again an interval
  // later, until the disk takes it.
  if (!written && !m_stopping) queueWrite();
  lock.unlock();
  m_wake.notify_all();
}

bool JMBackgroundFileWriter::writeFile(const std::string& path) {
  JMKeptFile file(path, "The file", m_room);
  std::string why;
  bool written = m_save(file, why);
  bool roomKept = written && file.keepRoom();
  std::lock_guard<std::mutex> lock(m_mutex);
  // m_failing still holds the previous attempt's outcome, so a run of failures is logged once, and
  // so is the recovery.
  if (!written && !m_failing)
    JM_LOG_ERROR("JMBackgroundFileWriter::writeFile cannot write %s (%s); it is written again later",
                 path.c_str(), why.c_str());
  if (written && m_failing) JM_LOG_INFO("JMBackgroundFileWriter::writeFile %s is written again", path.c_str());
  m_failing = !written;
  m_whyFailing = why;
  m_roomKept = roomKept;
  return written;
}

bool JMBackgroundFileWriter::keepsRoom() {
  std::unique_lock<std::mutex> lock(m_mutex);
  if (m_failing) return false;
  if (m_room == 0 || m_path.empty() || m_roomKept) return true;
  std::string path = m_path;
  lock.unlock();
  bool kept = JMKeptFile(path, "The file", m_room).keepRoom();
  lock.lock();
  // The path may have been replaced while the lock was released; a result for the old one is
  // returned but not remembered.
  m_roomKept = kept && path == m_path;
  return kept;
}

} // namespace zelo
