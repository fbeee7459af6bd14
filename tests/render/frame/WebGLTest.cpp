// WebGL 1 scripts, as a browser would run them, drawn headless and compared
// with golden pictures in both thread modes.
#include "GLEngine.h"

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <unistd.h>

namespace zelo::test {
namespace {

constexpr int kSize = 64;

// Decodes a PNG file into RGBA rows, top row first.
bool readPng(const std::string& path, std::vector<unsigned char>& rgba, int& width, int& height) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  image.format = PNG_FORMAT_RGBA;
  width = static_cast<int>(image.width);
  height = static_cast<int>(image.height);
  rgba.resize(PNG_IMAGE_SIZE(image));
  return png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr) != 0;
}

// Reads the framebuffer into rgba through a PNG, as the golden was written.
void readFramebuffer(GLEngine& engine, const std::string& path, std::vector<unsigned char>& rgba) {
  int width = 0, height = 0;
  ASSERT_TRUE(engine.gl().writePng(path));
  ASSERT_TRUE(readPng(path, rgba, width, height));
  ASSERT_EQ(width, kSize);
  ASSERT_EQ(height, kSize);
}

size_t differingBytes(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b) {
  size_t differing = a.size() == b.size() ? 0 : std::max(a.size(), b.size());
  for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) differing += a[i] != b[i];
  return differing;
}

// Renders frames until the script says DRAWN, then until the framebuffer
// shows the golden PNG (written on first run when asked to): in thread
// mode 2 the script's frame reaches the render thread at its own pace, which
// a busy machine slows. Once shown, the picture stays for the frames after.
void expectGolden(GLEngine& engine, const std::string& name) {
  ASSERT_EQ(engine.waitAlert("DRAWN"), "") << "the script did not draw";
  for (int i = 0; i < 3; ++i) engine.refresh();
  std::string golden = std::string(MORIX_SOURCE_DIR) + "/tests/render/frame/golden/" + name + ".png";
  if (getenv("MORIX_WRITE_GOLDEN")) {
    ASSERT_TRUE(engine.gl().writePng(golden));
  }
  std::vector<unsigned char> expected, actual;
  int width = 0, height = 0;
  ASSERT_TRUE(readPng(golden, expected, width, height)) << golden;
  // Both modes of a scene run side by side under ctest: each its own file.
  std::string actualPath = testing::TempDir() + name + "_" + std::to_string(getpid()) + "_actual.png";
  readFramebuffer(engine, actualPath, actual);
  for (int frame = 0; frame < 300 && differingBytes(actual, expected) != 0; ++frame) {
    engine.refresh();
    readFramebuffer(engine, actualPath, actual);
  }
  ASSERT_EQ(differingBytes(actual, expected), 0u) << name << ": see " << actualPath;
  for (int frame = 0; frame < 3; ++frame) {
    engine.refresh();
    readFramebuffer(engine, actualPath, actual);
    EXPECT_EQ(differingBytes(actual, expected), 0u) << name << " frame " << frame << " after: see " << actualPath;
  }
}

std::string webglScene(const std::string& file) {
  return readFile(std::string(MORIX_SOURCE_DIR) + "/tests/render/frame/scenes/" + file);
}

class WebGLScenes : public testing::TestWithParam<std::tuple<int, const char*>> {};

TEST_P(WebGLScenes, MatchTheGoldenPicture) {
  auto [mode, name] = GetParam();
  GLEngine engine(mode, {{"main.js", webglScene("common.js") + webglScene(std::string(name) + ".js")}},
                  kSize, kSize);
  ASSERT_TRUE(engine.ok());
  expectGolden(engine, name);
  EXPECT_TRUE(engine.alertsWith("FAIL").empty()) << engine.alertsWith("FAIL").front();
}

INSTANTIATE_TEST_SUITE_P(Scenes, WebGLScenes,
                         testing::Combine(testing::Values(1, 2),
                                          testing::Values("triangle", "cube", "blend", "fbo")),
                         [](const auto& info) {
                           return std::string(std::get<1>(info.param)) + "_mode" +
                                  std::to_string(std::get<0>(info.param));
                         });

} // namespace
} // namespace zelo::test
