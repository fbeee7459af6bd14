/*
 * Checks how many lines and alerts each log level lets through, how a line is formatted, where an
 * alert is cut, and that threads do not break each other's lines on standard error. Most tests
 * read back what a LogCapture collected. The last one needs the real bytes, so it runs its writers
 * inside stderrOf, which points descriptor 2 at a pipe.
 */
#include "JMLog.h"
#include "LogCapture.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <functional>
#include <sstream>
#include <thread>

using zelo::test::LogCapture;

namespace {

struct GateCase {
  int level;
  size_t lines;  // of one error, one warning, one information line
  size_t alerts;
};

class LogGates : public testing::TestWithParam<GateCase> {};

TEST_P(LogGates, WriteAndAlertByLevel) {
  const GateCase& c = GetParam();
  LogCapture capture(c.level);
  JM_LOG_ERROR("E::f error %d", 1);
  JM_LOG_WARN("W::f warn %s", "x");
  JM_LOG_INFO("I::f info");
  EXPECT_EQ(capture.lines().size(), c.lines);
  EXPECT_EQ(capture.alerts().size(), c.alerts);
}

// Levels 1 to 3 each let one more of the three lines through; 4 and 5 each add an alert. Values
// outside that range act like the nearest end: -3 like 0, 99 like 5.
INSTANTIATE_TEST_SUITE_P(Levels, LogGates,
                         testing::Values(GateCase{-3, 0, 0}, GateCase{0, 0, 0}, GateCase{1, 1, 0},
                                         GateCase{2, 2, 0}, GateCase{3, 3, 0}, GateCase{4, 3, 1},
                                         GateCase{5, 3, 2}, GateCase{99, 3, 2}),
                         [](const testing::TestParamInfo<GateCase>& info) {
                           // GoogleTest names take no minus sign, so -3 becomes levelMinus3.
                           int level = info.param.level;
                           return std::string(level < 0 ? "levelMinus" : "level") + std::to_string(level < 0 ? -level : level);
                         });

TEST(Log, LinesAreFormattedWithoutPrefix) {
  LogCapture capture(3);
  JM_LOG_ERROR("JMFileRes::onDownloadError file error[%d]:%s", 7, "a.png");
  ASSERT_EQ(capture.lines().size(), 1u);
  EXPECT_EQ(capture.lines()[0], "JMFileRes::onDownloadError file error[7]:a.png");
}

TEST(Log, AlertIsCutTo1023Bytes) {
  LogCapture capture(3);
  std::string longText(3000, 'x');
  zelo::alertMessage("%s", longText.c_str());
  ASSERT_EQ(capture.alerts().size(), 1u);
  EXPECT_EQ(capture.alerts()[0], std::string(1023, 'x'));
}

// Standard error drained through a pipe while the body runs.
std::string stderrOf(const std::function<void()>& body) {
  int ends[2];
  if (pipe(ends) != 0) return {};
  fflush(stderr);
  int saved = dup(2);
  dup2(ends[1], 2);
  // Descriptor 2 is now the only write end; a second one left open would keep the reader from ever
  // seeing end of file.
  close(ends[1]);
  std::string text;
  // Reads while the body writes, since a pipe holds a limited amount and a long line would
  // otherwise block its writer for good.
  std::thread reader([&] {
    char chunk[4096];
    for (ssize_t n; (n = read(ends[0], chunk, sizeof chunk)) > 0;) text.append(chunk, static_cast<size_t>(n));
  });
  body();
  // Closes the last write end, which ends the reader's loop, so it must come before the join.
  dup2(saved, 2);
  close(saved);
  reader.join();
  close(ends[0]);
  return text;
}

TEST(Log, ALongLineIsNotCutByAnotherThreadsLines) {
  const std::string longLine = "[alert] " + std::string(100000, 'n');
  std::string text = stderrOf([&] {
    std::thread shortLines([] {
      for (int i = 0; i < 300; ++i) zelo::writeStderrLine("short");
    });
    for (int i = 0; i < 5; ++i) zelo::writeStderrLine(longLine);
    shortLines.join();
  });
  std::istringstream lines(text);
  int longs = 0, shorts = 0;
  for (std::string line; std::getline(lines, line);) {
    if (line == longLine) ++longs;
    else if (line == "short") ++shorts;
    else ADD_FAILURE() << "a line cut by another: " << line.substr(0, 40) << " ... (" << line.size() << " bytes)";
  }
  EXPECT_EQ(longs, 5);
  EXPECT_EQ(shorts, 300);
}

} // namespace
