#pragma once
// The schedule of local notifications. Linux keeps no schedule for a
// program, so this manager keeps it: a JSON file under the cache root,
// rewritten whole (through a temporary file and a rename) after every
// change. Due notifications go to the desktop's notification service when
// a session bus exists and to the info log always; those that fell due while
// the program was not running are shown at the next showDue.
//
// Thread: any; the schedule is guarded by one mutex. The script calls from
// the script thread (thread mode 2), the main loop asks for due ones.
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace zelo {

class ZeloNotifyManager {
public:
  // Repeat types of the repeating form; any other type does not repeat.
  enum Repeat { kYearly = 0, kMonthly, kDaily, kHourly, kMinutely, kSecondly, kNone = -1 };

  struct Notification {
    int id = 0;
    int64_t fireDate = 0; // seconds since the epoch
    int repeat = kNone;
    std::string ticker;
    std::string title;
    std::string desc;
  };
  using Shower = std::function<void(const Notification&)>;

  static ZeloNotifyManager& GetInstance();

  // Where the schedule is kept; loads what a previous run left there.
  void setStorePath(const std::string& path);
  // Where a due notification is shown; the default is the desktop service.
  void setShower(Shower shower);

  void setRepeatNotify(int id, int64_t startTimeMs, int type, const std::string& ticker,
                       const std::string& title, const std::string& desc);
  void setOnceNotify(int id, int64_t startTimeMs, const std::string& ticker,
                     const std::string& title, const std::string& desc);
  void deleteOnceNotify(int id);
  void deleteAllNotify();

  // Shows every notification due at now (seconds since the epoch) once; a
  // repeating one moves to its first date after now, the others go.
  void showDue(int64_t now);
  std::vector<Notification> scheduled() const;

  // The date after fireDate of a repeat type: calendar steps for years,
  // months and days, fixed ones for hours, minutes and seconds.
  static int64_t nextFireDate(int64_t fireDate, int repeat);
  static int64_t firstDateAfter(int64_t fireDate, int repeat, int64_t now);

private:
  void schedule(Notification n);
  void load();
  void save() const; // under m_mutex
  void show(const Notification& n) const;

  mutable std::mutex m_mutex;
  std::string m_path;
  std::vector<Notification> m_scheduled;
  Shower m_shower;
};

} // namespace zelo
