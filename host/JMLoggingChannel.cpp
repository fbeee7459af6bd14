/*
 * Answers with fixed values and writes log lines where a call brings something to show; no state
 * is kept, so the calls work in any order.
 */
#include "IChannelAggregator.h"

#include "JMLog.h"

namespace zelo {

// The product key and code are the publisher's identifiers: they are
// logged by length only.
void JMLoggingChannel::init(const std::string& productKey, const std::string& productCode) {
  JM_LOG_INFO("channel: init (key of %zu, code of %zu characters)", productKey.size(),
              productCode.size());
}

std::optional<std::string> JMLoggingChannel::configValue(const std::string& key) {
  JM_LOG_INFO("channel: config value %s", key.c_str());
  // No key has a value here, so a caller has to bring its own default.
  return std::nullopt;
}

int JMLoggingChannel::channelType() { return 0; }
// 30 is 2 + 4 + 8 + 16, all four orientations in the interface mask JMScreenOrientation uses.
int JMLoggingChannel::windowOrientationMask() { return 30; }

void JMLoggingChannel::lifecycle(const std::string& callback) {
  JM_LOG_INFO("channel: %s", callback.c_str());
}

void JMLoggingChannel::setAppSplash(const std::string& image) {
  JM_LOG_INFO("statistics: splash %s", image.c_str());
}

void JMLoggingChannel::initPost(const std::string&, const std::string& channelCode) {
  JM_LOG_INFO("statistics: init with channel %s", channelCode.c_str());
}

} // namespace zelo
