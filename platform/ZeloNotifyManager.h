#pragma once
// The schedule of local notifications. Linux keeps no schedule for a
// program, so this manager keeps it: in memory, by id, and in a JSON file
// under the cache root that a background thread rewrites (at most once a
// second, and at once on flush), so a game that reschedules its reminders
// every frame pays the same small cost per call however long the schedule
// is. Due notifications go to the desktop's notification service when a
// session bus exists and to the info log always; those that fell due while
// the program was not running are shown at the next showDue. Instances of
// a game on one cache folder share the file (JMSharedSchedule): each keeps
// and changes only the notifications it scheduled, and takes over those of
// an instance that is gone. The file keeps
// room beside it, so a full disk still takes the next write; a
// notification the schedule cannot keep (no room can be kept, or its last
// write failed) is refused at once, and a stop that leaves changes unsaved
// says so.
//
// Thread: any; the schedule is guarded by one mutex. The script calls from
// the script thread (thread mode 2), the main loop asks for due ones.
#include "JMBackgroundFileWriter.h"
#include "JMSharedSchedule.h"

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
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

  // Thread: any but the writer's. Where the schedule is kept; takes over
  // what the instances gone left there.
  void setStorePath(const std::string& path);
  // Thread: any but the writer's. Writes a changed schedule now rather than
  // within the second; with wait set, returns once it is on disk.
  void flush(bool wait);
  // Thread: any but the writer's. Writes a changed schedule and ends the
  // writer's thread; the next setStorePath starts it again.
  void stop();
  // Where a due notification is shown; the default is the desktop service.
  void setShower(Shower shower);

  // False when refused: the schedule cannot be kept.
  bool setRepeatNotify(int id, int64_t startTimeMs, int type, const std::string& ticker,
                       const std::string& title, const std::string& desc);
  bool setOnceNotify(int id, int64_t startTimeMs, const std::string& ticker,
                     const std::string& title, const std::string& desc);
  // Of this instance's notifications (and those it took over); another
  // living instance's stay.
  void deleteOnceNotify(int id);
  void deleteAllNotify();

  // Shows every notification due at now (seconds since the epoch) once, the
  // earliest first; a repeating one moves to its first date after now, the
  // others go. Costs one comparison while nothing is due.
  void showDue(int64_t now);
  // By id.
  std::vector<Notification> scheduled() const;

  // The date after fireDate of a repeat type: calendar steps for years,
  // months and days, fixed ones for hours, minutes and seconds.
  static int64_t nextFireDate(int64_t fireDate, int repeat);
  static int64_t firstDateAfter(int64_t fireDate, int repeat, int64_t now);

private:
  ZeloNotifyManager();
  bool schedule(Notification n);
  // Takes in the entries taken over and answers this instance's list.
  JMSharedSchedule::List mine(JMSharedSchedule::List taken);
  // Under m_mutex.
  std::vector<Notification> takeDue(int64_t now);
  std::shared_ptr<JMSharedSchedule> shared() const;
  void show(const Notification& n) const;

  static constexpr int64_t kNeverDue = std::numeric_limits<int64_t>::max();

  mutable std::mutex m_mutex;
  std::unordered_map<int, Notification> m_scheduled;
  // No notification is due before this date; a deletion may leave it early.
  int64_t m_earliest = kNeverDue;
  Shower m_shower;
  std::shared_ptr<JMSharedSchedule> m_shared; // of the path set
  JMBackgroundFileWriter m_writer; // last: stopped before the schedule goes
};

} // namespace zelo
