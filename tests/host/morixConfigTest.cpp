/*
 * Writes a config.ini into a scratch directory, builds a morixConfig on it and checks two results:
 * the values in force and the lines logged about them. Thread mode lands in the process-wide
 * JMSystemConfig and the rest in the config object, so a test opens its log capture and resets the
 * singleton before the constructor runs, and resets it again at the end. Fixed texts and a missing
 * file are checked one by one. The last test joins the keys found in the README with a table of
 * rules and reads a fresh file for each value.
 */
#include "JMSystemConfig.h"
#include "LogCapture.h"
#include "ScratchDir.h"
#include "morixConfig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

using zelo::JMSystemConfig;
using zelo::morixConfig;

namespace {

// Rows that stop after the log text get 0 and -1 for the last two members, which is what the
// config holds when those keys are absent or refused.
struct IniCase {
  std::string text;
  bool checkNetwork;
  bool notification;
  int orientation;
  int threadMode;
  std::string logged;
  int64_t memoryBudgetMB = 0;
  // Unset has to be -1, because 0 is a value this key accepts.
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
  // True even for rows with refused values: the flag tells that the file was read, not that its
  // values were good.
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
                false, 30, 2, "config.ini: orientation=0 is not a sum of 2, 4, 8 and 16, using 30"},
        IniCase{"gameID=\xE6\xB8\xB8\xE6\x88\x8F\norientation=6\n", true, false, 6, 2, "config.ini: no ThreadMode"},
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

TEST(ConfigIniMissing, DefaultsAndOneLineSayingSo) {
  zelo::test::ScratchDir dir;
  zelo::test::LogCapture log;
  JMSystemConfig::getInstance().reset();
  morixConfig config(dir.path());
  EXPECT_FALSE(config.m_bIniRead);
  EXPECT_EQ(config.m_nOrientationType, 30);
  EXPECT_FALSE(config.m_bNotification);
  EXPECT_EQ(JMSystemConfig::getInstance().threadMode, 2);
  auto lines = log.lines();
  // Exactly one: with no file, the lines about single missing keys must not be added to the one
  // about the file.
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string& line) { return line.find("config.ini:") != std::string::npos; }),
            1);
  EXPECT_TRUE(log.contains("config.ini: " + dir.path() + "/config.ini cannot be read; every setting keeps its default"));
}

// Every key the README's table lists, with the values it takes and the
// value in force; the reader must know each of them.
struct KeyRule {
  std::string name;
  // The last entry doubles as the value readWith() gives this key while another is under test, so
  // it must be an accepted one.
  std::vector<std::string> taken;
  std::vector<std::string> refused;  // besides the forms every number key refuses
  bool toldWhenMissing;
  std::string byDefault;
  std::function<std::string(const morixConfig&)> inForce;
};

std::vector<KeyRule> keyRules() {
  // A bool is promoted to int by std::to_string, so true reads as "1", the same text the file
  // uses.
  auto number = [](auto read) {
    return [read](const morixConfig& c) { return std::to_string(read(c)); };
  };
  // Values sit at the edges of the ranges: 1800 is taken and 1801 refused. Orientation takes sums
  // of 2, 4, 8 and 16, so 24 (8 + 16) passes, while 3 and 31 hold an odd 1 and 32 is past the
  // largest sum, 30.
  return {
      {"gameID", {"g", "caf\xC3\xA9", "\xE6\xB8\xB8\xE6\x88\x8F"}, {}, true, "",
       [](const morixConfig& c) { return c.m_sGameID; }},
      {"checkNetwork", {"0", "1"}, {"2"}, true, "1", number([](const morixConfig& c) { return c.m_bCheckNetwork; })},
      {"orientation", {"2", "4", "8", "16", "6", "24", "30"}, {"1", "3", "31", "32", "0", "12abc"}, true, "30",
       number([](const morixConfig& c) { return c.m_nOrientationType; })},
      {"notification", {"0", "1"}, {"2"}, true, "0", number([](const morixConfig& c) { return c.m_bNotification; })},
      {"ThreadMode", {"1", "2"}, {"0", "3"}, true, "2",
       number([](const morixConfig&) { return JMSystemConfig::getInstance().threadMode.load(); })},
      {"MemoryBudgetMB", {"1", "512", "1073741824"}, {"0", "1073741825"}, false, "0",
       number([](const morixConfig& c) { return c.m_nMemoryBudgetMB; })},
      {"DownloadFirstByteTimeout", {"0", "20", "1800"}, {"1801"}, false, "-1",
       number([](const morixConfig& c) { return c.m_nFirstByteTimeout; })},
  };
}

// The keys of the README's config.ini table, in its order.
std::vector<std::string> readmeKeys() {
  std::ifstream readme(MORIX_README);
  std::string line;
  std::vector<std::string> keys;
  bool inSection = false;
  while (std::getline(readme, line)) {
    // Only the exact heading turns the section on, and the next heading of two or three hashes
    // turns it off.
    if (line.rfind("### ", 0) == 0 || line.rfind("## ", 0) == 0) inSection = line == "### config.ini";
    if (!inSection || line.rfind("| `", 0) != 0) continue;
    // For a row naming ThreadMode the name starts at index 3 and the closing backtick is at 13,
    // giving 10 characters.
    keys.push_back(line.substr(3, line.find('`', 3) - 3));
  }
  return keys;
}

struct Read {
  std::string inForce;
  std::vector<std::string> told;  // the config.ini lines of the log
};

// A null value leaves the key out of the file; an empty one writes the key with nothing after the
// equals sign.
Read readWith(const KeyRule& rule, const std::string* value) {
  zelo::test::ScratchDir dir;
  std::string text;
  // The other keys get accepted values, so a config.ini line in the log can only be about the key
  // under test.
  for (const KeyRule& other : keyRules())
    if (other.name != rule.name && !other.taken.empty()) text += other.name + "=" + other.taken.back() + "\n";
  if (value) text += rule.name + "=" + *value + "\n";
  dir.write("config.ini", text);
  zelo::test::LogCapture log;
  JMSystemConfig::getInstance().reset();
  morixConfig config(dir.path());
  // Read before the reset below, as the ThreadMode rule looks at the singleton and not at config.
  Read read{rule.inForce(config), {}};
  for (const std::string& line : log.lines())
    if (line.find("config.ini:") != std::string::npos) read.told.push_back(line);
  JMSystemConfig::getInstance().reset();
  return read;
}

// Each listed key over the forms a producer gets wrong: every value it
// cannot take is told in one line naming the key and the value, and its
// default is in force; every value it takes is in force and told nowhere.
TEST(ConfigIniKeys, EveryKeyOfTheReadmeIsCheckedAndEveryBadValueTold) {
  std::vector<std::string> listed = readmeKeys();
  ASSERT_FALSE(listed.empty()) << MORIX_README;
  // The list holds -1 although that is also the unset timeout: there only the logged line shows
  // that it was refused. The twenty nines overflow 64 bits.
  const std::vector<std::string> badNumbers = {"abc", "1x", "12abc", "-1", "1.5", "0x1", " 1 1",
                                               "99999999999999999999", "\xD9\xA1", "1 ;note"};
  std::vector<KeyRule> rules = keyRules();
  for (const std::string& key : listed) {
    auto rule = std::find_if(rules.begin(), rules.end(), [&](const KeyRule& r) { return r.name == key; });
    ASSERT_NE(rule, rules.end()) << "the README lists " << key << ", which this table does not check";
    SCOPED_TRACE(key);
    for (const std::string& value : rule->taken) {
      Read read = readWith(*rule, &value);
      // gameID is compared as written, since std::stoll throws on text such as "g".
      EXPECT_EQ(read.inForce, rule->name == "gameID" ? value : std::to_string(std::stoll(value))) << value;
      // front() on an empty list is not reached: the message is evaluated only when the check
      // fails.
      EXPECT_TRUE(read.told.empty()) << value << ": " << read.told.front();
    }
    std::vector<std::string> refused = rule->refused;
    if (rule->name != "gameID") refused.insert(refused.end(), badNumbers.begin(), badNumbers.end());
    for (const std::string& value : refused) {
      Read read = readWith(*rule, &value);
      EXPECT_EQ(read.inForce, rule->byDefault) << value;
      ASSERT_EQ(read.told.size(), 1u) << value;
      EXPECT_NE(read.told[0].find("config.ini: " + key + "="), std::string::npos) << read.told[0];
      EXPECT_NE(read.told[0].find(", using "), std::string::npos) << read.told[0];
    }
    const std::string empty;
    // The cast gives both list entries one type; a bare nullptr beside &empty would not compile.
    for (const std::string* value : {static_cast<const std::string*>(nullptr), &empty}) {
      Read read = readWith(*rule, value);
      EXPECT_EQ(read.inForce, rule->byDefault);
      EXPECT_EQ(read.told.size(), rule->toldWhenMissing ? 1u : 0u);
      if (rule->toldWhenMissing && !read.told.empty())
        EXPECT_NE(read.told[0].find("config.ini: no " + key), std::string::npos) << read.told[0];
    }
  }
  // The loop showed that listed keys have rules; equal counts then show that no rule lacks its
  // README row, as long as the README lists no key twice.
  EXPECT_EQ(listed.size(), rules.size()) << "a key the reader knows is missing from the README";
}

} // namespace
