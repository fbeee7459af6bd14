#include "morixConfig.h"

#include "JMIniFile.h"
#include "JMLinuxHost.h"
#include "JMLog.h"
#include "JMSystemConfig.h"

#include <cerrno>
#include <cstdlib>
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

// A key's number from low to high; a missing key keeps the default quietly,
// a value it cannot take is reported with the default kept.
template <typename T>
void readNumber(JMIniFile& ini, const char* key, long long low, long long high, const char* fallback, T& out) {
  const char* v = ini.GetValue(key);
  if (!v) return;
  if (auto number = wholeNumber(v, low, high)) out = static_cast<T>(*number);
  else JM_LOG_ERROR("config.ini: %s=%s is not a whole number from %lld to %lld, using %s", key, v, low, high, fallback);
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
  if (!ini) return false;
  if (const char* v = ini->GetValue("gameID")) m_sGameID = v;
  else JM_LOG_ERROR("config.ini: no gameID");
  if (ini->GetValue("checkNetwork")) readNumber(*ini, "checkNetwork", 0, 1, "1", m_bCheckNetwork);
  else JM_LOG_ERROR("config.ini: no checkNetwork, using 1");
  if (const char* v = ini->GetValue("orientation")) {
    m_nOrientationType = atoi(v);
    if (m_nOrientationType < 1) JM_LOG_ERROR("config.ini: orientation %s is not a mask of 1 to 30", v);
  } else {
    JM_LOG_ERROR("config.ini: no orientation, using 30");
  }
  if (ini->GetValue("notification")) readNumber(*ini, "notification", 0, 1, "0", m_bNotification);
  else JM_LOG_ERROR("config.ini: no notification, using 0");
  readNumber(*ini, "MemoryBudgetMB", 1, 1LL << 30, "half the machine's memory", m_nMemoryBudgetMB);
  readNumber(*ini, "DownloadFirstByteTimeout", 0, 1800, "60", m_nFirstByteTimeout);
  int mode = JMSystemConfig::getInstance().threadMode.load();
  if (ini->GetValue("ThreadMode")) {
    readNumber(*ini, "ThreadMode", 1, 2, std::to_string(mode).c_str(), mode);
    m_bModeNamed = wholeNumber(ini->GetValue("ThreadMode"), 1, 2).has_value();
    m_bModeAsked = true;
  } else {
    JM_LOG_ERROR("config.ini: no ThreadMode, using 2");
  }
  JMSystemConfig::getInstance().threadMode = mode;
  return true;
}

} // namespace zelo
