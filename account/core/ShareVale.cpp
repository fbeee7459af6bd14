/*
 * Serves configuration from the bundle and session values from two key-value files. Configuration
 * lookups go through cached(), which fills a member slot from the property list, while chanelid()
 * tries a folder listing first. Session values pass through text() and setText(), or through
 * JMLooseRead for numbers and flags, and are not held in members.
 */
#include "ShareVale.h"

#include "JMLooseRead.h"
#include "JMPlistFile.h"

#include <sys/utsname.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace zelo {

namespace fs = std::filesystem;

namespace {

// Inner blanks go too, so "a b\n" becomes "ab"; tabs and carriage returns stay.
std::string withoutBlanksAndNewlines(std::string text) {
  text.erase(std::remove_if(text.begin(), text.end(), [](char c) { return c == ' ' || c == '\n'; }), text.end());
  return text;
}

// The first entry of the folder's recursive listing, names sorted.
std::string firstChannelEntry(const fs::path& folder) {
  std::error_code error;
  if (!fs::is_directory(folder, error)) return std::string();
  std::vector<std::string> entries;
  for (auto it = fs::recursive_directory_iterator(folder, error); !error && it != fs::recursive_directory_iterator();
       it.increment(error)) {
    entries.push_back(fs::relative(it->path(), folder, error).string());
  }
  if (entries.empty()) return std::string();
  // Directory iteration has no fixed order, so the smallest path makes the choice repeatable. A
  // folder "a" holding "b" yields "a", which sorts before "a/b".
  return *std::min_element(entries.begin(), entries.end());
}

} // namespace

ShareVale::ShareVale(std::string bundleDir, std::string dataDir)
    : m_bundleDir(std::move(bundleDir)), m_defaults(dataDir + "/defaults.json"), m_secure(dataDir + "/secure.json") {}

std::string ShareVale::defaultDataDir() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // An empty XDG_DATA_HOME counts as unset. Without HOME the path starts at the working directory.
  if (xdg && *xdg) return std::string(xdg) + "/morix/account";
  const char* home = std::getenv("HOME");
  return std::string(home ? home : ".") + "/.local/share/morix/account";
}

std::optional<std::map<std::string, std::string>> ShareVale::getBXPlist() const {
  return JMPlistFile::readDict(m_bundleDir + "/BX.plist");
}

// A filled slot wins, whether it came from the file or a setter. A miss leaves the slot empty, so
// the next call reads the property list again.
JMOptText ShareVale::cached(JMOptText& slot, const char* key) {
  if (slot) return slot;
  auto plist = getBXPlist();
  if (plist) {
    auto found = plist->find(key);
    if (found != plist->end()) slot = found->second;
  }
  return slot;
}

JMOptText ShareVale::appKey() { return cached(m_appKey, "BEXORA_APPKEY"); }
JMOptText ShareVale::gameID() { return cached(m_gameID, "BEXORA_GAMEID"); }
JMOptText ShareVale::appID() { return cached(m_appID, "BEXORA_APPID"); }

// The channel is the path of the first folder entry, not that file's content. The property list's
// BEXORA_AGENT is used only when the folder gives no entry.
JMOptText ShareVale::chanelid() {
  if (m_chanelid) return m_chanelid;
  std::string entry = firstChannelEntry(fs::path(m_bundleDir) / "BXAppInfo/Channel");
  if (!entry.empty()) {
    m_chanelid = withoutBlanksAndNewlines(entry);
    return m_chanelid;
  }
  JMOptText agent;
  return cached(agent, "BEXORA_AGENT").has_value() ? (m_chanelid = agent) : std::nullopt;
}

// Without a value from setVersion this is the kernel release reported by uname, or empty if that
// call fails.
std::string ShareVale::version() const {
  if (m_version) return *m_version;
  utsname name{};
  return uname(&name) == 0 ? std::string(name.release) : std::string();
}

unsigned long ShareVale::loginStyle() const {
  return static_cast<unsigned long>(JMLooseRead::integer(m_defaults.get("BX_LoginStyle")));
}

void ShareVale::setLoginStyle(unsigned long value) { m_defaults.set("BX_LoginStyle", value); }

bool ShareVale::isNotAutoLogin() const { return JMLooseRead::boolean(m_defaults.get("BX_isNotAutoLogin")); }

void ShareVale::setIsNotAutoLogin(bool value) { m_defaults.set("BX_isNotAutoLogin", value ? 1 : 0); }

// Other stored values, such as BX_subUserName and BX_isNotAutoLogin, are left as they were.
void ShareVale::clearAfterLogout() {
  setUserName(std::string());
  setPassWord(std::nullopt);
  setSid(std::nullopt);
  setLoginToken(std::nullopt);
}

JMOptText ShareVale::text(const JMKeyValueFile& store, const std::string& key) {
  JMJson value = store.get(key);
  // A stored value of another JSON type reads as nothing, just like a missing one.
  return value.is_string() ? JMOptText(value.get<std::string>()) : std::nullopt;
}

void ShareVale::setText(JMKeyValueFile& store, const std::string& key, const JMOptText& value) {
  // No value is passed to the store as JSON null, which text() reads back as nothing because it
  // accepts only strings.
  store.set(key, value ? JMJson(*value) : JMJson());
}

long long ShareVale::integer(const std::string& key) const { return JMLooseRead::integer(m_defaults.get(key)); }

} // namespace zelo
