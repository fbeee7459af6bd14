#include "JMOwnerLeases.h"

#include "JMLog.h"

#include <unistd.h>

#include <chrono>
#include <filesystem>

namespace zelo {

namespace {

// Entries written before owners were named, or with a token that names no
// file safely: they all share this one lease.
constexpr const char* kUnknownOwner = "0";
constexpr size_t kLongestToken = 48;

} // namespace

JMOwnerLeases::JMOwnerLeases(std::string prefix) : m_prefix(std::move(prefix)) {
  auto stamp = std::chrono::system_clock::now().time_since_epoch().count();
  m_token = std::to_string(getpid()) + "-" + std::to_string(stamp);
}

std::string JMOwnerLeases::checked(const std::string& token) {
  if (token.empty() || token.size() > kLongestToken) return kUnknownOwner;
  for (char c : token)
    if (!(c >= '0' && c <= '9') && c != '-') return kUnknownOwner;
  return token;
}

std::string JMOwnerLeases::own() { return hold(m_token) ? m_token : std::string(); }

bool JMOwnerLeases::hold(const std::string& token) {
  if (m_held.count(token)) return true;
  // No wait: a lease held by a living owner stays held.
  auto lease = std::make_unique<JMFileLock>(m_prefix + token, 0);
  if (!lease->locked()) return false;
  if (token != m_token) JM_LOG_INFO("JMOwnerLeases: the owner %s is gone; its entries are taken over", token.c_str());
  m_held.emplace(token, std::move(lease));
  return true;
}

void JMOwnerLeases::releaseUnnamed(const std::set<std::string>& named) {
  for (auto it = m_held.begin(); it != m_held.end();) {
    if (named.count(it->first)) {
      ++it;
      continue;
    }
    // No entry names it, and entries are read under the shared file's
    // lock that the caller holds: no other instance probes it any more.
    unlink((m_prefix + it->first).c_str());
    it = m_held.erase(it);
  }
  removeFreeUnnamed(named);
}

// A free lease is removed while it is held, so an instance that opened it
// meanwhile finds its lock no longer in place and makes the file anew.
void JMOwnerLeases::removeFreeUnnamed(const std::set<std::string>& named) {
  std::filesystem::path prefix(m_prefix);
  std::string start = prefix.filename().string();
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(prefix.parent_path(), error)) {
    std::string name = entry.path().filename().string();
    if (name.compare(0, start.size(), start) != 0) continue;
    std::string token = name.substr(start.size());
    if (checked(token) != token || named.count(token) || m_held.count(token)) continue;
    JMFileLock lease(entry.path().string(), 0);
    if (lease.locked()) unlink(entry.path().c_str());
  }
}

} // namespace zelo
