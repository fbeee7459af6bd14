#include "JMSystemConfig.h"
#include "LogCapture.h"
#include "ScratchDir.h"
#include "morixConfig.h"

#include <gtest/gtest.h>

#include <algorithm>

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
  int64_t memoryBudgetMB = 0;
  int firstByteTimeout = -1;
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
  EXPECT_EQ(config.m_nMemoryBudgetMB, c.memoryBudgetMB);
  EXPECT_EQ(config.m_nFirstByteTimeout, c.firstByteTimeout);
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
        IniCase{"ThreadMode=3\n", true, false, 30, 2, ">>>>>>Thread Mode = 2"},
        IniCase{"MemoryBudgetMB=512\nDownloadFirstByteTimeout=20\n", true, false, 30, 2, "", 512, 20},
        // A value a key cannot take is told, and the key's default kept.
        IniCase{"MemoryBudgetMB=lots\n", true, false, 30, 2,
                "config.ini: MemoryBudgetMB=lots is not a whole number from 1 to 1073741824, using half the machine's memory"},
        IniCase{"DownloadFirstByteTimeout=abc\n", true, false, 30, 2,
                "config.ini: DownloadFirstByteTimeout=abc is not a whole number from 0 to 1800, using 60"},
        IniCase{"ThreadMode=two\n", true, false, 30, 2, "config.ini: ThreadMode=two is not a whole number from 1 to 2, using 2"},
        IniCase{"checkNetwork=yes\n", true, false, 30, 2, "config.ini: checkNetwork=yes is not a whole number from 0 to 1, using 1"},
        IniCase{"notification=1x\n", true, false, 30, 2, "config.ini: notification=1x is not a whole number from 0 to 1, using 0"}));

// The command line's thread mode is the one in force, and the one told.
TEST(ConfigIniThreadMode, TheCommandLinesModeHolds) {
  zelo::test::ScratchDir dir;
  dir.write("config.ini", "ThreadMode=2\n");
  zelo::test::LogCapture log;
  JMSystemConfig::getInstance().reset();
  morixConfig config(dir.path(), 1);
  EXPECT_EQ(JMSystemConfig::getInstance().threadMode, 1);
  auto lines = log.lines();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), ">>>>>>Thread Mode = single"), 1);
  EXPECT_FALSE(log.contains(">>>>>>Thread Mode = double"));
  JMSystemConfig::getInstance().reset();
}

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
