#include "JMSharedSchedule.h"

#include "JMFileLock.h"
#include "JMLog.h"

#include <unistd.h>

#include <filesystem>
#include <set>

namespace zelo {

namespace {

// The lock is held for one small write; a holder keeping it longer is
// stopped or stuck, and this instance keeps its entries beside instead.
constexpr int kLockWaitMs = 500;
constexpr const char* kSide = ".kept-";

std::string ownerToken(const JMSharedSchedule::Json& entry) {
  auto owner = entry.find("owner");
  return JMOwnerLeases::checked(owner != entry.end() && owner->is_string() ? owner->get<std::string>() : "");
}

// The side files beside path, by their owner's token.
std::map<std::string, std::string> sideFiles(const std::string& path) {
  std::map<std::string, std::string> found;
  std::filesystem::path file(path);
  std::string prefix = file.filename().string() + kSide;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(file.parent_path(), error)) {
    std::string name = entry.path().filename().string();
    if (name.compare(0, prefix.size(), prefix) != 0) continue;
    std::string token = name.substr(prefix.size());
    if (JMOwnerLeases::checked(token) == token) found.emplace(token, entry.path().string());
  }
  return found;
}

} // namespace

JMSharedSchedule::JMSharedSchedule(std::string path, size_t room)
    : m_path(std::move(path)), m_room(room), m_leases(m_path + ".owner-") {}

bool JMSharedSchedule::takeOver(const Mine& mine, std::string& why) {
  std::lock_guard<std::mutex> guard(m_mutex);
  JMFileLock lock(m_path + ".lock", kLockWaitMs);
  if (!lock.locked()) {
    why = lock.busy() ? "its lock is held by another instance" : "its lock file cannot be made";
    return false;
  }
  JMKeptFile file(m_path, "The notification schedule", m_room);
  Merge merged;
  if (!merge(file, merged, why)) return false;
  mine(std::move(merged.taken));
  return true;
}

bool JMSharedSchedule::save(JMKeptFile& file, const Mine& mine, std::string& why) {
  std::lock_guard<std::mutex> guard(m_mutex);
  JMFileLock lock(m_path + ".lock", kLockWaitMs);
  if (!lock.locked() && !lock.busy()) {
    why = "its lock file cannot be made";
    return false;
  }
  if (!lock.locked()) return keepBeside(mine({}), why);
  Merge merged;
  if (!merge(file, merged, why)) return false;
  List list = mine(std::move(merged.taken));
  // Only an instance with entries of its own names itself with a lease.
  std::string own = list.empty() ? std::string() : m_leases.own();
  if (!list.empty() && own.empty()) {
    why = "the lease naming this instance cannot be made in its folder";
    return false;
  }
  std::set<std::string> named;
  for (const Json& entry : merged.others) named.insert(ownerToken(entry));
  if (!list.empty()) named.insert(own);
  for (Json& entry : list) {
    entry["owner"] = own;
    merged.others.push_back(std::move(entry));
  }
  if (!file.write(text(merged.others))) {
    why = file.error();
    return false;
  }
  for (const std::string& side : merged.consumed) unlink(side.c_str());
  m_leases.releaseUnnamed(named);
  if (m_toldBeside) JM_LOG_INFO("JMSharedSchedule: the schedule kept beside %s is in it again", m_path.c_str());
  m_toldBeside = false;
  return true;
}

// Under the file's lock. The side file of an owner gone is newer than its
// entries in the file: it replaces them.
bool JMSharedSchedule::merge(JMKeptFile& file, Merge& merged, std::string& why) {
  List inFile;
  if (!read(file, inFile, why)) return false;
  std::map<std::string, Owner> known;
  std::map<std::string, List> sides;
  for (const auto& [token, path] : sideFiles(m_path)) {
    Owner owner = ownerOf(token, known);
    if (owner == Owner::Living) continue;
    JMKeptFile side(path, "A schedule kept beside");
    if (owner == Owner::Gone && !read(side, sides[token], why)) continue;
    merged.consumed.push_back(path);
  }
  for (Json& entry : inFile) {
    std::string token = ownerToken(entry);
    Owner owner = ownerOf(token, known);
    if (owner == Owner::Living) merged.others.push_back(std::move(entry));
    else if (owner == Owner::Gone && !sides.count(token)) merged.taken.push_back(std::move(entry));
  }
  for (auto& [token, list] : sides)
    for (Json& entry : list) merged.taken.push_back(std::move(entry));
  return true;
}

JMSharedSchedule::Owner JMSharedSchedule::ownerOf(const std::string& token, std::map<std::string, Owner>& known) {
  auto it = known.find(token);
  if (it != known.end()) return it->second;
  Owner owner = m_leases.holds(token) ? Owner::This : m_leases.hold(token) ? Owner::Gone : Owner::Living;
  known.emplace(token, owner);
  return owner;
}

// A file whose content is damaged is kept aside; the next write starts a
// new one. One that cannot be read nor moved is never written over.
bool JMSharedSchedule::read(JMKeptFile& file, List& list, std::string& why) {
  std::string bytes;
  JMKeptFile::Read read = file.read(bytes);
  if (read == JMKeptFile::Read::Unreadable) {
    why = "it cannot be read and is not written over (" + file.error() + ")";
    return false;
  }
  if (read == JMKeptFile::Read::Missing) return true;
  Json j = Json::parse(bytes, nullptr, false);
  if (!j.is_object() || !j.value("notifications", Json()).is_array()) {
    if (file.keepAside()) return true;
    why = "it is damaged and cannot be moved aside (" + file.error() + ")";
    return false;
  }
  for (Json& entry : j["notifications"])
    if (entry.is_object()) list.push_back(std::move(entry));
  return true;
}

bool JMSharedSchedule::keepBeside(const List& list, std::string& why) {
  std::string own = m_leases.own();
  std::string path = m_path + kSide + own;
  JMKeptFile side(path, "A schedule kept beside");
  List owned = list;
  for (Json& entry : owned) entry["owner"] = own;
  if (own.empty() || !side.write(text(owned))) {
    why = "its lock is held by another instance and " + path + " cannot be written (" + side.error() + ")";
    return false;
  }
  if (!m_toldBeside)
    JM_LOG_WARN("JMSharedSchedule: the lock of %s is held by another instance; the schedule is kept beside it "
                "in %s until the lock is free",
                m_path.c_str(), path.c_str());
  m_toldBeside = true;
  return true;
}

std::string JMSharedSchedule::text(const List& list) const {
  return Json{{"notifications", list}}.dump(-1, ' ', false, Json::error_handler_t::replace);
}

} // namespace zelo
