// "morixImage" and the browser's Image in whole engines of both thread
// modes: pictures from files, the bundle, a loopback server, Base64 and raw
// pixels; drawn with WebGL and read back; released, restored and destroyed.
#include "GLEngine.h"
#include "ImageFixtures.h"
#include "JMBase64.h"
#include "JMImageManager.h"
#include "JSRun.h"
#include "JMLoadingLayer.h"
#include "servers/LoopbackHttpServer.h"

#include <sstream>

namespace zelo::test {
namespace {

// Built from an iterator range, so zero bytes inside an image stay in the string instead of ending
// it.
std::string text(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// Gives the same comma-separated form as the script's join, so one helper writes both the array
// literals spliced into the script and the pixel lists expected back from it.
std::string joined(const Bytes& bytes) {
  std::string out;
  for (size_t i = 0; i < bytes.size(); ++i) out += (i ? "," : "") + std::to_string(bytes[i]);
  return out;
}

// The string is sized by base64EncodedSize first and then cut to the length base64Encode returns,
// so no unused bytes reach the script's string literal.
std::string base64(const Bytes& bytes) {
  std::string out(base64EncodedSize(bytes.size()), '\0');
  out.resize(base64Encode(out.data(), bytes.data(), bytes.size()));
  return out;
}

// 3 x 2 RGBA with one half-transparent pixel.
const Bytes kPixels = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255,
                       200, 100, 50, 128, 255, 255, 255, 255, 10, 20, 30, 255};

Bytes pngOfPixels() {
  PngSpec spec;
  spec.width = 3, spec.height = 2, spec.rows = kPixels;
  return writePng(spec);
}

// Red, green, blue, white as a 2 x 2 GIF.
const Bytes kGifTable = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};
// The indices 0 to 3 pick the table's colours in order, so row 0 is red, green and row 1 is blue,
// white.
Bytes gif2x2() { return GifWriter(2, 2, kGifTable).image(0, 0, 2, 2, {0, 1, 2, 3}).finish(); }
// The table's four colours as RGBA; the table holds no alpha, and the decoded pixels are expected
// to be opaque.
const Bytes kGifPixels = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};

// One colour over a full 8 x 8 JPEG block leaves the lossy coding no detail to distort, which lets
// the test compare within 2 of 40, 120, 200.
Bytes flatJpeg() {
  JpegSpec spec;
  spec.width = 8, spec.height = 8;
  for (int i = 0; i < 64; ++i) spec.samples.insert(spec.samples.end(), {40, 120, 200});
  return writeJpeg(spec);
}

// Loads each source into a "morixImage" and alerts its size and pixels.
const char* kLoadScript = R"JS(
function load(name, start) {
  var img = new morixImage();
  img.onload = function () {
    var px = new Uint8Array(img.getImageData(0, 0, img.width, img.height));
    alert('LOADED ' + name + ' ' + img.width + ' ' + img.height + ' ' + img.complete + ' ' +
          Array.prototype.join.call(px, ','));
  };
  img.onerror = function (code) { alert('ERROR ' + name + ' ' + code); };
  start(img);
  return img;
}
)JS";

const std::string kGameDir =
    "var GAME = morix.presetUrl.substring(7, morix.presetUrl.lastIndexOf('/'));\n";

class ImageEngine : public testing::TestWithParam<int> {
protected:
  // Runs ahead of every test body, so the layer is installed before a GLEngine is constructed.
  void SetUp() override { installLoadingLayer(); }
};

TEST_P(ImageEngine, LoadsFromEverySource) {
  LoopbackHttpServer server;
  ASSERT_TRUE(server.running());
  // The server's copy is written before the engine starts, because the script requests it as soon
  // as it runs.
  server.writeFile("pic.png", text(pngOfPixels()));
  std::string game = std::string(kLoadScript) +
      "load('file', function (i) { i.src = 'file://' + GAME + '/pic.png'; });\n"
      "load('gif', function (i) { i.src = 'file://' + GAME + '/pic.gif'; });\n"
      "load('http', function (i) { i.src = '" + server.url("/files/pic.png") + "'; });\n"
      "load('base64', function (i) { i.setBase64('" + base64(flatJpeg()) + "'); });\n"
      "load('raw', function (i) { i.putBitmapData(new Uint8Array([" + joined(kPixels) + "]), 3, 2); });\n"
      "load('data', function (i) { i.putData(new Uint8Array([" + joined(gif2x2()) + "]).buffer); });\n"
      "load('corrupt', function (i) { i.src = 'file://' + GAME + '/bad.png'; });\n"
      "load('missing', function (i) { i.src = 'file://' + GAME + '/nothing-here.png'; });\n";
  // bad.png is the eight-byte PNG signature followed by two stray bytes, so that load finds a file
  // and fails on its content, while nothing-here.png is not among the files at all.
  GLEngine engine(GetParam(), {{"main.js", kGameDir + game}, {"pic.gif", text(gif2x2())}, {"pic.png", text(pngOfPixels())},
                               {"bad.png", "\x89PNG\r\n\x1a\nxx"}});
  // Counts both outcomes of the eight loads, so a source that fails unexpectedly still ends the
  // wait and shows up in the comparisons below.
  auto done = [&] { return engine.alertsWith("LOADED ").size() + engine.alertsWith("ERROR ").size() >= 8; };
  ASSERT_TRUE(engine.runUntil(done, 3000)) << engine.alerts().size();
  std::map<std::string, std::string> loaded;
  // The first word is the load's name and the rest its result: "gif 2 2 true 255,..." becomes
  // loaded["gif"] = "2 2 true 255,...".
  for (const std::string& a : engine.alertsWith("LOADED ")) loaded[a.substr(0, a.find(' '))] = a.substr(a.find(' ') + 1);
  EXPECT_EQ(loaded["file"], "3 2 true " + joined(kPixels));
  EXPECT_EQ(loaded["http"], "3 2 true " + joined(kPixels));
  EXPECT_EQ(loaded["raw"], "3 2 true " + joined(kPixels));
  EXPECT_EQ(loaded["gif"], "2 2 true " + joined(kGifPixels));
  EXPECT_EQ(loaded["data"], "2 2 true " + joined(kGifPixels));
  // JPEG values are not exact, so this result is taken apart and its first pixel compared with a
  // tolerance rather than as a string.
  std::istringstream jpeg(loaded["base64"]);
  std::string w, h, complete, values;
  jpeg >> w >> h >> complete >> values;
  EXPECT_EQ(w + h + complete, "88true");
  int r = 0, g = 0, b = 0, a = 0;
  ASSERT_EQ(sscanf(values.c_str(), "%d,%d,%d,%d", &r, &g, &b, &a), 4);
  EXPECT_NEAR(r, 40, 2);
  EXPECT_NEAR(g, 120, 2);
  EXPECT_NEAR(b, 200, 2);
  EXPECT_EQ(a, 255);
  auto errors = engine.alertsWith("ERROR ");
  // The loads may finish in any order; sorting puts "corrupt" before "missing".
  std::sort(errors.begin(), errors.end());
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_EQ(errors[0], "corrupt 500");
  // rfind with position 0 matches only at the start, so this checks the name and leaves the code
  // open; the next check merely demands that it differ from the one for a corrupt file.
  EXPECT_EQ(errors[1].rfind("missing ", 0), 0u);
  EXPECT_NE(errors[1], "missing 500");
}

// Covers every TEST_P of ImageEngine, including those defined further down, and passes 1 or 2 to
// the engine as its thread mode.
INSTANTIATE_TEST_SUITE_P(Modes, ImageEngine, testing::Values(1, 2),
                         [](const auto& info) { return "mode" + std::to_string(info.param); });

} // namespace
} // namespace zelo::test

namespace zelo::test {
namespace {

TEST_P(ImageEngine, BrowserImageTexturesDrawInWebGL) {
  std::string scene = readFile(std::string(MORIX_SOURCE_DIR) + "/tests/render/image/texture_scene.js");
  PngSpec alpha;
  alpha.width = 1, alpha.height = 1, alpha.rows = {200, 100, 50, 128};
  GLEngine engine(GetParam(), {{"main.js", scene}, {"quad.gif", text(gif2x2())},
                               {"alpha.png", text(writePng(alpha))}});
  ASSERT_TRUE(engine.ok());
  ASSERT_TRUE(engine.runUntil([&] { return !engine.alertsWith("DECODED").empty(); }, 3000))
      << (engine.alerts().empty() ? "" : engine.alerts().back());
  EXPECT_EQ(engine.alertsWith("SIZE ").at(0), "2 2 2 true true listener+onload");
  // Image row 0 lands at t = 0, the bottom of the quad; FLIP_Y turns it over.
  const std::string plain = "255,0,0,255 0,255,0,255 0,0,255,255 255,255,255,255";
  EXPECT_EQ(engine.alertsWith("PLAIN ").at(0), plain);
  EXPECT_EQ(engine.alertsWith("AGAIN ").at(0), plain);
  // The rows of the plain result change places while the order within each row stays: blue, white
  // come first, then red, green.
  EXPECT_EQ(engine.alertsWith("FLIPPED ").at(0), "0,0,255,255 255,255,255,255 255,0,0,255 0,255,0,255");
  EXPECT_EQ(engine.waitAlert("BROKEN "), "true 0");
  // Colour times alpha over 255: 200 * 128 / 255 gives 100, 100 gives 50 and 50 gives 25; alpha
  // itself stays 128.
  EXPECT_EQ(engine.waitAlert("PREMULTIPLIED "), "100,50,25,128");
  EXPECT_EQ(engine.waitAlert("BLOB "), "true 2x2 255,0,0,255");
  EXPECT_EQ(engine.waitAlert("REVOKED "), "true");
  EXPECT_TRUE(engine.alertsWith("FAIL").empty());
}

} // namespace
} // namespace zelo::test

namespace zelo::test {
namespace {

TEST_P(ImageEngine, LifecycleFromRawPixelsToDestroy) {
  std::string script = readFile(std::string(MORIX_SOURCE_DIR) + "/tests/render/image/lifecycle.js");
  PngSpec alpha;
  // The second pixel is opaque, so premultiplying must leave it as it is while the first one
  // changes.
  alpha.width = 2, alpha.height = 1, alpha.rows = {200, 100, 50, 128, 10, 20, 30, 255};
  GLEngine engine(GetParam(), {{"main.js", script}, {"first.png", text(pngOfPixels())},
                               {"second.gif", text(gif2x2())}, {"alpha.png", text(writePng(alpha))}});
  ASSERT_TRUE(engine.ok());
  EXPECT_EQ(engine.waitAlert("IDS "), "0 1 false");
  EXPECT_EQ(engine.waitAlert("EARLY "), "null false");
  std::string a = engine.waitAlert("A ");
  // The alert ends with the path of the restore file, split off at the last space; the path is
  // kept for the check at the end of the test.
  std::string restoreFile = a.substr(a.rfind(' ') + 1);
  EXPECT_EQ(a.substr(0, a.rfind(' ')), "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16 true null 0");
  // The file holds the bare pixel bytes without any header, which is why it can be compared
  // directly.
  EXPECT_EQ(readFile(restoreFile), text({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}));
  EXPECT_EQ(engine.waitAlert("AFAIL "), "500 true");
  EXPECT_EQ(engine.waitAlert("DESTROYED "), "0 null 0");
  EXPECT_EQ(engine.waitAlert("REUSED "), "1");
  EXPECT_EQ(engine.waitAlert("TWICE "), "1 second.gif 2");
  // Registered longer than the release time ago: the pixels went at the
  // last maintenance, and the read restores them from the image's bytes,
  // premultiplied once however often they are read.
  std::string released = engine.waitAlert("RELEASED ", 3000);
  ASSERT_FALSE(released.empty());
  // The alert carries the image's id, which leads to the native object; it must still be in the
  // table although its pixels are gone.
  JMImage* image = engine.render()->imageManager().image(std::stoi(released));
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->pixelBytes(), 0u);
  // The flag is set only after pixelBytes has been checked, since a read by the script would bring
  // the pixels back.
  EXPECT_TRUE(morixRuntime::postToScript([] { evaluateJS("restoreNow = true", nullptr, "test"); }));
  // Two reads with equal results; premultiplying a second time would have brought the first pixel
  // down to about 50,25,13.
  EXPECT_EQ(engine.waitAlert("RESTORED "), "100,50,25,128,10,20,30,255 100,50,25,128,10,20,30,255");
  EXPECT_EQ(engine.waitAlert("BIG "), "500");
  // The destroyed image's restore file goes with it.
  for (int i = 0; i < 70; ++i) engine.refresh();
  EXPECT_FALSE(std::filesystem::exists(restoreFile));
}

// Of the three targets only 7 with 2 matches the registered object and callback; 9,2 and 7,5
// differ in one number each and must not reach the function.
TEST_P(ImageEngine, ReadBackReachesTheScriptCallback) {
  GLEngine engine(GetParam(), {{"main.js", std::string(kEncoderScript) + R"JS(
var cb = new _callbackFuncObj(7);
cb.addCallbackFunc(2, function (buffer) {
  alert('READ ' + buffer.byteLength + ' ' + Array.prototype.join.call(new Uint8Array(buffer), ','));
});
var sent = false;
morix.setOnDraw(function () {
  if (sent) return;
  sent = true;
  clearTo(10, 20, 30);
  [[9, 2], [7, 5], [7, 2]].forEach(function (target) {
    w(270); w(0); w(0); w(2); w(2); w(0x1908); w(0x1401); w(target[0]); w(target[1]);
  });
});
)JS"}});
  ASSERT_TRUE(engine.ok());
  // 2 x 2 pixels of four bytes make 16, each pixel the clear colour with full alpha.
  EXPECT_EQ(engine.waitAlert("READ "), "16 10,20,30,255,10,20,30,255,10,20,30,255,10,20,30,255");
  // Further frames give a late or repeated callback the chance to arrive before the count is
  // checked.
  for (int i = 0; i < 10; ++i) engine.refresh();
  EXPECT_EQ(engine.alertsWith("READ ").size(), 1u);
}

} // namespace
} // namespace zelo::test
