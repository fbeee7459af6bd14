#include "ShareVale.h"

#include "JMLooseRead.h"

#include <rapidxml/rapidxml.hpp>
#include <sys/utsname.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace zelo {

namespace fs = std::filesystem;

namespace {

// "<dict><key>K</key><string>V</string>...</dict>" inside "<plist>"; other
// value kinds are read as their element text.
std::optional<std::map<std::string, std::string>> readPlistDict(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::stringstream bytes;
  bytes << in.rdbuf();
  std::vector<char> text;
  std::string all = bytes.str();
  text.assign(all.begin(), all.end());
  text.push_back('\0');
  rapidxml::xml_document<char> document;
  try {
    document.parse<0>(text.data());
  } catch (const rapidxml::parse_error&) {
    return std::nullopt;
  }
  rapidxml::xml_node<char>* plist = document.first_node("plist");
  rapidxml::xml_node<char>* dict = plist ? plist->first_node("dict") : nullptr;
  if (!dict) return std::nullopt;
  std::map<std::string, std::string> values;
  for (auto* key = dict->first_node("key"); key; key = key->next_sibling("key")) {
    auto* value = key->next_sibling();
    if (!value) break;
    std::string kind(value->name(), value->name_size());
    values[std::string(key->value(), key->value_size())] =
        kind == "true" || kind == "false" ? kind : std::string(value->value(), value->value_size());
  }
  return values;
}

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
  return *std::min_element(entries.begin(), entries.end());
}

} // namespace

ShareVale::ShareVale(std::string bundleDir, std::string dataDir)
    : m_bundleDir(std::move(bundleDir)), m_defaults(dataDir + "/defaults.json"), m_secure(dataDir + "/secure.json") {}

std::string ShareVale::defaultDataDir() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && *xdg) return std::string(xdg) + "/morix/account";
  const char* home = std::getenv("HOME");
  return std::string(home ? home : ".") + "/.local/share/morix/account";
}

std::optional<std::map<std::string, std::string>> ShareVale::getBXPlist() const {
  return readPlistDict(m_bundleDir + "/BX.plist");
}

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

std::string ShareVale::version() const {
  utsname name{};
  return uname(&name) == 0 ? std::string(name.release) : std::string();
}

unsigned long ShareVale::loginStyle() const {
  return static_cast<unsigned long>(JMLooseRead::integer(m_defaults.get("BX_LoginStyle")));
}

void ShareVale::setLoginStyle(unsigned long value) { m_defaults.set("BX_LoginStyle", value); }

bool ShareVale::isNotAutoLogin() const { return JMLooseRead::boolean(m_defaults.get("BX_isNotAutoLogin")); }

void ShareVale::setIsNotAutoLogin(bool value) { m_defaults.set("BX_isNotAutoLogin", value ? 1 : 0); }

void ShareVale::clearAfterLogout() {
  setUserName(std::string());
  setPassWord(std::nullopt);
  setSid(std::nullopt);
  setLoginToken(std::nullopt);
}

JMOptText ShareVale::text(const JMKeyValueFile& store, const std::string& key) {
  JMJson value = store.get(key);
  return value.is_string() ? JMOptText(value.get<std::string>()) : std::nullopt;
}

void ShareVale::setText(JMKeyValueFile& store, const std::string& key, const JMOptText& value) {
  store.set(key, value ? JMJson(*value) : JMJson());
}

long long ShareVale::integer(const std::string& key) const { return JMLooseRead::integer(m_defaults.get(key)); }

} // namespace zelo
