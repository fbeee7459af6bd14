// Small pages written as for a browser, run by the morix program from their
// directories: each logs what it found wrong and a summary line.
#include "JMPngFile.h"
#include "NpmPackage.h"
#include "ProgramRun.h"
#include "ScratchDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/types.h>
#include <unistd.h>

namespace zelo::test {
namespace {

std::string pageArguments(const std::string& name, int threadMode, int frames, const std::string& cache) {
  return std::string(BROWSER_PAGES_DIR) + "/" + name + " --frames " + std::to_string(frames) + " --thread-mode " +
         std::to_string(threadMode) + " --cache " + cache;
}

// What the program wrote; a run that did not reach its last frame fails.
// A page whose script runs long may be counted a frame past the last in
// thread mode 2; only its clean end is asked for when exactFrames is false.
std::string runPage(const std::string& name, int threadMode, int frames, bool exactFrames = true) {
  ScratchDir cache;
  std::string output = runProgram(MORIX_PROGRAM, pageArguments(name, threadMode, frames, cache.path()));
  std::string end = "morix: stopped after " + (exactFrames ? std::to_string(frames) + " frames" : std::string());
  EXPECT_NE(output.find(end), std::string::npos) << output;
  return output;
}

// Runs a page until it writes the line, then kills it with SIGKILL.
void killPageAtLine(const std::string& cache, const std::string& name, int threadMode, const std::string& line) {
  std::string command = "sh -c 'echo PID $$; exec " + std::string(MORIX_PROGRAM) + " " +
                        pageArguments(name, threadMode, 1000000, cache) + "' 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  pid_t pid = 0;
  bool reached = false;
  char text[4096];
  while (!reached && fgets(text, sizeof text, pipe)) {
    std::string got(text);
    if (got.rfind("PID ", 0) == 0) pid = static_cast<pid_t>(std::stol(got.substr(4)));
    reached = got.find(line) != std::string::npos;
  }
  if (pid > 0) kill(pid, SIGKILL);
  pclose(pipe);
  EXPECT_TRUE(reached) << "the page never wrote " << line;
}

class BrowserPage : public testing::TestWithParam<int> {};

TEST_P(BrowserPage, DocumentElementsGlobalsAndPageEvents) {
  std::string output = runPage("dom", GetParam(), 30);
  EXPECT_NE(output.find("dom page: all checks passed"), std::string::npos) << output;
  // A bundle without an account server starts without an error line about it.
  EXPECT_EQ(output.find("DecodeGzipBase64"), std::string::npos) << output;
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
  EXPECT_NE(output.find("ERROR EVENT main.js:6:17 ErrorEvent"), std::string::npos) << output;
  EXPECT_NE(output.find("ONERROR main.js:6:17 true stack main.js:6:17"), std::string::npos) << output;
  size_t alert = output.find("exception info: [TypeError: ");
  ASSERT_NE(alert, std::string::npos) << output;
  std::string line = output.substr(alert, output.find('\n', alert) - alert);
  EXPECT_NE(line.find("] at line 6 (file:///"), std::string::npos) << line;
  EXPECT_NE(line.find("/errors/main.js:6:17)"), std::string::npos) << line;
}

// Every function of the window, called bare as modules call them, does
// what the same call on the window does.
TEST_P(BrowserPage, EveryFunctionOfTheWindowWorksCalledBare) {
  std::string output = runPage("barecalls", GetParam(), 5);
  EXPECT_NE(output.find("functions called; all checks passed"), std::string::npos) << output;
  EXPECT_EQ(output.find("exception info"), std::string::npos) << output;
}

// The engine collects on its own schedule in either thread mode: a page
// that only makes garbage sees its dropped objects collected, no gc() asked.
TEST_P(BrowserPage, DroppedObjectsAreCollectedWithoutAskingForIt) {
  std::string output = runPage("collector", GetParam(), 240);
  EXPECT_NE(output.find("collector page: all checks passed"), std::string::npos) << output;
  EXPECT_EQ(output.find("exception info"), std::string::npos) << output;
}

TEST_P(BrowserPage, ShaderDirectivesFollowThePreprocessorAndOversizedShadersAreRefused) {
  std::string output = runPage("shaders", GetParam(), 10);
  EXPECT_NE(output.find("shaders page: all checks passed"), std::string::npos) << output;
  EXPECT_NE(output.find("WebGL: shader refused: the shader nests function calls deeper than 256"), std::string::npos)
      << output;
  for (const char* line : {"outer group\n", "    inner line\n", "\nouter line\n", "c: 2\n", "0: a=1\n",
                           "Trace: here\n"})
    EXPECT_NE(output.find(line), std::string::npos) << line << "\n" << output;
  EXPECT_EQ(output.find("exception info"), std::string::npos) << output;
}

// Tiles side by side from an atlas show no seam and a fragment shader keeps
// what half floats lose, whatever precision the shaders declare.
TEST_P(BrowserPage, ShadersComputeInFullFloatsWhateverPrecisionTheyDeclare) {
  std::string output = runPage("precision", GetParam(), 5);
  EXPECT_NE(output.find("precision page: all checks passed"), std::string::npos) << output;
  EXPECT_EQ(output.find("exception info"), std::string::npos) << output;
}

TEST_P(BrowserPage, GlobalsGamesBuildOnBehaveAsInABrowser) {
  std::string output = runPage("globals", GetParam(), 20);
  EXPECT_NE(output.find("globals page: all checks passed"), std::string::npos) << output;
  EXPECT_EQ(output.find("exception info"), std::string::npos) << output;
}

TEST_P(BrowserPage, DepthAndStencilPointsFollowWebGLOverTheDriver) {
  std::string output = runPage("framebuffer", GetParam(), 5);
  EXPECT_NE(output.find("framebuffer page: all checks passed"), std::string::npos) << output;
  EXPECT_EQ(output.find("exception info"), std::string::npos) << output;
}

TEST_P(BrowserPage, DrawChecksFollowChangedIndicesAttachmentsAndSamplers) {
  std::string output = runPage("drawchecks", GetParam(), 5);
  EXPECT_NE(output.find("drawchecks page: all checks passed"), std::string::npos) << output;
  EXPECT_EQ(output.find("exception info"), std::string::npos) << output;
}

TEST_P(BrowserPage, LostContextsRestoreClearedWithoutTheirOldObjects) {
  std::string output = runPage("contextloss", GetParam(), 40, false);
  EXPECT_NE(output.find("contextloss page: all checks passed"), std::string::npos) << output;
  EXPECT_EQ(output.find("exception info"), std::string::npos) << output;
}

TEST_P(BrowserPage, CanvasPathsAndGradientsDrawAntiAliasedPixels) {
  std::string output = runPage("canvas2d", GetParam(), 5, false);
  EXPECT_NE(output.find("canvas2d page: all checks passed"), std::string::npos) << output;
  EXPECT_EQ(output.find("exception info"), std::string::npos) << output;
}

TEST_P(BrowserPage, CanvasesBecomePicturesAndPicturesBitmaps) {
  std::string output = runPage("pictures", GetParam(), 20, false);
  EXPECT_NE(output.find("pictures page: all checks passed"), std::string::npos) << output;
  EXPECT_EQ(output.find("exception info"), std::string::npos) << output;
}

// The page draws gl_FragCoord as red and green into a 200x100 canvas; the
// screen (400x300) shows the canvas at its top left, pixel for pixel.
TEST_P(BrowserPage, TheScreenCanvasIsACanvasOfItsOwn) {
  ScratchDir cache;
  std::string output = runProgram(MORIX_PROGRAM, pageArguments("screencanvas", GetParam(), 5, cache.path()) +
                                                     " --size 400x300 --screenshot " + cache.file("shot.png"));
  EXPECT_NE(output.find("screencanvas page: all checks passed"), std::string::npos) << output;
  int32_t width = 0, height = 0;
  std::vector<unsigned char> pixels;
  ASSERT_TRUE(JMPngFile::read(cache.file("shot.png"), width, height, pixels)) << output;
  ASSERT_EQ(width, 400);
  for (auto [x, y] : {std::pair{10, 20}, std::pair{150, 50}, std::pair{199, 99}}) {
    const unsigned char* p = &pixels[(static_cast<size_t>(100 - 1 - y) * width + x) * 4];
    EXPECT_NEAR(p[0], x + 0.5, 1.0) << x << "," << y;
    EXPECT_NEAR(p[1], y + 0.5, 1.0) << x << "," << y;
    EXPECT_EQ(p[3], 255) << x << "," << y;
  }
}

// Canvases the page never sizes are 300x150; the shown one, drawing
// gl_FragCoord / 511 as red and green, reaches the 400x300 screen at its top
// left pixel for pixel, and nothing of it lies beyond.
TEST_P(BrowserPage, CanvasesThePageNeverSizesAre300By150) {
  ScratchDir cache;
  std::string output = runProgram(MORIX_PROGRAM, pageArguments("canvassize", GetParam(), 5, cache.path()) +
                                                     " --size 400x300 --screenshot " + cache.file("shot.png"));
  EXPECT_NE(output.find("canvassize page: all checks passed"), std::string::npos) << output;
  EXPECT_EQ(output.find("exception info"), std::string::npos) << output;
  int32_t width = 0, height = 0;
  std::vector<unsigned char> pixels;
  ASSERT_TRUE(JMPngFile::read(cache.file("shot.png"), width, height, pixels)) << output;
  ASSERT_EQ(width, 400);
  ASSERT_EQ(height, 300);
  auto at = [&](int x, int top) { return &pixels[(static_cast<size_t>(top) * width + x) * 4]; };
  for (auto [x, y] : {std::pair{10, 20}, std::pair{150, 75}, std::pair{299, 149}}) {
    const unsigned char* p = at(x, 150 - 1 - y);
    EXPECT_NEAR(p[0], (x + 0.5) / 511 * 255, 1.0) << x << "," << y;
    EXPECT_NEAR(p[1], (y + 0.5) / 511 * 255, 1.0) << x << "," << y;
  }
  for (auto [x, top] : {std::pair{300, 10}, std::pair{399, 0}, std::pair{10, 150}, std::pair{299, 299}}) {
    const unsigned char* p = at(x, top);
    EXPECT_EQ(p[0] + p[1] + p[2], 0) << "outside the canvas at " << x << "," << top;
  }
}

// The screen's pixel at (x, top), rows from the top; empty when there is no
// screenshot or the point lies outside it.
std::vector<int> screenPixel(const std::string& png, int x, int top) {
  int32_t width = 0, height = 0;
  std::vector<unsigned char> pixels;
  if (!JMPngFile::read(png, width, height, pixels) || x >= width || top >= height) return {};
  const unsigned char* p = &pixels[(static_cast<size_t>(top) * width + x) * 4];
  return {p[0], p[1], p[2], p[3]};
}

// How many pixels of the screenshot are none of the colours, and the first
// of them; empty when all are.
std::string pixelsOtherThan(const std::string& png, const std::vector<std::vector<int>>& colours) {
  int32_t width = 0, height = 0;
  std::vector<unsigned char> pixels;
  if (!JMPngFile::read(png, width, height, pixels)) return "no screenshot";
  size_t count = 0, first = 0;
  for (size_t i = 0; i < pixels.size() / 4; ++i) {
    std::vector<int> pixel(pixels.begin() + static_cast<long>(i * 4), pixels.begin() + static_cast<long>(i * 4 + 4));
    if (std::find(colours.begin(), colours.end(), pixel) != colours.end()) continue;
    if (count++ == 0) first = i;
  }
  if (count == 0) return "";
  return std::to_string(count) + " pixels, the first at " + std::to_string(first % static_cast<size_t>(width)) +
         "," + std::to_string(first / static_cast<size_t>(width));
}

// A page that draws only on a 2D canvas shows it as a WebGL one is shown:
// the canvas put into the document, else the only canvas that drew, until
// a WebGL context is made. Each page fills its 200x100 canvas blue with a
// red rectangle from (20, 10) to (60, 40); the screen is 400x300.
TEST_P(BrowserPage, A2DCanvasReachesTheScreenAsAWebGLOneDoes) {
  const std::string draw2D = "var c = document.createElement('canvas'); c.width = 200; c.height = 100;\n"
                             "var g = c.getContext('2d'); g.fillStyle = 'blue'; g.fillRect(0, 0, 200, 100);\n"
                             "g.fillStyle = '#f00'; g.fillRect(20, 10, 40, 30);\n";
  const std::string webgl = "var w = document.createElement('canvas').getContext('webgl');\n"
                            "w.clearColor(0, 1, 0, 1); w.clear(w.COLOR_BUFFER_BIT);\n";
  const std::vector<int> blue{0, 0, 255, 255}, red{255, 0, 0, 255}, green{0, 255, 0, 255};
  struct Case {
    const char* name;
    std::string script;
    std::vector<int> inside, outside;
  } cases[] = {
      {"appended", draw2D + "document.body.appendChild(c);\n", red, blue},
      {"only canvas drawn", draw2D, red, blue},
      {"appended after a WebGL check", webgl + draw2D + "document.body.appendChild(c);\n", red, blue},
      {"drawn by a 2D canvas, then WebGL", draw2D + "requestAnimationFrame(function () {\n" + webgl + "});\n",
       green, green},
      {"redrawn each frame", draw2D + "document.body.appendChild(c); var n = 0;\n"
                             "(function frame() { g.fillStyle = n++ % 2 ? '#f00' : '#0f0'; g.fillRect(20, 10, 40, 30);\n"
                             "  if (n < 4) requestAnimationFrame(frame); })();\n",
       red, blue},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    dir.write("main.js", c.script);
    std::string output = runProgram(MORIX_PROGRAM, dir.path() + " --frames 6 --size 400x300 --thread-mode " +
                                                       std::to_string(GetParam()) + " --cache " + dir.file("cache") +
                                                       " --screenshot " + dir.file("shot.png"));
    EXPECT_EQ(output.find("exception info"), std::string::npos) << c.name << "\n" << output;
    EXPECT_EQ(screenPixel(dir.file("shot.png"), 30, 20), c.inside) << c.name << "\n" << output;
    EXPECT_EQ(screenPixel(dir.file("shot.png"), 59, 39), c.inside) << c.name;
    EXPECT_EQ(screenPixel(dir.file("shot.png"), 60, 40), c.outside) << c.name;
    EXPECT_EQ(screenPixel(dir.file("shot.png"), 199, 99), c.outside) << c.name;
    std::vector<int> beyond = screenPixel(dir.file("shot.png"), 250, 150);
    ASSERT_EQ(beyond.size(), 4u) << c.name;
    EXPECT_EQ(beyond[0] + beyond[1] + beyond[2], 0) << c.name;
  }
}

// A page that replaces its canvas is shown the new one: canvas A (400x300)
// fills red for four frames, then is taken out of the document, and a new
// canvas B, smaller (200x150), is put in and filled blue every frame. The
// screen (400x300) shows B at its top left on black, nothing of A; with no
// B it is black.
TEST_P(BrowserPage, AReplacedCanvasLeavesTheScreenToTheNewOne) {
  auto page = [](const std::string& kindA, const std::string& kindB) {
    auto fill = [](const std::string& kind, const std::string& context, const std::string& colour) {
      if (kind == "2d") return context + ".fillStyle = '" + colour + "'; " + context + ".fillRect(0, 0, 400, 300);\n";
      std::string rgb = colour == "#f00" ? "1, 0, 0" : "0, 0, 1";
      return context + ".clearColor(" + rgb + ", 1); " + context + ".clear(" + context + ".COLOR_BUFFER_BIT);\n";
    };
    return "var A = document.createElement('canvas'); A.width = 400; A.height = 300;\n"
           "document.body.appendChild(A); var a = A.getContext('" + kindA + "'), b = null, f = 0;\n"
           "(function frame() {\n  f++;\n"
           "  if (f < 5) { " + fill(kindA, "a", "#f00") + " }\n"
           "  if (f === 5) A.remove();\n" +
           (kindB.empty() ? std::string()
                          : "  if (f === 5) { var B = document.createElement('canvas'); B.width = 200; B.height = 150;\n"
                            "    document.body.appendChild(B); b = B.getContext('" + kindB + "'); }\n"
                            "  if (f >= 5) { " + fill(kindB, "b", "#00f") + " }\n") +
           "  requestAnimationFrame(frame);\n})();\n";
  };
  const std::vector<int> blue{0, 0, 255, 255}, black{0, 0, 0, 255};
  struct Case {
    const char* name;
    std::string script;
    std::vector<int> shown;
  } cases[] = {
      {"2D to 2D", page("2d", "2d"), blue},
      {"WebGL to WebGL", page("webgl", "webgl"), blue},
      {"2D to WebGL", page("2d", "webgl"), blue},
      {"WebGL taken out", page("webgl", ""), black},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    dir.write("main.js", c.script);
    std::string output = runProgram(MORIX_PROGRAM, dir.path() + " --frames 12 --size 400x300 --thread-mode " +
                                                       std::to_string(GetParam()) + " --cache " + dir.file("cache") +
                                                       " --screenshot " + dir.file("shot.png"));
    EXPECT_EQ(output.find("exception info"), std::string::npos) << c.name << "\n" << output;
    for (auto [x, top] : {std::pair{10, 10}, std::pair{199, 149}})
      EXPECT_EQ(screenPixel(dir.file("shot.png"), x, top), c.shown) << c.name << " at " << x << "," << top;
    for (auto [x, top] : {std::pair{200, 10}, std::pair{10, 150}, std::pair{399, 299}}) {
      std::vector<int> beside = screenPixel(dir.file("shot.png"), x, top);
      ASSERT_EQ(beside.size(), 4u) << c.name;
      EXPECT_EQ(beside[0] + beside[1] + beside[2], 0) << c.name << " at " << x << "," << top;
    }
  }
}

// The screen shows every canvas of the document that is not hidden, in
// document order (z-index first), each at its CSS box and weighed by its
// opacity, each element of opacity below 1 holding canvases composited as
// one picture, over black; the
// 400x300 screen is read at a few points per page. Real engines come from
// npm; their rows are left out when the registry cannot be reached.
std::string threeWithStats() {
  std::string three = npmPackageFile("three@0.162.0", "build/three.cjs");
  std::string stats = npmPackageFile("three@0.162.0", "examples/jsm/libs/stats.module.js");
  size_t exported = stats.find("export default Stats;");
  if (three.empty() || exported == std::string::npos) return "";
  stats.replace(exported, 21, "return Stats;");
  return "var THREE = (function () { var exports = {};\n" + three + "\nreturn exports; })();\n"
         "var Stats = (function () {\n" + stats + "\n})();\n"
         "var r = new THREE.WebGLRenderer({ antialias: false }); r.setSize(400, 300); r.setClearColor(0x00ff00, 1);\n"
         "document.body.appendChild(r.domElement);\n"
         "var stats = new Stats(); document.body.appendChild(stats.dom);\n"
         "var scene = new THREE.Scene(), camera = new THREE.OrthographicCamera(-200, 200, 150, -150, -10, 10);\n"
         "scene.add(new THREE.Mesh(new THREE.PlaneGeometry(100, 100), new THREE.MeshBasicMaterial({ color: 0xffffff })));\n"
         "(function loop() { stats.begin(); r.render(scene, camera); stats.end(); requestAnimationFrame(loop); })();\n";
}
std::string phaserFit() {
  std::string phaser = npmPackageFile("phaser@3.90.0", "dist/phaser.min.js");
  if (phaser.empty()) return "";
  return phaser + "\nnew Phaser.Game({ type: Phaser.WEBGL, backgroundColor: '#00ff00', banner: false,\n"
                  "  audio: { noAudio: true }, scale: { mode: Phaser.Scale.FIT, autoCenter: Phaser.Scale.NO_CENTER,\n"
                  "  width: 800, height: 450 }, scene: { create: function () { var s = this;\n"
                  "    s.add.rectangle(400, 225, 100, 100, 0xffffff);\n"
                  "    [[40, 40], [760, 40], [40, 410], [760, 410]].forEach(function (p) {\n"
                  "      s.add.rectangle(p[0], p[1], 80, 80, 0xff0000); });\n"
                  "    var box = s.game.canvas.getBoundingClientRect();\n"
                  "    console.log('BOX ' + Math.round(box.width) + 'x' + Math.round(box.height)); } } });\n";
}

// A page laid out as games lay theirs out, on a 960x640 screen: setup runs
// at the first frame and may change the page every frame (f counts them);
// every canvas is filled with its colour (by its id's first letter) and a
// white square in its bottom-right quarter. At frame 20 the page reports
// each canvas's box and client size and the element at a few points, and
// every pointerdown logs the element it reached with its offset there.
std::string laidOut(const std::string& setup) {
  return "var f = 0, all = [], COLOURS = { G: [0, 153, 0], R: [204, 0, 0], B: [25, 51, 204] };\n"
         "function mk(id, w, h, css, parent, kind) { var c = document.createElement('canvas'); c.id = id;\n"
         "  c.width = w; c.height = h; if (css) c.setAttribute('style', css); (parent || document.body).appendChild(c);\n"
         "  c._kind = kind || '2d'; all.push(c); return c; }\n"
         "function div(css, parent) { var d = document.createElement('div'); if (css) d.setAttribute('style', css);\n"
         "  (parent || document.body).appendChild(d); return d; }\n"
         "function paint(c) { var k = COLOURS[c.id.charAt(0)], w = c.width, h = c.height;\n"
         "  if (c._kind === 'webgl') { var gl = c._gl || (c._gl = c.getContext('webgl')); gl.disable(gl.SCISSOR_TEST);\n"
         "    gl.clearColor(k[0] / 255, k[1] / 255, k[2] / 255, 1); gl.clear(gl.COLOR_BUFFER_BIT);\n"
         "    gl.enable(gl.SCISSOR_TEST); gl.scissor(w * 3 / 4 | 0, 0, w / 4 | 0, h / 4 | 0);\n"
         "    gl.clearColor(1, 1, 1, 1); gl.clear(gl.COLOR_BUFFER_BIT); return; }\n"
         "  var x = c._c || (c._c = c.getContext('2d')); x.fillStyle = 'rgb(' + k.join(',') + ')'; x.fillRect(0, 0, w, h);\n"
         "  x.fillStyle = '#fff'; x.fillRect(w * 3 / 4, h * 3 / 4, w / 4, h / 4); }\n"
         "function name(e) { return e ? e.id || e.tagName : 'null'; }\n"
         "document.addEventListener('pointerdown', function (e) { console.log('TAP ' + e.clientX + ',' + e.clientY + ' ' +\n"
         "  name(e.target) + (e.target._isCanvas ? ' ' + Math.round(e.offsetX) + ',' + Math.round(e.offsetY) : '')); });\n"
         "function report() { all.forEach(function (c) { var r = c.getBoundingClientRect();\n"
         "    console.log('BOX ' + c.id + ' ' + [r.left, r.top, r.width, r.height].map(Math.round).join(',') +\n"
         "                ' client ' + c.clientWidth + 'x' + c.clientHeight); });\n"
         "  console.log('AT ' + [[10, 10], [250, 50], [450, 50], [850, 50], [240, 160], [480, 320], [700, 500], [900, 600]]\n"
         "    .map(function (p) { return p.join(',') + '=' + name(document.elementFromPoint(p[0], p[1])); }).join(' ')); }\n"
         "function setup() {\n" + setup + "\n}\n"
         "(function tick() { requestAnimationFrame(tick); if (f >= 30) return; f++; setup(); all.forEach(paint);\n"
         "  if (f === 20) report(); })();\n";
}

// A page of a real engine whose package npm could not give is left out.
bool leftOut(const char* name, const std::string& script) {
  if (!script.empty()) return false;
  std::printf("%s: left out, its engine could not be fetched from npm\n", name);
  return true;
}

// Runs the script as a game of its own for so many frames on a 400x300
// screen, the last frame written to the folder's shot.png; answers what
// the program wrote.
std::string runOnScreen(ScratchDir& dir, const std::string& script, int threadMode, int frames) {
  dir.write("main.js", script);
  return runProgram(MORIX_PROGRAM, dir.path() + " --frames " + std::to_string(frames) + " --size 400x300 --thread-mode " +
                                       std::to_string(threadMode) + " --cache " + dir.file("cache") + " --screenshot " +
                                       dir.file("shot.png"));
}

TEST_P(BrowserPage, TheScreenShowsEveryVisibleCanvasAtItsBox) {
  const std::string helpers =
      "var f = 0;\n"
      "function mk(w, h, style) { var c = document.createElement('canvas'); c.width = w; c.height = h;\n"
      "  for (var k in style || {}) c.style[k] = style[k]; return c; }\n"
      "function fill(c, r, g, b) { var gl = c._g || (c._g = c.getContext('webgl')); gl.disable(gl.SCISSOR_TEST);\n"
      "  gl.clearColor(r, g, b, 1); gl.clear(gl.COLOR_BUFFER_BIT); return gl; }\n"
      "function paint(c, css, x, y, w, h) { var g = c._c || (c._c = c.getContext('2d')); g.fillStyle = css;\n"
      "  g.fillRect(x, y, w, h); }\n"
      "function each(fn) { (function frame() { f++; fn(); requestAnimationFrame(frame); })(); }\n"
      "var body = document.body;\n";
  auto gameAndScratch = [&](const std::string& put) {
    return helpers + "var G = mk(400, 300); body.appendChild(G);\n" + put +
           "each(function () { fill(G, 0, 1, 0); paint(H, '#f00', 0, 0, 100, 50); });\n";
  };
  auto swap = [&](const std::string& how) {
    return helpers + "var A = mk(400, 300), B = null; body.appendChild(A);\n"
                     "each(function () { if (f < 3) fill(A, 1, 0, 0);\n"
                     "  if (f === 3) { B = mk(400, 300); " + how + "; }\n"
                     "  if (B) fill(B, 0, 0, 1); });\n";
  };
  using Colour = std::vector<int>;
  const Colour red{255, 0, 0, 255}, green{0, 255, 0, 255}, blue{0, 0, 255, 255}, white{255, 255, 255, 255},
      black{0, 0, 0, 255}, redAt60OverGreen{153, 102, 0, 255}, cssGreen{0, 153, 0, 255}, cssRed{204, 0, 0, 255},
      cssBlue{25, 51, 204, 255};
  struct Point {
    int x, top;
    Colour colour;
  };
  struct Tap {
    int x, top;
    std::string reached; // "TAP x,y element [offset]"
  };
  struct Case {
    const char* name;
    std::string script;
    std::vector<Point> points;
    std::string line = "";
    int frames = 6;
    // The rows laid out as in a browser, on a 960x640 screen: the lines a
    // browser's page wrote for the same layout, and where its taps went.
    std::vector<std::string> lines = {};
    std::vector<Tap> taps = {};
    std::string size = "400x300";
  } cases[] = {
      {"display:none scratch canvas", gameAndScratch("var H = mk(100, 50, { display: 'none' }); body.appendChild(H);\n"),
       {{10, 10, green}, {200, 150, green}}},
      {"visibility:hidden scratch canvas",
       gameAndScratch("var H = mk(100, 50, { visibility: 'hidden' }); body.appendChild(H);\n"),
       {{10, 10, green}, {200, 150, green}}},
      {"canvas in a hidden div",
       gameAndScratch("var D = document.createElement('div'); D.style.cssText = 'display: none';\n"
                      "body.appendChild(D); var H = mk(100, 50); D.appendChild(H);\n"),
       {{10, 10, green}, {200, 150, green}}},
      {"opacity 0", gameAndScratch("var H = mk(100, 50, { opacity: '0' }); body.appendChild(H);\n"),
       {{10, 10, green}, {200, 150, green}}},
      {"2D HUD over WebGL",
       helpers + "var G = mk(400, 300), H = mk(100, 50, { position: 'absolute', left: '20px', top: '10px' });\n"
                 "body.appendChild(G); body.appendChild(H);\n"
                 "each(function () { fill(G, 0, 1, 0); H.width = 100; paint(H, '#f00', 0, 0, 50, 50); });\n",
       {{30, 20, red}, {69, 59, red}, {100, 30, green}, {10, 5, green}, {200, 150, green}}},
      {"canvas of opacity 0.8 in a div of 0.75 over one of no-number opacity",
       helpers + "var G = mk(400, 300, { opacity: 'most' }), D = document.createElement('div');\n"
                 "var H = mk(100, 50, { opacity: '0.8' }); D.style.cssText = 'opacity: 0.75; position: absolute; "
                 "left: 20px; top: 10px';\nbody.appendChild(G); body.appendChild(D); D.appendChild(H);\n"
                 "each(function () { fill(G, 0, 1, 0); fill(H, 1, 0, 0); });\n",
       {{20, 10, redAt60OverGreen}, {119, 59, redAt60OverGreen}, {120, 30, green}, {200, 150, green}}},
      // Each element of opacity below 1 is one picture weighed once, as a
      // browser composites it: overlapping canvases in it hide one another.
      {"groups of opacity: overlapping, nested, of opacity 0 and of one",
       helpers + "function group(css, kids) { var d = document.createElement('div'); d.style.cssText = css;\n"
                 "  kids.forEach(function (k) { d.appendChild(k); }); return d; }\n"
                 "function at(w, h) { return mk(w, h, { position: 'absolute', left: '0px', top: '0px' }); }\n"
                 "var R1 = at(100, 100), B1 = at(50, 50), R2 = at(100, 100), G2 = at(100, 100), B2 = at(100, 100);\n"
                 "var R3 = at(100, 100), B3 = at(100, 100), W = at(100, 100), g = 'position:absolute;top:0;left:';\n"
                 "body.appendChild(group(g + '0;opacity:0.6', [R1, B1]));\n"
                 "body.appendChild(group(g + '100px;opacity:0.6', [R2, group(g + '0;opacity:0.6667', [G2, B2])]));\n"
                 "body.appendChild(group(g + '200px;opacity:0', [R3, B3]));\n"
                 "body.appendChild(group(g + '300px;opacity:0.6', [W]));\n"
                 "each(function () { [R1, R2, R3].forEach(function (c) { fill(c, 1, 0, 0); });\n"
                 "  [B1, B2, B3].forEach(function (c) { fill(c, 0, 0, 1); }); fill(G2, 0, 1, 0); fill(W, 1, 1, 1); });\n",
       {{25, 25, {0, 0, 153, 255}}, {75, 75, {153, 0, 0, 255}}, {150, 50, {51, 0, 102, 255}}, {250, 50, black},
        {350, 50, {153, 153, 153, 255}}, {200, 200, black}}},
      {"two WebGL canvases side by side",
       helpers + "var A = mk(200, 300), B = mk(200, 300, { position: 'absolute', left: '200px', top: '0px' });\n"
                 "body.appendChild(A); body.appendChild(B); each(function () { fill(A, 1, 0, 0); fill(B, 0, 0, 1); });\n",
       {{100, 150, red}, {300, 150, blue}}},
      {"z-index lifts an earlier canvas",
       helpers + "var B = mk(100, 100, { position: 'absolute', zIndex: '2' }), A = mk(400, 300);\n"
                 "body.appendChild(B); body.appendChild(A);\n"
                 "each(function () { paint(B, '#f00', 0, 0, 100, 100); fill(A, 0, 1, 0); });\n",
       {{50, 50, red}, {150, 150, green}}},
      {"CSS size scales the canvas",
       helpers + "var G = mk(800, 600, { width: '400px', height: '300px' }); body.appendChild(G);\n"
                 "var box = G.getBoundingClientRect(); console.log('BOX ' + box.width + 'x' + box.height);\n"
                 "each(function () { var gl = fill(G, 0, 1, 0); gl.enable(gl.SCISSOR_TEST); gl.scissor(700, 500, 100, 100);\n"
                 "  gl.clearColor(1, 0, 0, 1); gl.clear(gl.COLOR_BUFFER_BIT); });\n",
       {{390, 10, red}, {340, 60, green}, {200, 150, green}}, "BOX 400x300"},
      {"margins move the canvas",
       helpers + "var G = mk(200, 100, { marginLeft: '100px', marginTop: '50px' }); body.appendChild(G);\n"
                 "each(function () { fill(G, 0, 1, 0); });\n",
       {{110, 60, green}, {299, 149, green}, {50, 20, black}, {300, 150, black}}},
      {"replaceChild", swap("body.replaceChild(B, A)"), {{10, 10, blue}, {399, 299, blue}}},
      {"replaceWith", swap("A.replaceWith(B)"), {{10, 10, blue}, {399, 299, blue}}},
      {"append and isConnected",
       helpers + "var G = mk(400, 300), was = G.isConnected; body.append(G);\n"
                 "console.log('CONNECTED ' + was + ',' + G.isConnected); each(function () { fill(G, 0, 1, 0); });\n",
       {{10, 10, green}, {399, 299, green}}, "CONNECTED false,true"},
      {"moved out of a hidden div",
       helpers + "var D1 = document.createElement('div'), D2 = document.createElement('div'), G = mk(400, 300);\n"
                 "D1.style.display = 'none'; body.appendChild(D1); body.appendChild(D2); D1.appendChild(G);\n"
                 "each(function () { if (f === 3) D2.appendChild(G); fill(G, 0, 1, 0); });\n",
       {{10, 10, green}, {399, 299, green}}},
      {"three.js with its stats panel", threeWithStats(), {{200, 150, white}, {300, 250, green}, {100, 100, green}}, "",
       20},
      {"Phaser FIT at scale 1", phaserFit(),
       {{200, 112, white}, {380, 20, red}, {380, 205, red}, {200, 60, green}, {200, 260, black}}, "BOX 400x225", 40},
      {"a minimap anchored by right and bottom",
       laidOut("if (f === 1) { mk('G', 960, 640, '', null, 'webgl'); mk('R', 200, 150, 'position:absolute;right:10px;bottom:10px'); }"),
       {{20, 20, cssGreen}, {760, 490, cssRed}, {940, 620, white}, {955, 635, white}}, "", 40,
       {"BOX R 750,480,200,150 client 200x150",
        "AT 10,10=G 250,50=G 450,50=G 850,50=G 240,160=G 480,320=G 700,500=G 900,600=R"},
       {{10, 10, "TAP 10,10 G 10,10"}, {900, 600, "TAP 900,600 R 150,120"}}, "960x640"},
      {"percentages of a padded positioned parent",
       laidOut("if (f === 1) mk('G', 400, 300, 'width:100%;height:100%',\n"
               "  div('position:absolute;left:100px;top:50px;width:400px;height:300px;padding:20px'));"),
       {{130, 80, cssGreen}, {110, 60, black}, {510, 360, white}, {530, 380, black}}, "", 40,
       {"BOX G 120,70,400,300 client 400x300",
        "AT 10,10=HTML 250,50=DIV 450,50=DIV 850,50=HTML 240,160=G 480,320=G 700,500=HTML 900,600=HTML"},
       {{240, 160, "TAP 240,160 G 120,90"}, {10, 10, "TAP 10,10 HTML"}}, "960x640"},
      {"an absolute canvas in a parent with a margin",
       laidOut("if (f === 1) mk('G', 400, 300, 'position:absolute;left:0px;top:0px', div('margin-left:300px'));"),
       {{20, 20, cssGreen}, {390, 290, white}, {450, 50, black}}, "", 40,
       {"BOX G 0,0,400,300 client 400x300",
        "AT 10,10=G 250,50=G 450,50=HTML 850,50=HTML 240,160=G 480,320=HTML 700,500=HTML 900,600=HTML"},
       {{100, 100, "TAP 100,100 G 100,100"}}, "960x640"},
      {"a drawing buffer sized from clientWidth",
       laidOut("if (f === 1) { var c = mk('G', 300, 150, 'position:absolute;left:100px;top:100px;width:400px;height:400px');\n"
               "  c.width = c.clientWidth; c.height = c.clientHeight; console.log('BUFFER ' + c.width + 'x' + c.height); }"),
       {{110, 110, cssGreen}, {490, 490, white}, {390, 390, cssGreen}, {510, 300, black}}, "BUFFER 400x400", 40,
       {"BOX G 100,100,400,400 client 400x400"}, {{480, 320, "TAP 480,320 G 380,220"}}, "960x640"},
      {"hidden in five ways, one shown again",
       laidOut("if (f !== 1) return; mk('G', 960, 640, '', null, 'webgl');\n"
               "mk('R1', 100, 100, 'position:absolute;left:0px;top:0px').setAttribute('hidden', '');\n"
               "mk('R2', 100, 100, 'position:absolute;left:200px;top:0px;opacity:0%');\n"
               "mk('R3', 100, 100, 'position:absolute;left:400px;top:0px;display:none !important');\n"
               "mk('R4', 100, 100, 'position:absolute;left:600px;top:0px', div('visibility:hidden'));\n"
               "mk('R5', 100, 100, 'position:absolute;left:800px;top:0px;visibility:visible', div('visibility:hidden'));\n"
               "var s = mk('R6', 100, 100, 'position:absolute;left:0px;top:200px'); s.style.setProperty('display', 'none', 'important');\n"
               "console.log('STYLE ' + s.style.getPropertyValue('display') + ' ' + s.style.getPropertyPriority('display'));"),
       {{50, 50, cssGreen}, {250, 50, cssGreen}, {450, 50, cssGreen}, {650, 50, cssGreen}, {850, 50, cssRed},
        {50, 250, cssGreen}},
       "STYLE none important", 40,
       {"BOX R1 0,0,0,0 client 0x0", "BOX R2 200,0,100,100 client 100x100", "BOX R3 0,0,0,0 client 0x0",
        "BOX R5 800,0,100,100 client 100x100",
        "AT 10,10=G 250,50=R2 450,50=G 850,50=R5 240,160=G 480,320=G 700,500=G 900,600=G"},
       {{250, 50, "TAP 250,50 R2 50,50"}, {450, 50, "TAP 450,50 G 450,50"}}, "960x640"},
      {"a positioned canvas paints over a static one after it",
       laidOut("if (f === 1) { mk('R', 960, 640, 'position:absolute;left:0;top:0'); mk('B', 960, 640, '', null, 'webgl'); }"),
       {{20, 20, cssRed}}, "", 40, {"AT 10,10=R 250,50=R"}, {{100, 100, "TAP 100,100 R 100,100"}}, "960x640"},
      {"z-index counts on positioned canvases only",
       laidOut("if (f === 1) { mk('R', 960, 640, 'z-index:5'); mk('B', 960, 640, 'position:absolute;left:0;top:0', null, 'webgl'); }"),
       {{20, 20, cssBlue}}, "", 40, {"AT 10,10=B 250,50=B"}, {{100, 100, "TAP 100,100 B 100,100"}}, "960x640"},
      // R is on top at frame 20, when the page reports, and B from frame 30.
      {"a z-index swap is hit at once",
       laidOut("if (f === 1) { mk('R', 960, 640, 'position:absolute;left:0;top:0');\n"
               "  mk('B', 960, 640, 'position:absolute;left:0;top:0', null, 'webgl'); }\n"
               "if (f % 10 === 0) { var rTop = (f / 10) % 2 === 0; all[0].style.zIndex = rTop ? '2' : '1';\n"
               "  all[1].style.zIndex = rTop ? '1' : '2'; }"),
       {{20, 20, cssBlue}}, "", 40, {"AT 10,10=R 250,50=R"}, {}, "960x640"},
      {"unitless lengths are dropped",
       laidOut("if (f === 1) mk('G', 480, 320, 'position:absolute;left:100;top:100;width:960;height:640');"),
       {{20, 20, cssGreen}, {470, 310, white}, {490, 330, black}}, "", 40,
       {"BOX G 0,0,480,320 client 480x320"}, {}, "960x640"},
      {"margins and the body's box",
       laidOut("if (f === 1) mk('G', 640, 480, 'margin-left:160px;margin-top:80px');"),
       {{170, 90, cssGreen}, {150, 70, black}}, "", 40,
       {"BOX G 160,80,640,480 client 640x480",
        "AT 10,10=BODY 250,50=BODY 450,50=BODY 850,50=BODY 240,160=G 480,320=G 700,500=G 900,600=HTML"},
       {{100, 100, "TAP 100,100 BODY"}, {240, 160, "TAP 240,160 G 80,80"}}, "960x640"},
  };
  for (const Case& c : cases) {
    if (leftOut(c.name, c.script)) continue;
    ScratchDir dir;
    dir.write("main.js", c.script);
    // Each tap is a finger down at frame 22 + 4n and up two frames later.
    std::string taps;
    int frame = 22;
    for (const Tap& tap : c.taps) {
      std::string at = std::to_string(tap.x) + " " + std::to_string(tap.top) + "\n";
      taps += std::to_string(frame) + " 0 0 " + at + std::to_string(frame + 2) + " 1 0 " + at;
      frame += 4;
    }
    dir.write("taps", taps);
    std::string output = runProgram(MORIX_PROGRAM, dir.path() + " --frames " + std::to_string(c.frames) +
                                                       " --size " + c.size + " --thread-mode " +
                                                       std::to_string(GetParam()) + " --cache " + dir.file("cache") +
                                                       " --screenshot " + dir.file("shot.png") +
                                                       (taps.empty() ? "" : " --input " + dir.file("taps")));
    EXPECT_EQ(output.find("exception info"), std::string::npos) << c.name << "\n" << output;
    EXPECT_NE(output.find(c.line), std::string::npos) << c.name << "\n" << output;
    for (const std::string& line : c.lines)
      EXPECT_NE(output.find(line), std::string::npos) << c.name << ": " << line << "\n" << output;
    for (const Tap& tap : c.taps)
      EXPECT_NE(output.find(tap.reached + "\n"), std::string::npos) << c.name << ": " << tap.reached << "\n" << output;
    for (const Point& p : c.points)
      EXPECT_EQ(screenPixel(dir.file("shot.png"), p.x, p.top), p.colour) << c.name << " at " << p.x << "," << p.top;
  }
}

// Pages stacked at random (pages/stacking): wherever elementFromPoint
// answers a canvas, the screen shows that canvas's colour, so the boxes
// and paint order the screen uses are the ones input is routed by; and
// each page keeps the rules of positioned boxes it is checked against.
TEST_P(BrowserPage, WhatAPointHitsIsWhatTheScreenShowsThere) {
  ScratchDir shots;
  const int framesPerPage = 4;
  std::string output =
      runProgram(MORIX_PROGRAM, pageArguments("stacking", GetParam(), 48 * framesPerPage, shots.file("cache")) +
                                    " --size 480x320 --screenshot-every 4 " + shots.path());
  EXPECT_EQ(output.find("exception info"), std::string::npos) << output;
  const std::vector<std::vector<int>> colours{{255, 0, 0, 255},   {0, 255, 0, 255},   {0, 0, 255, 255},
                                              {255, 255, 0, 255}, {0, 255, 255, 255}, {255, 0, 255, 255}};
  std::regex page("PAGE (\\d+) ([^\\n]*)"), point("(\\d+),(\\d+)=C(\\d)");
  int pages = 0, canvasHits = 0;
  for (std::sregex_iterator it(output.begin(), output.end(), page), end; it != end; ++it, ++pages) {
    int number = std::stoi((*it)[1]);
    char name[32];
    std::snprintf(name, sizeof name, "/frame-%06d.png", (number + 1) * framesPerPage);
    int32_t width = 0, height = 0;
    std::vector<unsigned char> pixels;
    ASSERT_TRUE(JMPngFile::read(shots.path() + name, width, height, pixels)) << name;
    std::string points = (*it)[2];
    for (std::sregex_iterator at(points.begin(), points.end(), point); at != end; ++at, ++canvasHits) {
      int x = std::stoi((*at)[1]), top = std::stoi((*at)[2]), canvas = std::stoi((*at)[3]);
      ASSERT_TRUE(x < width && top < height) << name;
      const unsigned char* p = &pixels[(static_cast<size_t>(top) * width + x) * 4];
      EXPECT_EQ((std::vector<int>{p[0], p[1], p[2], p[3]}), colours.at(static_cast<size_t>(canvas)))
          << "page " << number << " at " << x << "," << top << " hits C" << canvas;
    }
  }
  EXPECT_EQ(pages, 48) << output;
  // The rules the page checks on itself (pages/stacking/main.js).
  size_t failed = output.find("RULE FAIL");
  EXPECT_EQ(failed, std::string::npos) << output.substr(failed == std::string::npos ? 0 : failed, 200);
  int kept = 0;
  for (size_t at = output.find("RULE OK"); at != std::string::npos; at = output.find("RULE OK", at + 1)) ++kept;
  EXPECT_GT(kept, 48) << output;
  EXPECT_GT(canvasHits, 48 * 30) << "the pages hit too few canvases to tell";
}

// The table of listener orders and stops over the path window, document,
// html, body, a div and a canvas (pages/dispatch), and two real taps
// through the same path: the second is stopped in the document's capture
// listener and never reaches the canvas.
TEST_P(BrowserPage, EventsRunTheirListenersInTheOrderAndWithTheStopsOfTheDomStandard) {
  ScratchDir dir;
  dir.write("taps", "5 0 0 100 100\n7 1 0 100 100\n10 0 0 200 200\n12 1 0 200 200\n");
  std::string output = runProgram(MORIX_PROGRAM, pageArguments("dispatch", GetParam(), 20, dir.file("cache")) +
                                                     " --size 480x320 --input " + dir.file("taps"));
  size_t failed = output.find("DISPATCH FAIL");
  EXPECT_EQ(failed, std::string::npos) << output.substr(failed == std::string::npos ? 0 : failed, 400);
  EXPECT_NE(output.find("DISPATCH checked 22 failed 0"), std::string::npos) << output;
  EXPECT_NE(output.find("TAP 1 W-CAP D-CAP TGT D-BUB W-BUB"), std::string::npos) << output;
  EXPECT_NE(output.find("TAP 2 W-CAP D-CAP\n"), std::string::npos) << output;
}

// Fingers go down, move and lift at random (up to three at once) over a
// page that captures and lets go of them at random (pages/capture), which
// checks each pointer event against Pointer Events' capture rules.
TEST_P(BrowserPage, PointerCaptureHoldsOverEveryOrderOfFingersAndCalls) {
  ScratchDir dir;
  unsigned seed = 93;
  auto next = [&seed](int below) {
    seed = seed * 1103515245u + 12345u;
    return static_cast<int>((seed >> 8) % static_cast<unsigned>(below));
  };
  auto point = [&](int finger) {
    return " " + std::to_string(finger) + " " + std::to_string(next(480)) + " " + std::to_string(next(320));
  };
  std::string records;
  std::vector<int> held;
  for (int frame = 5; frame < 195; ++frame) {
    std::string line = std::to_string(frame);
    int choice = next(4);
    if (held.empty()) {
      held.push_back(next(3));
      line += " 0" + point(held.back());
    } else if (choice == 0 && held.size() < 3) {
      int finger = 0;
      while (std::find(held.begin(), held.end(), finger) != held.end()) ++finger;
      held.push_back(finger);
      line += " 5" + point(finger);
    } else if (choice == 1) {
      size_t lifted = static_cast<size_t>(next(static_cast<int>(held.size())));
      line += (held.size() == 1 ? " 1" : " 6") + point(held[lifted]);
      held.erase(held.begin() + static_cast<long>(lifted));
    } else {
      line += " 2";
      for (int finger : held) line += point(finger);
    }
    records += line + "\n";
  }
  dir.write("fingers", records);
  std::string output = runProgram(MORIX_PROGRAM, pageArguments("capture", GetParam(), 200, dir.file("cache")) +
                                                     " --size 480x320 --input " + dir.file("fingers"));
  EXPECT_EQ(output.find("exception info"), std::string::npos) << output;
  size_t failed = output.find("CAPTURE FAIL");
  EXPECT_EQ(failed, std::string::npos) << output.substr(failed == std::string::npos ? 0 : failed, 400);
  size_t last = output.rfind("CAPTURE checked ");
  ASSERT_NE(last, std::string::npos) << output;
  EXPECT_GT(std::stoi(output.substr(last + 16)), 300) << "too few pointer events to tell";
}

// Engines from npm reach their first scene and draw it: each page clears a
// 400x300 screen green and puts a red square of 100x100 (about) at its
// middle. Phaser's is a tilemap of red and green tiles from one atlas,
// filtered as its default is: every pixel is one tile's or the other's, no
// seam between them. p5's 2D shapes need Path2D, which the runtime does not
// have, so its 2D row sets the square's pixels; LittleJS gets
// OffscreenCanvas as a document canvas, and its canvas is put back at the
// top left, the runtime placing boxes without CSS transforms.
std::string engineScene(const std::string& package, const std::string& file, const std::string& before,
                        const std::string& scene) {
  std::string engine = npmPackageFile(package, file);
  return engine.empty() ? "" : before + engine + "\n;" + scene;
}
std::string p5Scene(const std::string& renderer, const std::string& square) {
  return engineScene("p5@2.4.0", "lib/p5.min.js", "",
                     "new p5(function (p) {\n"
                     "  p.setup = function () { p.createCanvas(400, 300" + renderer + "); p.pixelDensity(1); };\n"
                     "  p.draw = function () { p.background(0, 255, 0);\n" + square + "  };\n"
                     "});\n");
}

TEST_P(BrowserPage, EnginesFromNpmDrawTheirFirstScene) {
  const std::vector<int> red{255, 0, 0, 255}, green{0, 255, 0, 255};
  struct Case {
    const char* name;
    std::string script;
    bool onlyRedAndGreen = false;
  } cases[] = {
      {"Phaser tilemap",
       engineScene("phaser@3.90.0", "dist/phaser.min.js", "",
                   "new Phaser.Game({ type: Phaser.WEBGL, width: 400, height: 300, backgroundColor: '#00ff00',\n"
                   "  banner: false, audio: { noAudio: true }, scene: { create: function () {\n"
                   "    var g = this.add.graphics();\n"
                   "    g.fillStyle(0xff0000).fillRect(0, 0, 32, 32).fillStyle(0x00ff00).fillRect(32, 0, 32, 32);\n"
                   "    g.generateTexture('tiles', 64, 32); g.destroy();\n"
                   "    var rows = [];\n"
                   "    for (var y = 0; y < 10; y++) { rows.push([]);\n"
                   "      for (var x = 0; x < 13; x++) rows[y].push(x >= 5 && x < 8 && y >= 3 && y < 6 ? 0 : 1); }\n"
                   "    var map = this.make.tilemap({ data: rows, tileWidth: 32, tileHeight: 32 });\n"
                   "    map.createLayer(0, map.addTilesetImage('tiles'), 0, 0); } } });\n"),
       true},
      {"PixiJS 8", engineScene("pixi.js@8.23.0", "dist/pixi.min.js", "",
                               "(async function () { var app = new PIXI.Application();\n"
                               "  await app.init({ width: 400, height: 300, background: '#00ff00', preference: 'webgl' });\n"
                               "  document.body.appendChild(app.canvas);\n"
                               "  app.stage.addChild(new PIXI.Graphics().rect(150, 100, 100, 100).fill(0xff0000));\n"
                               "})();\n")},
      {"p5 2D", p5Scene("", "    p.loadPixels();\n"
                            "    for (var y = 100; y < 200; y++) for (var x = 150; x < 250; x++)\n"
                            "      p.pixels.set([255, 0, 0, 255], (y * 400 + x) * 4);\n"
                            "    p.updatePixels();\n")},
      {"p5 WEBGL", p5Scene(", p.WEBGL", "    p.noStroke(); p.fill(255, 0, 0); p.rect(-50, -50, 100, 100);\n")},
      // The form p5's starter ships in: the library as a page's script loads
      // it, the sketch's setup and draw global functions beside it.
      {"p5 global mode", engineScene("p5@2.4.0", "lib/p5.js", "",
                                     "function setup() { createCanvas(400, 300, WEBGL); pixelDensity(1); }\n"
                                     "function draw() { background(0, 255, 0); noStroke(); fill(255, 0, 0);\n"
                                     "  rect(-50, -50, 100, 100); }\n")},
      // A game's own top-level names that the window has as well.
      {"PixiJS 8 beside the page's own print, gc, alert and history",
       engineScene("pixi.js@8.23.0", "dist/pixi.min.js",
                   "const print = function (text) { console.log(text); };\n"
                   "let gc = { collected: 0 }, history = [], status = 'start';\n"
                   "function alert(text) { print('alert ' + text); }\n",
                   "(async function () { var app = new PIXI.Application();\n"
                   "  await app.init({ width: 400, height: 300, background: '#00ff00', preference: 'webgl' });\n"
                   "  document.body.appendChild(app.canvas);\n"
                   "  app.stage.addChild(new PIXI.Graphics().rect(150, 100, 100, 100).fill(0xff0000));\n"
                   "  history.push('drawn'); print('drawn ' + history.length + ' ' + gc.collected + ' ' + status);\n"
                   "})();\n")},
      {"LittleJS 2D", engineScene("littlejsengine@1.20.0", "dist/littlejs.js",
                                  "var OffscreenCanvas = function (width, height) {\n"
                                  "  var canvas = document.createElement('canvas');\n"
                                  "  canvas.width = width; canvas.height = height; return canvas; };\n",
                                  "setGLEnable(false); setCanvasFixedSize(vec2(400, 300));\n"
                                  "engineInit(function () { canvasClearColor = new Color(0, 1, 0);\n"
                                  "    mainCanvas.style.cssText = 'position: absolute; left: 0; top: 0'; },\n"
                                  "  function () {}, function () {},\n"
                                  "  function () { drawRect(cameraPos, vec2(3, 3), new Color(1, 0, 0)); }, function () {});\n")},
  };
  for (const Case& c : cases) {
    if (leftOut(c.name, c.script)) continue;
    ScratchDir dir;
    std::string output = runOnScreen(dir, c.script, GetParam(), 40);
    EXPECT_EQ(output.find("exception info"), std::string::npos) << c.name << "\n" << output;
    EXPECT_NE(output.find("morix: stopped after 40 frames, 0 alerts"), std::string::npos) << c.name << "\n" << output;
    for (auto [x, top] : {std::pair{200, 150}, std::pair{160, 110}, std::pair{240, 190}})
      EXPECT_EQ(screenPixel(dir.file("shot.png"), x, top), red) << c.name << " at " << x << "," << top;
    for (auto [x, top] : {std::pair{20, 20}, std::pair{380, 280}, std::pair{100, 150}})
      EXPECT_EQ(screenPixel(dir.file("shot.png"), x, top), green) << c.name << " at " << x << "," << top;
    if (c.onlyRedAndGreen) EXPECT_EQ(pixelsOtherThan(dir.file("shot.png"), {red, green}), "") << c.name;
  }
}

// Runs the program as another process holds the cache's storage lock; that
// process lets go once the program has written letGoAt, or never when it is
// empty. Answers what the program wrote.
std::string runHoldingTheStore(const std::string& cache, const std::string& arguments, const std::string& letGoAt) {
  std::filesystem::create_directories(cache + "/localstorage");
  int fd = open((cache + "/localstorage/.webstorage.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  EXPECT_EQ(fd >= 0 ? flock(fd, LOCK_EX) : -1, 0);
  int status = -1;
  std::string output = runProgramWatched(
      "exec " MORIX_PROGRAM " " + arguments,
      [&](const std::string& written, pid_t) {
        if (fd >= 0 && !letGoAt.empty() && written.find(letGoAt) != std::string::npos) {
          close(fd);
          fd = -1;
        }
      },
      status);
  if (fd >= 0) close(fd);
  return output + "\nEXIT " + std::to_string(status);
}

// The mean time between the frames a run of the storage page logged after
// its first, or -1 when it logged fewer than three.
double meanFrameGapMs(const std::string& output) {
  std::regex line("frame (\\d+) at (\\d+) ms");
  std::vector<std::pair<long, long long>> frames;
  for (std::sregex_iterator it(output.begin(), output.end(), line), end; it != end; ++it)
    frames.emplace_back(std::stol((*it)[1]), std::stoll((*it)[2]));
  if (frames.size() < 3) return -1;
  auto [firstFrame, firstAt] = frames[1];
  auto [lastFrame, lastAt] = frames.back();
  return static_cast<double>(lastAt - firstAt) / static_cast<double>(lastFrame - firstFrame);
}

// The even runs write a large item every frame: one is killed mid-write,
// one runs while another process holds the store and lets go only as the
// run stops, its frames coming at their usual pace meanwhile; the run after
// each finds one whole state of it. A store held past the stop's last wait
// keeps that run's changes beside it, and the run after finds them too.
TEST_P(BrowserPage, LocalStorageSurvivesARestartAndAKillMidWrite) {
  ScratchDir cache;
  // A frame that writes megabytes may be counted past the last in thread
  // mode 2, so only the run's clean end is asked of these runs.
  std::string first = runProgram(MORIX_PROGRAM, pageArguments("storage", GetParam(), 5, cache.path()));
  EXPECT_NE(first.find("storage page: run 1 all checks passed"), std::string::npos) << first;
  std::string beside = runHoldingTheStore(cache.path(), pageArguments("storage", GetParam(), 8, cache.path()), "");
  EXPECT_NE(beside.find("they are kept beside it and merged at its next write"), std::string::npos) << beside;
  EXPECT_NE(beside.find("morix: stopped after "), std::string::npos) << beside;
  // The held run's items are read, whole; how many frames it wrote before
  // setItem refused more depends on the machine's load.
  std::string after = runProgram(MORIX_PROGRAM, pageArguments("storage", GetParam(), 5, cache.path()));
  EXPECT_NE(after.find("storage page: run 3 "), std::string::npos) << after;
  EXPECT_EQ(after.find("FAIL kept across runs"), std::string::npos) << after;
  EXPECT_EQ(after.find("FAIL a whole state"), std::string::npos) << after;
  auto kill = [&] { killPageAtLine(cache.path(), "storage", GetParam(), "saved 5\n"); };
  auto holdUntilTheStop = [&] {
    std::string held = runHoldingTheStore(cache.path(), pageArguments("storage", GetParam(), 8, cache.path()),
                                          "as the script ends");
    EXPECT_NE(held.find("the changes that waited are saved"), std::string::npos) << held;
    // A retry that waited for the held lock would stall each frame for its
    // quarter-second wait; the bound leaves room for a slow sanitizer build.
    double gap = meanFrameGapMs(held);
    EXPECT_GE(gap, 0) << held;
    EXPECT_LT(gap, 220) << held;
  };
  for (auto [end, checkRun] : {std::pair<std::function<void()>, int>{kill, 5}, {holdUntilTheStop, 7}}) {
    end();
    std::string last = runProgram(MORIX_PROGRAM, pageArguments("storage", GetParam(), 5, cache.path()));
    EXPECT_NE(last.find("morix: stopped after "), std::string::npos) << last;
    EXPECT_NE(last.find("storage page: run " + std::to_string(checkRun) + " all checks passed"), std::string::npos)
        << last;
    EXPECT_EQ(last.find("exception info"), std::string::npos) << last;
  }
}

// A store file damaged on disk (random bytes, cut in half, emptied) is
// renamed aside untouched with a log line naming it; the game starts with
// an empty store and its next write goes to a fresh file.
TEST_P(BrowserPage, ADamagedStoreIsKeptAsideAndTheGameStartsEmpty) {
  ScratchDir cache, game;
  auto run = [&](const std::string& script) {
    std::ofstream(game.file("main.js")) << script;
    return runProgram(MORIX_PROGRAM, game.path() + " --frames 3 --thread-mode " + std::to_string(GetParam()) +
                                         " --cache " + cache.path());
  };
  run("for (var i = 0; i < 50; i++) localStorage.setItem('x' + i, 'X' + i);");
  std::string folder = cache.file("localstorage");
  std::string slot;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    std::string name = entry.path().filename().string();
    if (name.rfind("webstorage-", 0) == 0 && name.size() > 2 && name.compare(name.size() - 2, 2, ".0") == 0 &&
        name.find("_002f_002f.") == std::string::npos)
      slot = entry.path().string();
  }
  ASSERT_FALSE(slot.empty());
  std::string whole = ScratchDir::read(slot);
  std::string random;
  for (int i = 0; i < 4000; i++) random += static_cast<char>((i * 7919 + 13) % 251);
  struct Case {
    const char* name;
    std::string bytes;
  };
  for (const Case& c : {Case{"random", random}, Case{"cut", whole.substr(0, whole.size() / 2)}, Case{"empty", ""}}) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(slot.substr(0, slot.size() - 1) + "1");
    std::ofstream(slot, std::ios::binary | std::ios::trunc) << c.bytes;
    std::string output = run("console.log('store has ' + localStorage.length + ' x5=' + localStorage.getItem('x5'));"
                             "localStorage.setItem('new', 'N');");
    EXPECT_NE(output.find("store has 0 x5=null"), std::string::npos) << output;
    std::string logged = "localStorage: the store file " + slot + " cannot be read; it is kept aside as ";
    size_t at = output.find(logged);
    ASSERT_NE(at, std::string::npos) << output;
    at += logged.size();
    std::string aside = output.substr(at, output.find_first_of(" \n", at) - at);
    EXPECT_EQ(ScratchDir::read(aside), c.bytes);
    std::filesystem::remove(aside);
    EXPECT_NE(ScratchDir::read(slot).find("[\"new\",\"N\"]"), std::string::npos);
  }
}

// The tags a run of the storagerace page wrote, and the census it found.
std::string wroteTag(const std::string& output) {
  size_t at = output.find("wrote ");
  return at == std::string::npos ? std::string() : output.substr(at + 6, output.find('\n', at) - at - 6);
}
std::string censusOf(const std::string& output) {
  size_t at = output.find("census ");
  return at == std::string::npos ? std::string() : output.substr(at + 7, output.find('\n', at) - at - 7);
}

// Two processes on one cache write a store at the same time; a third finds
// every key of both. The same page from another folder is another origin.
TEST_P(BrowserPage, TwoProcessesOnOneStoreKeepEachOthersKeysAndEachLocalGameHasItsOwn) {
  ScratchDir cache;
  std::string arguments = pageArguments("storagerace", GetParam(), 130, cache.path());
  auto first = std::async(std::launch::async, [&] { return runProgram(MORIX_PROGRAM, arguments); });
  std::string second = runProgram(MORIX_PROGRAM, arguments);
  std::string firstTag = wroteTag(first.get()), secondTag = wroteTag(second);
  ASSERT_FALSE(firstTag.empty());
  ASSERT_FALSE(secondTag.empty()) << second;
  // The census is the page's first line: a few frames are enough.
  std::string census = censusOf(runProgram(MORIX_PROGRAM, pageArguments("storagerace", GetParam(), 3, cache.path())));
  EXPECT_NE(census.find("\"" + firstTag + "\":2000"), std::string::npos) << census;
  EXPECT_NE(census.find("\"" + secondTag + "\":2000"), std::string::npos) << census;

  ScratchDir other;
  std::filesystem::copy(std::string(BROWSER_PAGES_DIR) + "/storagerace", other.file("game"));
  std::string otherArguments = other.file("game") + " --frames 3 --thread-mode " + std::to_string(GetParam()) +
                               " --cache " + cache.path();
  EXPECT_EQ(censusOf(runProgram(MORIX_PROGRAM, otherArguments)), "{}");
}

// Items local games saved in the store they all shared before each had its
// own are found by each local game in its own store.
TEST_P(BrowserPage, LocalGamesFindTheItemsOfTheStoreTheyOnceShared) {
  ScratchDir cache;
  std::string body = "[[\"saved\",\"yes\"]]";
  uint32_t hash = 0x811c9dc5;
  for (char c : body) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
  std::filesystem::create_directories(cache.file("localstorage"));
  std::ofstream(cache.file("localstorage/webstorage-file_003a_002f_002f.0"))
      << "1 " << body.size() << " " << hash << "\n" << body;
  // A game that removed the item has it no more: its own store is seeded once.
  // Another process holding the store at a game's first use (letting go
  // after the game's first try to write) does not keep the items from it.
  struct Case {
    const char* game;
    const char* expected;
    bool held;
  };
  ScratchDir games;
  for (const Case& c : {Case{"one", "yes", false}, Case{"two", "yes", false}, Case{"one", "null", false},
                        Case{"three", "yes", true}, Case{"three", "null", false}}) {
    std::string folder = games.file(c.game);
    std::filesystem::create_directories(folder);
    std::ofstream(folder + "/main.js") << "console.log('" << c.game << " reads ' + localStorage.getItem('saved'));\n"
                                       << "localStorage.removeItem('saved');\n";
    std::string arguments = folder + " --frames 3 --thread-mode " + std::to_string(GetParam()) + " --cache " +
                            cache.path();
    std::string output = c.held ? runHoldingTheStore(cache.path(), arguments, "gives up waiting")
                                : runProgram(MORIX_PROGRAM, arguments);
    EXPECT_NE(output.find(std::string(c.game) + " reads " + c.expected), std::string::npos) << output;
  }
}

TEST_P(BrowserPage, LayersLoadedAtFirstUseAnswerAsIfTheyHadBeenThereFromTheStart) {
  std::string output = runPage("lazylayers", GetParam(), 5);
  EXPECT_NE(output.find("lazy layers page: all checks passed"), std::string::npos) << output;
  EXPECT_EQ(output.find("exception info"), std::string::npos) << output;
}

// The bundle's own files with one script replaced by the text given.
std::string bundleWithScript(const ScratchDir& dir, const std::string& name, const std::string& text) {
  namespace fs = std::filesystem;
  std::string bundle = dir.file("bundle");
  fs::create_directories(bundle + "/scripts");
  for (const auto& entry : fs::directory_iterator(MORIX_BUNDLE_DIR))
    if (entry.path().filename() != "scripts") fs::create_symlink(entry.path(), bundle + "/" + entry.path().filename().string());
  for (const auto& entry : fs::directory_iterator(std::string(MORIX_BUNDLE_DIR) + "/scripts"))
    if ("scripts/" + entry.path().filename().string() != name)
      fs::create_symlink(entry.path(), bundle + "/scripts/" + entry.path().filename().string());
  std::ofstream(bundle + "/" + name) << text;
  return bundle;
}

// An error in a layer's file is reported once, when the page first touches
// the layer, under that file's name and line; the page goes on.
TEST_P(BrowserPage, AnErrorInALayerLoadedAtFirstUseNamesItsFile) {
  ScratchDir dir;
  std::string audio = ScratchDir::read(std::string(MORIX_BUNDLE_DIR) + "/scripts/runtimeAudio.js");
  std::string bundle = bundleWithScript(dir, "scripts/runtimeAudio.js", "\n\nthrow new Error('audio layer broken');\n" + audio);
  dir.write("main.js", "console.log('page started');\n"
                       "window.addEventListener('error', function (e) {\n"
                       "  console.log('ERROR EVENT ' + e.filename + ':' + e.lineno + ' ' + e.message);\n"
                       "});\n"
                       "setTimeout(function () {\n"
                       "  console.log('touching audio');\n"
                       "  console.log('audio: ' + typeof Audio + ' ' + typeof Audio + ' ' + ('Audio' in window));\n"
                       "}, 0);\n");
  std::string output = runProgram(MORIX_PROGRAM, dir.path() + " --bundle " + bundle + " --frames 5 --thread-mode " +
                                                     std::to_string(GetParam()) + " --cache " + dir.file("cache"));
  size_t touched = output.find("touching audio");
  size_t event = output.find("ERROR EVENT scripts/runtimeAudio.js:3 Error: audio layer broken");
  size_t after = output.find("audio: undefined undefined false");
  ASSERT_NE(event, std::string::npos) << output;
  EXPECT_LT(output.find("page started"), touched) << output;
  EXPECT_LT(touched, event) << output;
  EXPECT_LT(event, after) << output;
  EXPECT_EQ(output.find("ERROR EVENT", event + 1), std::string::npos) << output;
  EXPECT_NE(output.find("exception info: [Error: audio layer broken] at line 3 (scripts/runtimeAudio.js:3:"),
            std::string::npos) << output;
}

INSTANTIATE_TEST_SUITE_P(Modes, BrowserPage, testing::Values(1, 2));

} // namespace
} // namespace zelo::test
