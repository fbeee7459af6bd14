/*
 * Keeps this instance's notifications in memory, shows those whose time has come and has every
 * change to the list written to the shared schedule file. Scheduling and deleting change
 * m_scheduled under m_mutex and then tell m_writer, whose save callback collects the list again
 * through mine(). showDue(), given the current time, takes out or moves on what is due and shows
 * it once the mutex is released. Dates are whole seconds since the epoch. m_earliest is never
 * later than the earliest date held, so a call with nothing due ends at one comparison.
 * setStorePath() comes before scheduling, as it empties the list.
 */
#include "ZeloNotifyManager.h"

#include "JMDesktopNotifier.h"
#include "JMLog.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <ctime>
#include <sstream>

namespace zelo {

namespace {

using Json = nlohmann::json;

// Some hundred notifications' worth of disk kept for a full disk.
constexpr size_t kScheduleRoomBytes = 64 * 1024;

Json toJson(const ZeloNotifyManager::Notification& n) {
  return {{"id", n.id}, {"fireDate", n.fireDate}, {"repeat", n.repeat},
          {"ticker", n.ticker}, {"title", n.title}, {"desc", n.desc}};
}

// False only when the id or the date is missing or no integer; n may be partly filled by then.
bool fromJson(const Json& j, ZeloNotifyManager::Notification& n) {
  using enum ZeloNotifyManager::Repeat;
  if (!j.is_object() || !j.value("id", Json()).is_number_integer() ||
      !j.value("fireDate", Json()).is_number_integer())
    return false;
  n.id = j["id"].get<int>();
  // A date before the epoch is a damaged file; it is due at once.
  n.fireDate = std::max<int64_t>(0, j["fireDate"].get<int64_t>());
  int repeat = j.value("repeat", Json()).is_number_integer() ? j["repeat"].get<int>() : kNone;
  // An unknown kind becomes a single notification, as takeDue() moves a repeating one on by its
  // kind.
  n.repeat = repeat >= kYearly && repeat <= kSecondly ? repeat : kNone;
  n.ticker = j.value("ticker", Json("")).is_string() ? j["ticker"].get<std::string>() : "";
  n.title = j.value("title", Json("")).is_string() ? j["title"].get<std::string>() : "";
  n.desc = j.value("desc", Json("")).is_string() ? j["desc"].get<std::string>() : "";
  return true;
}

// The id breaks ties, so notifications due in the same second show in a fixed order.
bool notifyOrderEarliest(const ZeloNotifyManager::Notification& a,
                         const ZeloNotifyManager::Notification& b) {
  return a.fireDate != b.fireDate ? a.fireDate < b.fireDate : a.id < b.id;
}

bool notifyOrderById(const ZeloNotifyManager::Notification& a,
                     const ZeloNotifyManager::Notification& b) {
  return a.id < b.id;
}

} // namespace

ZeloNotifyManager& ZeloNotifyManager::GetInstance() {
  static ZeloNotifyManager instance;
  return instance;
}

ZeloNotifyManager::ZeloNotifyManager()
    : m_writer(
          "notification schedule", std::chrono::seconds(1),
          JMBackgroundFileWriter::Save([this](JMKeptFile& file, std::string& why) {
            std::shared_ptr<JMSharedSchedule> schedule = shared();
            // Without a store path there is nothing to write, which counts as saved.
            return !schedule || schedule->save(file, [this](JMSharedSchedule::List taken) { return mine(std::move(taken)); }, why);
          }),
          kScheduleRoomBytes) {}

void ZeloNotifyManager::setStorePath(const std::string& path) {
  m_writer.setPath(path);
  // A new path starts with an empty list: what was scheduled under the old one is not carried
  // over.
  auto schedule = std::make_shared<JMSharedSchedule>(path, kScheduleRoomBytes);
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_scheduled.clear();
    m_earliest = kNeverDue;
    m_shared = schedule;
  }
  std::string why;
  // Called with m_mutex free, because mine() locks it and a std::mutex cannot be locked twice by
  // one thread.
  if (!schedule->takeOver([this](JMSharedSchedule::List taken) { return mine(std::move(taken)); }, why))
    JM_LOG_WARN("ZeloNotifyManager: the notifications left in %s are looked at later: %s", path.c_str(), why.c_str());
}

std::shared_ptr<JMSharedSchedule> ZeloNotifyManager::shared() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_shared;
}

// A notification taken over under an id this instance scheduled itself
// since is the older of the two.
JMSharedSchedule::List ZeloNotifyManager::mine(JMSharedSchedule::List taken) {
  // Merging and listing happen under one lock, so the answered list holds the entries just taken
  // over together with all scheduled until now.
  std::lock_guard<std::mutex> lock(m_mutex);
  for (const auto& entry : taken) {
    Notification n;
    if (!fromJson(entry, n) || m_scheduled.count(n.id)) continue;
    m_earliest = std::min(m_earliest, n.fireDate);
    m_scheduled.emplace(n.id, std::move(n));
  }
  JMSharedSchedule::List list;
  list.reserve(m_scheduled.size());
  for (const auto& entry : m_scheduled) list.push_back(toJson(entry.second));
  return list;
}

void ZeloNotifyManager::flush(bool wait) { m_writer.flush(wait); }

void ZeloNotifyManager::stop() { m_writer.stop(); }

void ZeloNotifyManager::setShower(Shower shower) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_shower = std::move(shower);
}

bool ZeloNotifyManager::setRepeatNotify(int id, int64_t startTimeMs, int type,
                                        const std::string& ticker, const std::string& title,
                                        const std::string& desc) {
  // startTimeMs is a delay from now, cut to whole seconds: 1500 fires one second after the current
  // one. A type outside the repeating kinds fires once.
  int repeat = type >= kYearly && type <= kSecondly ? type : kNone;
  return schedule({id, static_cast<int64_t>(time(nullptr)) + startTimeMs / 1000, repeat, ticker, title,
            desc});
}

bool ZeloNotifyManager::setOnceNotify(int id, int64_t startTimeMs, const std::string& ticker,
                                      const std::string& title, const std::string& desc) {
  return schedule({id, static_cast<int64_t>(time(nullptr)) + startTimeMs / 1000, kNone, ticker, title,
            desc});
}

// Scheduling an id again replaces the earlier notification of that id.
bool ZeloNotifyManager::schedule(Notification n) {
  // Refused before the list changes, so a false answer leaves an earlier notification of that id
  // in place.
  if (!m_writer.keepsRoom()) {
    JM_LOG_ERROR("ZeloNotifyManager: notification %d is refused: the schedule cannot be kept on disk", n.id);
    return false;
  }
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Replacing an id with a later date may leave m_earliest too early. That costs one scan in
    // takeDue(), which works it out anew; too late a value would hold a notification back.
    m_earliest = std::min(m_earliest, n.fireDate);
    m_scheduled.insert_or_assign(n.id, std::move(n));
  }
  m_writer.changed();
  return true;
}

void ZeloNotifyManager::deleteOnceNotify(int id) {
  size_t erased;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    erased = m_scheduled.erase(id);
  }
  if (erased > 0) m_writer.changed();
}

void ZeloNotifyManager::deleteAllNotify() {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_scheduled.empty()) return;
    m_scheduled.clear();
    m_earliest = kNeverDue;
  }
  m_writer.changed();
}

void ZeloNotifyManager::showDue(int64_t now) {
  std::vector<Notification> due;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (now < m_earliest) return;
    // The list is already moved on when the lock is released, so another call cannot take the same
    // occurrence again.
    due = takeDue(now);
  }
  if (!due.empty()) m_writer.changed();
  std::sort(due.begin(), due.end(), notifyOrderEarliest);
  for (const Notification& n : due) show(n);
}

// The caller holds m_mutex. m_earliest is rebuilt from what stays in the list.
std::vector<ZeloNotifyManager::Notification> ZeloNotifyManager::takeDue(int64_t now) {
  std::vector<Notification> due;
  m_earliest = kNeverDue;
  for (auto it = m_scheduled.begin(); it != m_scheduled.end();) {
    Notification& n = it->second;
    if (n.fireDate <= now) {
      // Copied before its date moves on, so it is sorted and shown with the date it was due. A
      // repeating one that missed several dates is shown once.
      due.push_back(n);
      if (n.repeat == kNone) {
        it = m_scheduled.erase(it);
        continue;
      }
      n.fireDate = firstDateAfter(n.fireDate, n.repeat, now);
    }
    m_earliest = std::min(m_earliest, n.fireDate);
    ++it;
  }
  return due;
}

std::vector<ZeloNotifyManager::Notification> ZeloNotifyManager::scheduled() const {
  std::vector<Notification> list;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    list.reserve(m_scheduled.size());
    for (const auto& entry : m_scheduled) list.push_back(entry.second);
  }
  std::sort(list.begin(), list.end(), notifyOrderById);
  return list;
}

// Fixed steps jump straight past now; calendar steps walk (a few thousand
// steps at most, since dates start at the epoch).
int64_t ZeloNotifyManager::firstDateAfter(int64_t fireDate, int repeat, int64_t now) {
  // The result is strictly after now: a minutely one from 100 at now 250 has 150 / 60 = 2 whole
  // steps behind it, so it gets 100 + 3 * 60 = 280. The repeat must not be kNone, for which
  // nextFireDate() hands the date back unchanged.
  if (repeat >= kHourly && fireDate <= now) {
    int64_t step = nextFireDate(0, repeat);
    return fireDate + ((now - fireDate) / step + 1) * step;
  }
  while (fireDate <= now) fireDate = nextFireDate(fireDate, repeat);
  return fireDate;
}

int64_t ZeloNotifyManager::nextFireDate(int64_t fireDate, int repeat) {
  switch (repeat) {
    case kHourly: return fireDate + 3600;
    case kMinutely: return fireDate + 60;
    case kSecondly: return fireDate + 1;
    case kYearly: case kMonthly: case kDaily: break;
    default: return fireDate;
  }
  // Calendar steps go through local time, so a daily notification keeps its hour when a day has 23
  // or 25 hours. mktime carries a field that runs over, such as month 12 into January of the next
  // year.
  time_t t = static_cast<time_t>(fireDate);
  struct tm local {};
  localtime_r(&t, &local);
  if (repeat == kYearly) local.tm_year += 1;
  if (repeat == kMonthly) local.tm_mon += 1;
  if (repeat == kDaily) local.tm_mday += 1;
  // Makes mktime find out whether summer time applies on the new date, not reuse the old date's
  // answer.
  local.tm_isdst = -1;
  time_t next = mktime(&local);
  // mktime answers -1 on failure; a day is added then, so the walk in firstDateAfter() still moves
  // forward and ends.
  return next > t ? static_cast<int64_t>(next) : fireDate + 86400;
}

void ZeloNotifyManager::show(const Notification& n) const {
  JM_LOG_INFO("notification %d: %s: %s", n.id, n.title.c_str(), n.desc.c_str());
  Shower shower;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Copied so that it runs without the lock and may itself call the manager.
    shower = m_shower;
  }
  if (shower) shower(n);
  else JMDesktopNotifier::show(n.title, n.desc);
}

} // namespace zelo
