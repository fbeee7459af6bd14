#include "JMSystemConfig.h"
#include "LogCapture.h"
#include "ScratchDir.h"
#include "morixConfig.h"

#include <gtest/gtest.h>

using zelo::JMSystemConfig;
using zelo::morixConfig;

namespace {

struct IniCase {
  std::string text;
  bool checkNetwork;
  bool notification;
  int orientation;
  int threadMode;
  std::string logged;
};

class ConfigIni : public testing::TestWithParam<IniCase> {};

TEST_P(ConfigIni, ReadsKeysAndLogsWhatIsWrong) {
  const IniCase& c = GetParam();
  zelo::test::ScratchDir dir;
  dir.write("config.ini", c.text);
  zelo::test::LogCapture log;
  JMSystemConfig::getInstance().reset();
  morixConfig config(dir.path());
  EXPECT_TRUE(config.m_bIniRead);
  EXPECT_EQ(config.m_bCheckNetwork, c.checkNetwork);
  EXPECT_EQ(config.m_bNotification, c.notification);
  EXPECT_EQ(config.m_nOrientationType, c.orientation);
  EXPECT_EQ(JMSystemConfig::getInstance().threadMode, c.threadMode);
  if (!c.logged.empty()) {
    EXPECT_TRUE(log.contains(c.logged));
  }
  JMSystemConfig::getInstance().reset();
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ConfigIni,
    testing::Values(
        IniCase{"gameID=g\ncheckNetwork=0\norientation=8\nnotification=1\nThreadMode=1\n", false,
                true, 8, 1, ">>>>>>Thread Mode = single"},
        IniCase{"gameID=g\ncheckNetwork=1\norientation=0\nnotification=0\nThreadMode=3\n", true,
                false, 0, 2, "config.ini: orientation 0 is not a mask of 1 to 30"},
        IniCase{"gameID=g\n", true, false, 30, 2, "config.ini: no ThreadMode, using 2"},
        IniCase{"ThreadMode=3\n", true, false, 30, 2, ">>>>>>Thread Mode = 2"}));

TEST(ConfigIniMissing, DefaultsAndNoLogLines) {
  zelo::test::ScratchDir dir;
  zelo::test::LogCapture log;
  JMSystemConfig::getInstance().reset();
  morixConfig config(dir.path());
  EXPECT_FALSE(config.m_bIniRead);
  EXPECT_EQ(config.m_nOrientationType, 30);
  EXPECT_FALSE(config.m_bNotification);
  EXPECT_EQ(JMSystemConfig::getInstance().threadMode, 2);
  EXPECT_FALSE(log.contains("config.ini:"));
}

} // namespace
