// What the morix program does with its start before anything is fetched,
// and the pictures --screenshot-every writes.
#include "JMPngFile.h"
#include "ProgramRun.h"
#include "ScratchDir.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace zelo::test {
namespace {

struct StartCase {
  const char* start;
  int exitStatus;
  const char* why;
};

class RefusedStarts : public testing::TestWithParam<StartCase> {};

// Refused at once: the engine never starts, so nothing is fetched or retried.
TEST_P(RefusedStarts, AreRefusedWithTheReasonAndTheirStatus) {
  const StartCase& c = GetParam();
  ScratchDir dir;
  int status = -1;
  std::string output = runProgramOutput(
      MORIX_PROGRAM, "'" + std::string(c.start) + "' --frames 30 --cache " + dir.path(), status);
  ASSERT_TRUE(WIFEXITED(status)) << output;
  EXPECT_EQ(WEXITSTATUS(status), c.exitStatus) << output;
  EXPECT_NE(output.find(c.why), std::string::npos) << output;
  EXPECT_EQ(output.find("Start js"), std::string::npos) << output;
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, RefusedStarts,
    testing::Values(StartCase{"http://", 3, "malformed start address 'http://': it names no host"},
                    StartCase{"http://no such host/", 3, "it holds a blank"},
                    StartCase{"https://127.0.0.1:99999/g/", 3, "its port '99999' is not 1 to 65535"},
                    StartCase{"http://127.0.0.1:/g/", 3, "its port '' is not 1 to 65535"},
                    StartCase{"http://user@/g/", 3, "it names no host"},
                    StartCase{"http://a|b/", 3, "its host 'a|b' is not a host name"},
                    StartCase{"ftp://127.0.0.1/g/", 3, "a game starts from http://, https:// or a local"},
                    StartCase{"127.0.0.1:8000/g/", 3, "begins with http:// or https:// (http://127.0.0.1:8000/g/)"},
                    StartCase{"/no/such/game/dir", 4, "no game at '/no/such/game/dir'"}));

std::vector<unsigned char> pixelsOf(const std::string& png) {
  int32_t width = 0, height = 0;
  std::vector<unsigned char> pixels;
  JMPngFile::read(png, width, height, pixels);
  return pixels;
}

// The last frame falls on N and is written, as the picture the run ended on.
TEST(ScreenshotEvery, WritesTheLastFrameWhenItFallsOnN) {
  ScratchDir dir;
  int status = -1;
  std::string output = runProgramOutput(
      MORIX_PROGRAM, std::string(MORIX_BUNDLE_DIR) + "/demo --frames 120 --size 320x240 --cache " +
                         dir.file("cache") + " --screenshot-every 60 " + dir.file("frames") +
                         " --screenshot " + dir.file("last.png"),
      status);
  ASSERT_EQ(status, 0) << output;
  EXPECT_NE(output.find("morix: wrote 2 frames"), std::string::npos) << output;
  std::vector<unsigned char> sixty = pixelsOf(dir.file("frames/frame-000060.png"));
  std::vector<unsigned char> last = pixelsOf(dir.file("frames/frame-000120.png"));
  ASSERT_EQ(last.size(), 320u * 240u * 4u) << output;
  EXPECT_EQ(last, pixelsOf(dir.file("last.png")));
  EXPECT_NE(last, sixty);
  std::set<uint32_t> colours;
  for (size_t i = 0; i + 3 < last.size(); i += 4)
    colours.insert(last[i] | last[i + 1] << 8 | last[i + 2] << 16);
  EXPECT_GT(colours.size(), 4u);
}

} // namespace
} // namespace zelo::test
