// Small pages written as for a browser, run by the morix program from their
// directories: each logs what it found wrong and a summary line.
#include "ProgramRun.h"
#include "ScratchDir.h"

#include <gtest/gtest.h>

#include <regex>

namespace zelo::test {
namespace {

std::string runPage(const std::string& name, int threadMode, int frames) {
  ScratchDir cache;
  return runProgram(MORIX_PROGRAM, std::string(BROWSER_PAGES_DIR) + "/" + name + " --frames " +
                                       std::to_string(frames) + " --thread-mode " +
                                       std::to_string(threadMode) + " --cache " + cache.path());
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
  EXPECT_TRUE(std::regex_search(output, std::regex("exception info: \\[TypeError: [^\\]]*\\] at line 6 "
                                                   "\\(file://[^ ]*/errors/main\\.js:6:17\\)")))
      << output;
}

INSTANTIATE_TEST_SUITE_P(Modes, BrowserPage, testing::Values(1, 2));

} // namespace
} // namespace zelo::test
