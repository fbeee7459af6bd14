#include "morixConfig.h"

#include "JMIniFile.h"
#include "JMLinuxHost.h"
#include "JMLog.h"
#include "JMSystemConfig.h"

#include <algorithm>
#include <cstdlib>

namespace zelo {

morixConfig::morixConfig(const std::string& bundleDir)
    : m_sAppVersion(JMLinuxHost::kAppVersion), m_sAppLocalVersion(JMLinuxHost::kAppLocalVersion) {
  m_bIniRead = readIni(bundleDir + "/config.ini");
  JM_LOG_INFO("当前应用软件版本:%s", m_sAppVersion.c_str());
  JM_LOG_INFO("当前应用Local版本号码：%s", m_sAppLocalVersion.c_str());
}

bool morixConfig::readIni(const std::string& path) {
  auto ini = JMIniFile::loadFile(path.c_str());
  if (!ini) return false;
  if (const char* v = ini->GetValue("gameID")) m_sGameID = v;
  else JM_LOG_ERROR("config.ini: no gameID");
  if (const char* v = ini->GetValue("checkNetwork")) m_bCheckNetwork = atoi(v) > 0;
  else JM_LOG_ERROR("config.ini: no checkNetwork, using 1");
  if (const char* v = ini->GetValue("orientation")) {
    m_nOrientationType = atoi(v);
    if (m_nOrientationType < 1) JM_LOG_ERROR("config.ini: orientation %s is not a mask of 1 to 30", v);
  } else {
    JM_LOG_ERROR("config.ini: no orientation, using 30");
  }
  if (const char* v = ini->GetValue("notification")) m_bNotification = atoi(v) > 0;
  else JM_LOG_ERROR("config.ini: no notification, using 0");
  if (const char* v = ini->GetValue("MemoryBudgetMB")) m_nMemoryBudgetMB = std::clamp(atoll(v), 0LL, 1LL << 30);
  if (const char* v = ini->GetValue("DownloadFirstByteTimeout")) m_nFirstByteTimeout = std::clamp(atoi(v), 0, 1800);
  auto& config = JMSystemConfig::getInstance();
  if (const char* v = ini->GetValue("ThreadMode")) {
    int mode = atoi(v);
    if (mode == 2) {
      config.threadMode = 2;
      JM_LOG_INFO(">>>>>>Thread Mode = double");
    } else if (mode == 1) {
      config.threadMode = 1;
      JM_LOG_INFO(">>>>>>Thread Mode = single");
    } else {
      JM_LOG_ERROR("config.ini: ThreadMode %s is not 1 or 2, using %d", v, config.threadMode.load());
      JM_LOG_INFO(">>>>>>Thread Mode = %d", config.threadMode.load());
    }
  } else {
    JM_LOG_ERROR("config.ini: no ThreadMode, using 2");
  }
  return true;
}

} // namespace zelo
