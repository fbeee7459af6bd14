#pragma once
// Optional census of live script-visible native objects. Each bound class
// reports its objects with a fixed class name and size label; while the
// survey is off (the default) a report costs one flag test.
//
// Thread: the script thread makes every report and the print; the lock
// only keeps a stray report from another thread from corrupting the map.
#include <atomic>
#include <cstdint>
#include <list>
#include <map>
#include <mutex>
#include <string>

namespace zelo {

struct JMObjectRecord {
  const void* object;
  std::string className;
  int32_t size;
};

struct JMClassStat {
  std::string className;
  int32_t count;
  int32_t size; // the label of the lowest-addressed object of the class
};

class JMMemorySurvey {
public:
  static JMMemorySurvey* GetInstance();

  // Records made earlier stay either way.
  void setEnable(bool enable);
  bool isEnabled() const { return m_enabled.load(std::memory_order_relaxed); }

  void newClass(const char* className, int32_t size, const void* object);
  void releaseClass(const char* className, const void* object);
  // Writes the per-class summary to directory + "/memoryStatis.txt".
  void printAll(const char* directory);

private:
  JMMemorySurvey() = default;
  void rebuildClassStats();
  std::string summaryText();

  std::mutex m_mutex;
  std::map<int64_t, JMObjectRecord> m_records; // by address, signed
  std::list<JMClassStat> m_classStats;
  std::atomic<bool> m_enabled{false};
};

} // namespace zelo
