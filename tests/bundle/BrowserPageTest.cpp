// Small pages written as for a browser, run by the morix program from their
// directories: each logs what it found wrong and a summary line.
#include "ProgramRun.h"
#include "ScratchDir.h"

#include <gtest/gtest.h>

#include <string>

namespace zelo::test {
namespace {

// What the program wrote; a run that did not reach its last frame fails.
std::string runPage(const std::string& name, int threadMode, int frames) {
  ScratchDir cache;
  std::string output =
      runProgram(MORIX_PROGRAM, std::string(BROWSER_PAGES_DIR) + "/" + name + " --frames " +
                                    std::to_string(frames) + " --thread-mode " +
                                    std::to_string(threadMode) + " --cache " + cache.path());
  EXPECT_NE(output.find("morix: stopped after " + std::to_string(frames) + " frames"), std::string::npos)
      << output;
  return output;
}

class BrowserPage : public testing::TestWithParam<int> {};

TEST_P(BrowserPage, DocumentElementsGlobalsAndPageEvents) {
  std::string output = runPage("dom", GetParam(), 30);
  EXPECT_NE(output.find("dom page: all checks passed"), std::string::npos) << output;
  EXPECT_EQ(output.find("exception info"), std::string::npos) << output;
}

TEST_P(BrowserPage, LocalFilesLoadByRelativeUrlsWith200Or404) {
  std::string output = runPage("files", GetParam(), 30);
  EXPECT_NE(output.find("files page: all checks passed"), std::string::npos) << output;
  EXPECT_NE(output.find("error: XMLHttpRequest: PUT file://"), std::string::npos) << output;
  EXPECT_EQ(output.find("exception info"), std::string::npos) << output;
}

TEST_P(BrowserPage, ErrorsNameTheFileLineAndColumn) {
  std::string output = runPage("errors", GetParam(), 10);
  EXPECT_NE(output.find("ERROR EVENT main.js:6:17"), std::string::npos) << output;
  EXPECT_NE(output.find("ONERROR main.js:6:17 true stack main.js:6:17"), std::string::npos) << output;
  size_t alert = output.find("exception info: [TypeError: ");
  ASSERT_NE(alert, std::string::npos) << output;
  std::string line = output.substr(alert, output.find('\n', alert) - alert);
  EXPECT_NE(line.find("] at line 6 (file:///"), std::string::npos) << line;
  EXPECT_NE(line.find("/errors/main.js:6:17)"), std::string::npos) << line;
}

INSTANTIATE_TEST_SUITE_P(Modes, BrowserPage, testing::Values(1, 2));

} // namespace
} // namespace zelo::test
