#include "ZeloNotifyManager.h"

#include "JMDesktopNotifier.h"
#include "JMFileUtil.h"
#include "JMLog.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <ctime>
#include <fstream>
#include <sstream>

namespace zelo {

namespace {

using Json = nlohmann::json;

Json toJson(const ZeloNotifyManager::Notification& n) {
  return {{"id", n.id}, {"fireDate", n.fireDate}, {"repeat", n.repeat},
          {"ticker", n.ticker}, {"title", n.title}, {"desc", n.desc}};
}

bool fromJson(const Json& j, ZeloNotifyManager::Notification& n) {
  using enum ZeloNotifyManager::Repeat;
  if (!j.is_object() || !j.value("id", Json()).is_number_integer() ||
      !j.value("fireDate", Json()).is_number_integer())
    return false;
  n.id = j["id"].get<int>();
  // A date before the epoch is a damaged file; it is due at once.
  n.fireDate = std::max<int64_t>(0, j["fireDate"].get<int64_t>());
  int repeat = j.value("repeat", Json()).is_number_integer() ? j["repeat"].get<int>() : kNone;
  n.repeat = repeat >= kYearly && repeat <= kSecondly ? repeat : kNone;
  n.ticker = j.value("ticker", Json("")).is_string() ? j["ticker"].get<std::string>() : "";
  n.title = j.value("title", Json("")).is_string() ? j["title"].get<std::string>() : "";
  n.desc = j.value("desc", Json("")).is_string() ? j["desc"].get<std::string>() : "";
  return true;
}

} // namespace

ZeloNotifyManager& ZeloNotifyManager::GetInstance() {
  static ZeloNotifyManager instance;
  return instance;
}

void ZeloNotifyManager::setStorePath(const std::string& path) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_path = path;
  load();
}

void ZeloNotifyManager::setShower(Shower shower) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_shower = std::move(shower);
}

void ZeloNotifyManager::setRepeatNotify(int id, int64_t startTimeMs, int type,
                                        const std::string& ticker, const std::string& title,
                                        const std::string& desc) {
  int repeat = type >= kYearly && type <= kSecondly ? type : kNone;
  schedule({id, static_cast<int64_t>(time(nullptr)) + startTimeMs / 1000, repeat, ticker, title,
            desc});
}

void ZeloNotifyManager::setOnceNotify(int id, int64_t startTimeMs, const std::string& ticker,
                                      const std::string& title, const std::string& desc) {
  schedule({id, static_cast<int64_t>(time(nullptr)) + startTimeMs / 1000, kNone, ticker, title,
            desc});
}

// Scheduling an id again replaces the earlier notification of that id.
void ZeloNotifyManager::schedule(Notification n) {
  std::lock_guard<std::mutex> lock(m_mutex);
  std::erase_if(m_scheduled, [&](const Notification& old) { return old.id == n.id; });
  m_scheduled.push_back(std::move(n));
  save();
}

void ZeloNotifyManager::deleteOnceNotify(int id) {
  std::lock_guard<std::mutex> lock(m_mutex);
  auto found = std::find_if(m_scheduled.begin(), m_scheduled.end(),
                            [id](const Notification& n) { return n.id == id; });
  if (found == m_scheduled.end()) return;
  m_scheduled.erase(found);
  save();
}

void ZeloNotifyManager::deleteAllNotify() {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_scheduled.clear();
  save();
}

void ZeloNotifyManager::showDue(int64_t now) {
  std::vector<Notification> due;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    bool changed = false;
    for (auto it = m_scheduled.begin(); it != m_scheduled.end();) {
      if (it->fireDate > now) {
        ++it;
        continue;
      }
      due.push_back(*it);
      changed = true;
      if (it->repeat == kNone) {
        it = m_scheduled.erase(it);
        continue;
      }
      it->fireDate = firstDateAfter(it->fireDate, it->repeat, now);
      ++it;
    }
    if (changed) save();
  }
  for (const Notification& n : due) show(n);
}

std::vector<ZeloNotifyManager::Notification> ZeloNotifyManager::scheduled() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_scheduled;
}

// Fixed steps jump straight past now; calendar steps walk (a few thousand
// steps at most, since dates start at the epoch).
int64_t ZeloNotifyManager::firstDateAfter(int64_t fireDate, int repeat, int64_t now) {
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
  time_t t = static_cast<time_t>(fireDate);
  struct tm local {};
  localtime_r(&t, &local);
  if (repeat == kYearly) local.tm_year += 1;
  if (repeat == kMonthly) local.tm_mon += 1;
  if (repeat == kDaily) local.tm_mday += 1;
  local.tm_isdst = -1;
  time_t next = mktime(&local);
  return next > t ? static_cast<int64_t>(next) : fireDate + 86400;
}

void ZeloNotifyManager::load() {
  m_scheduled.clear();
  std::ifstream in(m_path);
  if (!in) return;
  Json j = Json::parse(in, nullptr, false);
  if (!j.is_object() || !j.value("notifications", Json()).is_array()) {
    JM_LOG_ERROR("ZeloNotifyManager::load unreadable schedule %s", m_path.c_str());
    return;
  }
  for (const Json& item : j["notifications"]) {
    Notification n;
    if (fromJson(item, n)) m_scheduled.push_back(std::move(n));
  }
}

void ZeloNotifyManager::save() const {
  if (m_path.empty()) return;
  Json list = Json::array();
  for (const Notification& n : m_scheduled) list.push_back(toJson(n));
  std::string bytes = Json{{"notifications", list}}.dump(-1, ' ', false, Json::error_handler_t::replace);
  if (!writeFileFromData(m_path.c_str(), bytes.data(), bytes.size()))
    JM_LOG_ERROR("ZeloNotifyManager::save cannot write %s", m_path.c_str());
}

void ZeloNotifyManager::show(const Notification& n) const {
  JM_LOG_INFO("notification %d: %s: %s", n.id, n.title.c_str(), n.desc.c_str());
  Shower shower;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    shower = m_shower;
  }
  if (shower) shower(n);
  else JMDesktopNotifier::show(n.title, n.desc);
}

} // namespace zelo
