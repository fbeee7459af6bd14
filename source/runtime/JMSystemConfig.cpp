/*
 * Serves one shared settings object, built on first use, whose texts are copied under a mutex
 * while callers access the atomics directly.
 */
#include "JMSystemConfig.h"

namespace zelo {

JMSystemConfig& JMSystemConfig::getInstance() {
  static JMSystemConfig config;
  return config;
}

std::string JMSystemConfig::startUrl() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_startUrl;
}

void JMSystemConfig::setStartUrl(const std::string& url) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_startUrl = url;
}

std::string JMSystemConfig::paramText() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_paramText;
}

// Leaves frameLimit and frameRest as they are.
void JMSystemConfig::reset() {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_startUrl.clear();
    m_paramText.clear();
  }
  // Stored one by one after the lock is released, so a concurrent reader can see a mix of old and
  // reset values.
  limitMode = 1;
  mouseFrameThreshold = 2000.0;
  frameInterval = 0;
  choreographer = false;
  useSystemFont = false;
  threadMode = 2;
  localizable = false;
  soundGarbageCollectionTime = 30000;
}

} // namespace zelo
