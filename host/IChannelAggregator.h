#pragma once
// What the application shell asks of the publisher's channel-aggregation
// SDK and of the statistics client, both outside this program. Until they
// are connected, JMLoggingChannel stands in for both: it logs every call
// and answers nothing.
//
// Thread: main.
#include <optional>
#include <string>

namespace zelo {

class IChannelAggregator {
public:
  virtual ~IChannelAggregator() = default;
  virtual void init(const std::string& productKey, const std::string& productCode) = 0;
  virtual std::optional<std::string> configValue(const std::string& key) = 0;
  virtual int channelType() = 0;
  virtual int windowOrientationMask() = 0;
  // A lifecycle callback by its name, e.g. "applicationWillResignActive:".
  virtual void lifecycle(const std::string& callback) = 0;
  // An address that opened the application (a payment app's or the box
  // app's return); a channel SDK without a plug-in ignores it.
  virtual void openURL(const std::string& url) { (void)url; }
};

class IStatisticsClient {
public:
  virtual ~IStatisticsClient() = default;
  virtual void setAppSplash(const std::string& image) = 0;
  virtual void initPost(const std::string& productCode, const std::string& channelCode) = 0;
};

class JMLoggingChannel : public IChannelAggregator, public IStatisticsClient {
public:
  void init(const std::string& productKey, const std::string& productCode) override;
  std::optional<std::string> configValue(const std::string& key) override;
  int channelType() override;
  int windowOrientationMask() override;
  void lifecycle(const std::string& callback) override;
  void setAppSplash(const std::string& image) override;
  void initPost(const std::string& productCode, const std::string& channelCode) override;
};

} // namespace zelo
