// The mouse over several canvases in the morix program's window, moved,
// pressed and turned through the display server: each event goes to the
// canvas under it as the page stacks now, and pointer capture keeps a drag
// with the canvas it started on, as a desktop browser routes them. In both
// thread modes, and at GDK_SCALE=2 where the window is drawn in device
// pixels twice the page's.
#include "BackgroundProgram.h"
#include "NpmPackage.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace {

using zelo::test::BackgroundProgram;
using zelo::test::eventLines;

struct Run {
  int threadMode;
  int scale;
};
std::string runName(const testing::TestParamInfo<Run>& info) {
  return "mode" + std::to_string(info.param.threadMode) + "_scale" + std::to_string(info.param.scale);
}

// Drives the pointer in the page's CSS pixels of a 400x300 view. The pages
// say READY once the launch overlay has faded.
class WindowPointer : public testing::TestWithParam<Run> {
protected:
  std::unique_ptr<BackgroundProgram> start(const std::string& dir) {
    return std::make_unique<BackgroundProgram>(
        dir + " --window --size 400x300 --frames 100000 --thread-mode " + std::to_string(GetParam().threadMode),
        "GDK_SCALE=" + std::to_string(GetParam().scale));
  }
  void moveTo(const zelo::test::ProgramWindow& shown, int x, int y) {
    int scale = GetParam().scale, rootX = 0, rootY = 0;
    Window child = 0;
    XTranslateCoordinates(shown.display(), shown.window(), DefaultRootWindow(shown.display()), x * scale,
                          y * scale, &rootX, &rootY, &child);
    XTestFakeMotionEvent(shown.display(), -1, rootX, rootY, 0);
    settle(shown);
  }
  void button(const zelo::test::ProgramWindow& shown, unsigned which, bool down) {
    XTestFakeButtonEvent(shown.display(), which, down, 0);
    settle(shown);
  }
  void click(const zelo::test::ProgramWindow& shown, unsigned which) {
    button(shown, which, true);
    button(shown, which, false);
  }
  // GTK folds the moves of one frame into one; each step gets its own.
  static void settle(const zelo::test::ProgramWindow& shown) {
    XFlush(shown.display());
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
  }
};

// A game canvas G over the view and a HUD canvas H (100x50) at its top left.
// Each pointer, mouse and wheel event logs the element it reached (moves
// only while a button is held); with capture, G captures the pointer at
// its pointerdown.
std::string hudOverGame(bool capture) {
  return std::string("morix.callMethod(-1, false, 'JSBridge', 'hideSplash', '[]');\n") +
         "var CAPTURE = " + (capture ? "true" : "false") + ";\n"
         "function mk(id, w, h, css) { var c = document.createElement('canvas'); c.id = id; c.width = w; c.height = h;\n"
         "  if (css) c.setAttribute('style', css); document.body.appendChild(c); return c; }\n"
         "var G = mk('G', 400, 300), H = mk('H', 100, 50, 'position:absolute;left:0px;top:0px');\n"
         "[G, H].forEach(function (c) { var g = c.getContext('2d'); g.fillStyle = c === G ? '#090' : '#c00';\n"
         "  g.fillRect(0, 0, c.width, c.height); });\n"
         "[G, H, document.body, document.documentElement].forEach(function (at) {\n"
         "  ['pointerdown', 'pointermove', 'pointerup', 'gotpointercapture', 'lostpointercapture', 'mousedown',\n"
         "   'mouseup', 'click', 'wheel'].forEach(function (type) {\n"
         "    at.addEventListener(type, function (e) {\n"
         "      if (e.currentTarget !== e.target || (type === 'pointermove' && !e.buttons)) return;\n"
         "      console.log('EV ' + type + ' ' + (e.target.id || e.target.tagName) + ' ' + Math.round(e.clientX) +\n"
         "                  ',' + Math.round(e.clientY));\n"
         "    });\n"
         "  });\n"
         "});\n"
         "if (CAPTURE) G.addEventListener('pointerdown', function (e) {\n"
         "  G.setPointerCapture(e.pointerId); console.log('EV captured ' + G.hasPointerCapture(e.pointerId)); });\n"
         "var n = 0; (function t() { if (++n === 180) console.log('READY'); requestAnimationFrame(t); })();\n";
}

// A drag from G released over H, then the wheel over H and over G. The
// sequences are a desktop browser's for the same page and moves.
TEST_P(WindowPointer, ADragStaysWithTheCanvasThatCapturedItAndTheWheelGoesWhereItPoints) {
  struct Case {
    const char* name;
    bool capture;
    std::vector<std::string> expected;
  } cases[] = {
      {"captured at pointerdown", true,
       {"pointerdown G 200,150", "captured true", "mousedown G 200,150", "gotpointercapture G 150,100",
        "pointermove G 150,100", "pointermove G 30,30", "pointerup G 30,30", "mouseup G 30,30",
        "lostpointercapture G 30,30", "click G 30,30", "wheel H 40,40", "wheel G 300,200"}},
      {"not captured", false,
       {"pointerdown G 200,150", "mousedown G 200,150", "pointermove G 150,100", "pointermove H 30,30",
        "pointerup H 30,30", "mouseup H 30,30", "click BODY 30,30", "wheel H 40,40", "wheel G 300,200"}},
  };
  for (const Case& c : cases) {
    zelo::test::ScratchDir dir;
    dir.write("main.js", hudOverGame(c.capture));
    auto program = start(dir.path());
    ASSERT_TRUE(program->started()) << c.name;
    ASSERT_TRUE(program->waitFor("READY")) << c.name << "\n" << program->output();
    zelo::test::ProgramWindow shown;
    ASSERT_TRUE(shown.ok()) << c.name;
    moveTo(shown, 200, 150);
    button(shown, 1, true);
    moveTo(shown, 150, 100);
    moveTo(shown, 30, 30);
    button(shown, 1, false);
    moveTo(shown, 40, 40);
    click(shown, 5);
    moveTo(shown, 300, 200);
    click(shown, 5);
    ASSERT_TRUE(program->waitFor("EV wheel G 300,200")) << c.name << "\n" << program->output();
    EXPECT_EQ(eventLines(program->output()), c.expected) << c.name;
  }
}

// three.js as its examples are written: a full-view renderer at
// devicePixelRatio, the stats panel (a fixed div of canvases at the top
// left) and OrbitControls (from npm; left out when the registry cannot be
// reached). A drag released over the panel ends the controls' turn, so the
// camera stays as it is while the mouse moves on with no button; the wheel
// over the game zooms it once a notch.
std::string threeOrbitWithStats() {
  std::string three = zelo::test::npmPackageFile("three@0.162.0", "build/three.cjs");
  std::string stats = zelo::test::npmPackageFile("three@0.162.0", "examples/jsm/libs/stats.module.js");
  std::string orbit = zelo::test::npmPackageFile("three@0.162.0", "examples/jsm/controls/OrbitControls.js");
  std::smatch imported;
  if (three.empty() || !std::regex_search(orbit, imported, std::regex("import \\{([^}]*)\\} from 'three';")))
    return "";
  orbit = imported.prefix().str() + "var {" + imported[1].str() + "} = THREE;" + imported.suffix().str();
  size_t statsExport = stats.find("export default Stats;"), orbitExport = orbit.find("export { OrbitControls };");
  if (statsExport == std::string::npos || orbitExport == std::string::npos) return "";
  stats.replace(statsExport, 21, "return Stats;");
  orbit.replace(orbitExport, 25, "return OrbitControls;");
  return "morix.callMethod(-1, false, 'JSBridge', 'hideSplash', '[]');\n"
         "var THREE = (function () { var exports = {};\n" + three + "\nreturn exports; })();\n"
         "var Stats = (function () {\n" + stats + "\n})();\n"
         "var OrbitControls = (function () {\n" + orbit + "\n})();\n"
         "var r = new THREE.WebGLRenderer({ antialias: false }); r.setPixelRatio(devicePixelRatio);\n"
         "r.setSize(innerWidth, innerHeight); document.body.appendChild(r.domElement);\n"
         "var stats = new Stats(); document.body.appendChild(stats.dom);\n"
         "var scene = new THREE.Scene(), camera = new THREE.PerspectiveCamera(50, innerWidth / innerHeight, 0.1, 100);\n"
         "camera.position.set(0, 0, 5);\n"
         "scene.add(new THREE.Mesh(new THREE.BoxGeometry(1, 1, 1), new THREE.MeshBasicMaterial({ color: 0xffffff })));\n"
         "var controls = new OrbitControls(camera, r.domElement);\n"
         "controls.addEventListener('start', function () { console.log('EV start'); });\n"
         "controls.addEventListener('end', function () { console.log('EV end'); });\n"
         "var n = 0, angle = '', distance = '';\n"
         "(function loop() { stats.begin(); controls.update(); r.render(scene, camera); stats.end();\n"
         "  var a = controls.getAzimuthalAngle().toFixed(3), d = camera.position.length().toFixed(2);\n"
         "  if (angle && a !== angle) console.log('TURNED ' + a);\n"
         "  if (distance && d !== distance) console.log('EV zoomed ' + d);\n"
         "  angle = a; distance = d;\n"
         "  if (++n === 180) console.log('READY'); requestAnimationFrame(loop); })();\n";
}

TEST_P(WindowPointer, ThreeJsOrbitControlsEndADragOverTheStatsPanelAndZoomUnderTheWheel) {
  std::string page = threeOrbitWithStats();
  if (page.empty()) GTEST_SKIP() << "three.js could not be fetched from npm";
  zelo::test::ScratchDir dir;
  dir.write("main.js", page);
  auto program = start(dir.path());
  ASSERT_TRUE(program->started());
  ASSERT_TRUE(program->waitFor("READY")) << program->output();
  zelo::test::ProgramWindow shown;
  ASSERT_TRUE(shown.ok());
  moveTo(shown, 200, 150);
  button(shown, 1, true);
  for (int step = 1; step <= 4; ++step) moveTo(shown, 200 - 40 * step, 150 - 30 * step);
  moveTo(shown, 20, 20); // over the stats panel
  button(shown, 1, false);
  ASSERT_TRUE(program->waitFor("EV end")) << program->output();
  EXPECT_GT(program->count("TURNED "), 0) << program->output();
  // With no button held the camera stays.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  int turned = program->count("TURNED ");
  for (int step = 1; step <= 5; ++step) moveTo(shown, 100 + 50 * step, 200);
  for (int notch = 0; notch < 3; ++notch) click(shown, 5);
  // Each notch is one step of the controls, a start and an end of its own;
  // notches that arrive within one frame are drawn together, so the camera
  // is read once all three have come: three steps out from 5.
  ASSERT_TRUE(program->waitForOutput([&](const std::string&) { return program->count("EV end") >= 4; }))
      << program->output();
  ASSERT_TRUE(program->waitFor("EV zoomed 5.83")) << program->output();
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(program->count("EV start"), 4) << program->output();
  EXPECT_EQ(program->count("EV zoomed 5.83"), 1) << program->output();
  EXPECT_EQ(program->count("TURNED "), turned) << program->output();
  std::vector<std::string> lines = eventLines(program->output());
  ASSERT_GE(lines.size(), 5u) << program->output();
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 2), (std::vector<std::string>{"start", "end"}));
}

INSTANTIATE_TEST_SUITE_P(Runs, WindowPointer, testing::Values(Run{1, 1}, Run{2, 1}, Run{2, 2}), runName);

} // namespace
