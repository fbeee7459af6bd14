// The overlay in the frames of the morix program itself.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "GLEngine.h"
#include "JMPngFile.h"
#include "ScratchDir.h"

namespace zelo::test {
namespace {

// Runs the program on one game, waits for it to exit, then hands back its screenshot as RGBA
// bytes. The cache directory lives only for this call, so no run sees files cached by an earlier
// one. If the picture cannot be read, the expectations fail but the call still returns.
std::vector<unsigned char> runForScreenshot(const std::string& game, const std::string& png) {
  ScratchDir cache;
  std::string command = std::string(MORIX_PROGRAM) + " " + game +
                        " --frames 90 --size 640x560 --cache " + cache.path() +
                        " --screenshot " + png + " > /dev/null 2>&1";
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  int32_t width = 0, height = 0;
  std::vector<unsigned char> rgba;
  EXPECT_TRUE(JMPngFile::read(png, width, height, rgba));
  EXPECT_EQ(width, 640);
  EXPECT_EQ(height, 560);
  return rgba;
}

int green(const std::vector<unsigned char>& rgba, int x, int y) {
  // Four bytes per pixel in rows of 640, plus 1 for green: (300, 150) gives (150 * 640 + 300) * 4
  // + 1 = 385201. The 640 has to match the --size argument of the run.
  size_t at = (static_cast<size_t>(y) * 640 + x) * 4 + 1;
  // A missing or short picture gives -1, which no colour has, instead of a read past the end.
  return at < rgba.size() ? rgba[at] : -1;
}

TEST(PerfProgram, PerfShowDarkensTheBoxOfTheGamesFrames) {
  ScratchDir game;
  writeFile(game.path(), "main.js", R"JS(
var screenCanvas = document.createElement('canvas');
screenCanvas.width = innerWidth;
screenCanvas.height = innerHeight;
var gl = screenCanvas.getContext('webgl');
PerfShow(1);
function draw() {
  gl.clearColor(1, 1, 1, 1);
  gl.clear(gl.COLOR_BUFFER_BIT);
  requestAnimationFrame(draw);
}
requestAnimationFrame(draw);
)JS");
  auto rgba = runForScreenshot(game.path(), game.path() + "/shot.png");
  EXPECT_EQ(green(rgba, 50, 50), 255);
  // White under the box keeps 60 percent of its light: 255 * 0.6 = 153.
  EXPECT_NEAR(green(rgba, 300, 150), 153, 2);
}

TEST(PerfProgram, TheDemoShowsTheOverlay) {
  ScratchDir out;
  // With an empty game text the command names no game, so the program shows its own scene.
  auto rgba = runForScreenshot("", out.path() + "/demo.png");
  // The box's left edge: the scene just outside it is lighter than inside.
  int outside = green(rgba, 95, 110), inside = green(rgba, 105, 110);
  EXPECT_LT(inside, outside);
  EXPECT_NEAR(inside, outside * 0.6, 3);
}

} // namespace
} // namespace zelo::test
