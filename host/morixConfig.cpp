#include "morixConfig.h"

#include "JMIniFile.h"
#include "JMLinuxHost.h"
#include "JMLog.h"
#include "JMSystemConfig.h"

#include <cerrno>
#include <cstdlib>
#include <functional>
#include <optional>

namespace zelo {

namespace {

// The value as a whole number from low to high, else nothing: the caller
// reports it and keeps its default.
std::optional<long long> wholeNumber(const char* value, long long low, long long high) {
  char* end = nullptr;
  errno = 0;
  long long number = strtoll(value, &end, 10);
  if (end == value || *end != 0 || errno == ERANGE || number < low || number > high) return std::nullopt;
  return number;
}

// A number key of the file: its bounds, its default as the log tells it,
// whether its absence is told, and where its value goes. The orientation
// is a sum of 2, 4, 8 and 16.
struct NumberKey {
  const char* name;
  long long low, high;
  std::string fallback;
  bool told;
  bool mask;
  std::function<void(long long)> take;
};

bool isOrientationSum(long long number) { return number != 0 && (number & ~30LL) == 0; }

// A missing key keeps its default, told when the key is one a bundle
// names; a value the key cannot take is told, with the default kept.
// Answers whether the key held a value it took.
bool readNumber(const JMIniFile& ini, const NumberKey& key) {
  const char* v = ini.GetValue(key.name);
  if (!v) {
    if (key.told) JM_LOG_ERROR("config.ini: no %s, using %s", key.name, key.fallback.c_str());
    return false;
  }
  auto number = wholeNumber(v, key.low, key.high);
  if (number && (!key.mask || isOrientationSum(*number))) {
    key.take(*number);
    return true;
  }
  if (key.mask)
    JM_LOG_ERROR("config.ini: %s=%s is not a sum of 2, 4, 8 and 16, using %s", key.name, v, key.fallback.c_str());
  else
    JM_LOG_ERROR("config.ini: %s=%s is not a whole number from %lld to %lld, using %s", key.name, v, key.low,
                 key.high, key.fallback.c_str());
  return false;
}

} // namespace

morixConfig::morixConfig(const std::string& bundleDir, int threadMode)
    : m_sAppVersion(JMLinuxHost::kAppVersion), m_sAppLocalVersion(JMLinuxHost::kAppLocalVersion) {
  m_bIniRead = readIni(bundleDir + "/config.ini");
  if (threadMode == 1 || threadMode == 2) {
    JMSystemConfig::getInstance().threadMode = threadMode;
    m_bModeNamed = m_bModeAsked = true;
  }
  if (m_bModeAsked) logThreadMode();
  JM_LOG_INFO("当前应用软件版本:%s", m_sAppVersion.c_str());
  JM_LOG_INFO("当前应用Local版本号码：%s", m_sAppLocalVersion.c_str());
}

void morixConfig::logThreadMode() {
  int mode = JMSystemConfig::getInstance().threadMode.load();
  if (m_bModeNamed && mode == 2) JM_LOG_INFO(">>>>>>Thread Mode = double");
  else if (m_bModeNamed && mode == 1) JM_LOG_INFO(">>>>>>Thread Mode = single");
  else JM_LOG_INFO(">>>>>>Thread Mode = %d", mode);
}

bool morixConfig::readIni(const std::string& path) {
  auto ini = JMIniFile::loadFile(path.c_str());
  if (!ini) {
    JM_LOG_WARN("config.ini: %s cannot be read; every setting keeps its default", path.c_str());
    return false;
  }
  if (const char* v = ini->GetValue("gameID")) m_sGameID = v;
  else JM_LOG_ERROR("config.ini: no gameID");
  int mode = JMSystemConfig::getInstance().threadMode.load();
  const NumberKey keys[] = {
      {"checkNetwork", 0, 1, "1", true, false, [this](long long n) { m_bCheckNetwork = n != 0; }},
      {"orientation", 2, 30, "30", true, true, [this](long long n) { m_nOrientationType = static_cast<int>(n); }},
      {"notification", 0, 1, "0", true, false, [this](long long n) { m_bNotification = n != 0; }},
      {"MemoryBudgetMB", 1, 1LL << 30, "half the machine's memory", false, false,
       [this](long long n) { m_nMemoryBudgetMB = n; }},
      {"DownloadFirstByteTimeout", 0, 1800, "60", false, false,
       [this](long long n) { m_nFirstByteTimeout = static_cast<int>(n); }},
      {"ThreadMode", 1, 2, std::to_string(mode), true, false, [&mode](long long n) { mode = static_cast<int>(n); }},
  };
  for (const NumberKey& key : keys) {
    bool taken = readNumber(*ini, key);
    if (std::string(key.name) != "ThreadMode") continue;
    m_bModeNamed = taken;
    m_bModeAsked = ini->GetValue(key.name) != nullptr;
  }
  JMSystemConfig::getInstance().threadMode = mode;
  return true;
}

} // namespace zelo
