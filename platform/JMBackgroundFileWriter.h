#pragma once
// Keeps a file in step with a state held in memory without making the
// threads that change the state wait for the disk. A change only marks the
// file stale; the writer's own thread then takes a snapshot of the latest
// state and writes it through a temporary file that is synced and renamed
// over the old one, so a crash leaves one whole copy. However many changes
// come, at most one write is queued and writes follow each other at most
// once an interval; a flush writes a stale file without waiting for it.
// A write that fails (a full disk, a file in the way that cannot be read,
// which is never written over) is logged once and tried again each
// interval until the disk takes it; a flush waits for one try only, and a
// stop that leaves the state unwritten says so. Room may be kept beside
// the file (JMKeptFile), so that a full disk still takes the next write: a
// caller asks keepsRoom() before it accepts a change it must not lose.
// A state that others share in the same file (another process's entries
// merged under a lock) is saved by a function of its owner's instead of a
// snapshot written whole.
//
// Thread: changed() from any thread; flush() and setPath() from any thread
// but the writer's; the snapshot function runs on the writer's thread.
#include "JMKeptFile.h"
#include "JMWorkerThread.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

namespace zelo {

class JMBackgroundFileWriter {
public:
  using Snapshot = std::function<std::string()>;
  // Writes the state to the file; false, with why, when it cannot now.
  using Save = std::function<bool(JMKeptFile& file, std::string& why)>;

  JMBackgroundFileWriter(const char* threadName, std::chrono::milliseconds interval,
                         Snapshot snapshot, size_t room = 0);
  JMBackgroundFileWriter(const char* threadName, std::chrono::milliseconds interval, Save save,
                         size_t room = 0);
  // Thread: the owner. As stop().
  ~JMBackgroundFileWriter();
  JMBackgroundFileWriter(const JMBackgroundFileWriter&) = delete;
  JMBackgroundFileWriter& operator=(const JMBackgroundFileWriter&) = delete;

  // Thread: any but the writer's. A stale file is written to the old path
  // first; empty: nothing is written. A stopped writer starts again.
  void setPath(const std::string& path);
  // Thread: any but the writer's. Writes a stale file, then ends the thread
  // (joined); changes made while it is stopped wait for the next setPath.
  void stop();
  // Thread: any. Constant cost: a counter and, when no write is queued, one
  // posted task.
  void changed();
  // Thread: any but the writer's. A stale file is written without waiting
  // for the interval; with wait set, returns once that write has ended.
  void flush(bool wait);
  // Thread: any but the writer's. The next write can be made: the last one
  // did not fail, and the room beside the file is kept (always true without
  // room or path).
  bool keepsRoom();

private:
  // Thread: the writer.
  void writeWhenDue();
  bool writeFile(const std::string& path);
  // Under m_mutex.
  void queueWrite();

  const std::chrono::milliseconds m_interval;
  const size_t m_room;
  std::string m_what;
  const Save m_save;
  std::mutex m_mutex;
  std::condition_variable m_wake;
  std::string m_path;
  uint64_t m_changes = 0;
  uint64_t m_written = 0; // changes a finished write took in (written or failed)
  bool m_queued = false;
  bool m_urgent = false;
  bool m_stopping = false;
  bool m_failing = false;
  bool m_roomKept = false;
  std::string m_whyFailing;
  std::chrono::steady_clock::time_point m_lastWrite;
  JMWorkerThread m_thread; // last: stopped before the state it reads goes
};

} // namespace zelo
