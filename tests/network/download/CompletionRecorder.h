/*
 * Turns download callbacks into records that a test thread can wait for and inspect. A callback
 * made by fn() fills its record on the thread that calls it, then files it under its tag and
 * raises a shared count; waitFor() sleeps until that count is reached. One mutex guards the map
 * and the count. The recorder must outlive the callbacks it made, since they hold a plain pointer
 * to it.
 */
#pragma once
// Collects download completions from the download threads and lets a test
// wait for them.
#include "JMDownloadTypes.h"

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace zelo::test {

struct CompletionRecord {
  std::string tag;
  std::string body;
  std::string localIp;
  std::string serverIp;
  int curlCode = -1;
  int httpStatus = -1;
  std::string headers;
  bool bodyOwned = false;
  std::thread::id thread;
};

class CompletionRecorder {
public:
  DownloadCompleteFn fn(const std::string& tag) {
    return [this, tag](JMBuffer& data, const std::string& localIp, const std::string& serverIp, int code,
                       int status, const std::string& headers) {
      CompletionRecord record;
      record.tag = tag;
      record.body.assign(data.chars() ? data.chars() : "", static_cast<size_t>(data.length()));
      record.bodyOwned = data.owns();
      record.localIp = localIp;
      record.serverIp = serverIp;
      record.curlCode = code;
      record.httpStatus = status;
      record.headers = headers;
      record.thread = std::this_thread::get_id();
      // Taken only once the record is filled, so copying a large body on one download thread does
      // not hold up the others.
      std::lock_guard<std::mutex> lock(m_mutex);
      m_records[tag].push_back(record);
      ++m_count;
      m_changed.notify_all();
    };
  }

  // Waits (up to 30 s, a hang guard only) until count completions arrived.
  bool waitFor(int count) {
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_changed.wait_for(lock, std::chrono::seconds(30), [&] { return m_count >= count; });
  }

  CompletionRecord get(const std::string& tag) {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto found = m_records.find(tag);
    // An unknown tag gives a default record, whose -1 codes no real completion here carries. If a
    // tag completed twice, the first record wins.
    return found == m_records.end() || found->second.empty() ? CompletionRecord{} : found->second.front();
  }

  int timesCompleted(const std::string& tag) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Asking for an unknown tag inserts an empty list, which is why get() also checks for empty().
    return static_cast<int>(m_records[tag].size());
  }

  int count() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_count;
  }

private:
  std::mutex m_mutex;
  std::condition_variable m_changed;
  std::map<std::string, std::vector<CompletionRecord>> m_records;
  int m_count = 0;
};

} // namespace zelo::test
