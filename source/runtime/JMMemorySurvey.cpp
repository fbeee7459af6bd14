/*
 * Keeps a map of reported objects keyed by address; a print folds it into per-class counts, logs
 * them and writes them to a text file. While the survey is off, reports return at once and a print
 * only logs errors. One mutex covers both the map and the class list, which is rebuilt from the
 * map for each print.
 */
#include "JMMemorySurvey.h"

#include "JMFileUtil.h"
#include "JMLog.h"

#include <cstdio>

namespace zelo {

namespace {

int64_t addressKey(const void* object) {
  // Addresses with the top bit set become negative keys and so sort before all others.
  return static_cast<int64_t>(reinterpret_cast<uintptr_t>(object));
}

// The low 32 bits as a signed number, as the log line has always shown it.
int32_t addressLow32(const void* object) {
  return static_cast<int32_t>(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(object)));
}

} // namespace

JMMemorySurvey* JMMemorySurvey::GetInstance() {
  // Never destroyed: objects may report during static destruction.
  static JMMemorySurvey* survey = new JMMemorySurvey();
  return survey;
}

void JMMemorySurvey::setEnable(bool enable) { m_enabled.store(enable, std::memory_order_relaxed); }

void JMMemorySurvey::newClass(const char* className, int32_t size, const void* object) {
  if (!isEnabled()) return;
  std::lock_guard<std::mutex> lock(m_mutex);
  // try_emplace leaves an existing record alone: a second report for an address is logged, and the
  // first name and size stay.
  auto [it, added] = m_records.try_emplace(addressKey(object),
                                           JMObjectRecord{object, className ? className : "", size});
  if (!added) JM_LOG_INFO("JMMemorySurvey::newClass error");
}

void JMMemorySurvey::releaseClass(const char* className, const void* object) {
  if (!isEnabled()) return;
  std::lock_guard<std::mutex> lock(m_mutex);
  // Records are found by address alone; className serves just the log line below.
  if (m_records.erase(addressKey(object)) > 0) return;
  JM_LOG_INFO("JMMemorySurvey::releaseClass error className=%s,p_nThis=%d",
              className ? className : "", addressLow32(object));
}

void JMMemorySurvey::rebuildClassStats() {
  m_classStats.clear();
  for (const auto& [key, record] : m_records) {
    bool found = false;
    for (JMClassStat& stat : m_classStats) {
      if (stat.className == record.className) {
        ++stat.count;
        found = true;
        break;
      }
    }
    // The map is walked in key order, so the first record met sets the size label for its class
    // and later ones only raise the count.
    if (!found) m_classStats.push_back(JMClassStat{record.className, 1, record.size});
  }
}

std::string JMMemorySurvey::summaryText() {
  std::string text;
  int64_t total = 0;
  for (const JMClassStat& stat : m_classStats) {
    // Widened before multiplying: 3 objects labelled 1000000000 give 3000000000, more than 32
    // signed bits hold.
    int64_t countSize = int64_t{stat.count} * stat.size;
    char line[1024];
    snprintf(line, sizeof line, "count=%d\t,class=%s\t,size=%d,countSize=%lld\r\n", stat.count,
             stat.className.c_str(), stat.size, static_cast<long long>(countSize));
    JM_LOG_INFO("printMemoryStatis size=%d,%s", static_cast<int>(m_classStats.size()), line);
    text += line;
    total += countSize;
  }
  char summary[128];
  snprintf(summary, sizeof summary, "Dynamic Object memory around=%5.2fMB\r\n",
           static_cast<double>(static_cast<float>(total) / 1024.0f / 1024.0f));
  JM_LOG_INFO("%s", summary);
  text += summary;
  return text;
}

void JMMemorySurvey::printAll(const char* directory) {
  if (!isEnabled()) {
    JM_LOG_ERROR("JMMemorySurvey::printAll error enable=false.");
    JM_LOG_ERROR("You can set it by method. 'morix.config.enableMemorySurvey(true);'");
    return;
  }
  std::string text;
  {
    // Held only while the text is built, so a report from another thread never waits for the file
    // write.
    std::lock_guard<std::mutex> lock(m_mutex);
    rebuildClassStats();
    text = summaryText();
  }
  std::string path = std::string(directory ? directory : "") + "/memoryStatis.txt";
  // A failed write is silent: the summary is also in the log.
  writeFileFromData(path.c_str(), text.data(), text.size());
}

} // namespace zelo
