// What the morix program does with its start before anything is fetched,
// and the pictures --screenshot-every writes.
#include "JMPngFile.h"
#include "ProgramRun.h"
#include "ScratchDir.h"

#include <gtest/gtest.h>

#include <filesystem>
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

struct Picture {
  int32_t width = 0, height = 0;
  std::vector<unsigned char> pixels;
  int red(int32_t x, int32_t y) const {
    size_t at = (static_cast<size_t>(y) * width + x) * 4;
    return at < pixels.size() ? pixels[at] : -1;
  }
};

Picture pictureOf(const std::string& png) {
  Picture picture;
  JMPngFile::read(png, picture.width, picture.height, picture.pixels);
  return picture;
}

// Paints its canvas red by the number of animation frames it has run.
const char* kFrameCounter =
    "var c = document.createElement('canvas'); c.width = 64; c.height = 64;\n"
    "document.body.appendChild(c); var g = c.getContext('2d'), n = 0;\n"
    "function f() { n++; g.fillStyle = 'rgb(' + (n % 256) + ',0,0)'; g.fillRect(0, 0, 64, 64);\n"
    "  requestAnimationFrame(f); }\nrequestAnimationFrame(f);\n";

class ScreenshotEvery : public testing::TestWithParam<int> {};

// The last frame falls on N and is written: the picture that frame drew
// (the game has run 120 animation frames) and the one the run ended on.
// Along the way the script may be ahead of the picture on screen by the
// frame or two the render has not shown yet.
TEST_P(ScreenshotEvery, WritesTheLastFrameWhenItFallsOnN) {
  ScratchDir dir;
  std::filesystem::create_directories(dir.file("game"));
  dir.write("game/main.js", kFrameCounter);
  int status = -1;
  std::string output = runProgramOutput(
      MORIX_PROGRAM, dir.file("game") + " --frames 120 --size 320x240 --thread-mode " +
                         std::to_string(GetParam()) + " --cache " + dir.file("cache") +
                         " --screenshot-every 60 " + dir.file("frames") + " --screenshot " +
                         dir.file("last.png"),
      status);
  ASSERT_EQ(status, 0) << output;
  EXPECT_NE(output.find("morix: wrote 2 frames"), std::string::npos) << output;
  Picture sixty = pictureOf(dir.file("frames/frame-000060.png"));
  Picture last = pictureOf(dir.file("frames/frame-000120.png"));
  ASSERT_EQ(last.pixels.size(), 320u * 240u * 4u) << output;
  EXPECT_GE(sixty.red(10, 10), 57) << output;
  EXPECT_LE(sixty.red(10, 10), 60) << output;
  EXPECT_EQ(last.red(10, 10), 120) << output;
  EXPECT_EQ(last.red(100, 100), 0) << output;  // beside the canvas
  EXPECT_EQ(last.pixels, pictureOf(dir.file("last.png")).pixels);
}

INSTANTIATE_TEST_SUITE_P(ThreadModes, ScreenshotEvery, testing::Values(1, 2));

} // namespace
} // namespace zelo::test
