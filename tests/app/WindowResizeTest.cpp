// The morix program's window sized by the player: the game keeps its own
// size and is scaled to fit, letterboxed; clicks reach the game at its own
// coordinates, --screenshot writes the game's own pixels, a game taller
// than the screen opens scaled down, at GDK_SCALE=2 the picture fills the
// window, F11 and the window manager turn it full-screen or maximise it.
// The game shows four quadrants: red top left, green top right, blue bottom
// left, white bottom right.
#include "BackgroundProgram.h"
#include "JMPngFile.h"
#include "NpmPackage.h"
#include "WindowManager.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using zelo::test::BackgroundProgram;
using Colour = std::vector<int>;

const Colour kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255}, kWhite{255, 255, 255},
    kBlack{0, 0, 0};

std::string quadrants(const std::string& args) {
  return std::string(MORIX_TEST_DATA_DIR) + "/games/quadrants --window --thread-mode 2 " + args;
}

int ignoreXError(Display*, XErrorEvent*) { return 0; }

// The window's pixel at a point, from the display server; none while the
// point is off the window (the window manager is still moving it).
Colour colourAt(Display* display, Window window, int x, int y) {
  XSync(display, False);
  auto previous = XSetErrorHandler(ignoreXError);
  XImage* image = XGetImage(display, window, x, y, 1, 1, AllPlanes, ZPixmap);
  XSync(display, False);
  XSetErrorHandler(previous);
  if (!image) return {};
  unsigned long pixel = XGetPixel(image, 0, 0);
  XDestroyImage(image);
  return {static_cast<int>((pixel >> 16) & 255), static_cast<int>((pixel >> 8) & 255),
          static_cast<int>(pixel & 255)};
}

XWindowAttributes shownSize(Display* display, Window window) {
  XWindowAttributes attributes{};
  XGetWindowAttributes(display, window, &attributes);
  return attributes;
}

// Waits up to 20 s for the window to show colour at (x, y).
bool waitForColour(Display* display, Window window, int x, int y, const Colour& colour) {
  for (int i = 0; i < 400; ++i) {
    if (colourAt(display, window, x, y) == colour) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

// The four quadrants at the middles of the window's quarters.
void expectQuadrants(Display* display, Window window, int width, int height) {
  ASSERT_TRUE(waitForColour(display, window, width / 4, height / 4, kRed));
  EXPECT_EQ(colourAt(display, window, width * 3 / 4, height / 4), kGreen);
  EXPECT_EQ(colourAt(display, window, width / 4, height * 3 / 4), kBlue);
  EXPECT_EQ(colourAt(display, window, width * 3 / 4, height * 3 / 4), kWhite);
}

Colour pngAt(const std::string& png, int x, int y) {
  int32_t width = 0, height = 0;
  std::vector<unsigned char> pixels;
  if (!zelo::JMPngFile::read(png, width, height, pixels) || x >= width || y >= height) return {};
  const unsigned char* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
  return {p[0], p[1], p[2]};
}

// A 200x150 game in a window the player made 500x250: the picture is
// 333x250 in the middle, black bars on both sides.
TEST(WindowResize, TheGameIsScaledToFitLetterboxedAndClicksMapBack) {
  zelo::test::ScratchDir dir;
  std::string png = dir.file("shot.png");
  BackgroundProgram program(quadrants("--size 200x150 --frames 450 --screenshot " + png));
  ASSERT_TRUE(program.started());
  ASSERT_TRUE(program.waitFor("READY 200x150")) << program.output();
  zelo::test::ProgramWindow shown;
  ASSERT_TRUE(shown.ok());
  Display* display = shown.display();
  Window window = shown.window();
  XResizeWindow(display, window, 500, 250);
  XFlush(display);
  ASSERT_TRUE(waitForColour(display, window, 20, 125, kBlack)) << program.output();
  ASSERT_TRUE(waitForColour(display, window, 125, 60, kRed));
  EXPECT_EQ(colourAt(display, window, 375, 60), kGreen);
  EXPECT_EQ(colourAt(display, window, 125, 190), kBlue);
  EXPECT_EQ(colourAt(display, window, 375, 190), kWhite);
  EXPECT_EQ(colourAt(display, window, 480, 125), kBlack);

  // The view's (333, 187) is the game's (150, 112), in the white quadrant.
  zelo::test::clickAt(shown, 333, 187);
  ASSERT_TRUE(program.waitFor("TOUCH 1 ")) << program.output();
  std::string output = program.output();
  int x = 0, y = 0;
  size_t down = output.find("TOUCH 0 0 ");
  ASSERT_NE(down, std::string::npos) << output;
  ASSERT_EQ(sscanf(output.c_str() + down, "TOUCH 0 0 %d,%d", &x, &y), 2);
  EXPECT_NEAR(x, 150, 2);
  EXPECT_NEAR(y, 112, 2);

  // --screenshot is the game's own 200x150 pixels, native views included.
  EXPECT_EQ(program.exitStatus(), 0) << program.output();
  EXPECT_EQ(pngAt(png, 50, 37), kRed);
  EXPECT_EQ(pngAt(png, 150, 37), kGreen);
  EXPECT_EQ(pngAt(png, 50, 112), kBlue);
  EXPECT_EQ(pngAt(png, 150, 112), kWhite);
  EXPECT_EQ(pngAt(png, 199, 149), kWhite);
}

// A portrait game taller than the screen (1024 lines here) opens scaled
// down within it, its aspect kept.
TEST(WindowResize, AGameTallerThanTheScreenOpensScaledDown) {
  BackgroundProgram program(quadrants("--size 600x1400 --frames 100000"));
  ASSERT_TRUE(program.started());
  ASSERT_TRUE(program.waitFor("READY 600x1400")) << program.output();
  zelo::test::ProgramWindow shown;
  ASSERT_TRUE(shown.ok());
  Display* display = shown.display();
  XWindowAttributes size = shownSize(display, shown.window());
  int screenHeight = DisplayHeight(display, DefaultScreen(display));
  EXPECT_LE(size.height, screenHeight);
  EXPECT_NEAR(size.width * 1400.0 / size.height, 600, 6);
  expectQuadrants(display, shown.window(), size.width, size.height);
}

// On a screen of two device pixels a point the game's drawing buffer is in
// device pixels and fills the whole window, sharp: the quadrants meet
// between two neighbouring pixels. The page sees the screen in points with
// a devicePixelRatio of 2, and --screenshot is the game's own 400x300.
TEST(WindowResize, AtScaleTwoTheDrawingBufferIsInDevicePixels) {
  zelo::test::ScratchDir dir;
  std::string png = dir.file("shot.png");
  BackgroundProgram program(quadrants("--size 200x150 --frames 400 --screenshot " + png), "GDK_SCALE=2");
  ASSERT_TRUE(program.started());
  ASSERT_TRUE(program.waitFor("READY 400x300 at 2 in 200x150")) << program.output();
  zelo::test::ProgramWindow shown;
  ASSERT_TRUE(shown.ok());
  Display* display = shown.display();
  XWindowAttributes size = shownSize(display, shown.window());
  EXPECT_EQ(size.width, 400);
  EXPECT_EQ(size.height, 300);
  expectQuadrants(display, shown.window(), size.width, size.height);
  EXPECT_EQ(colourAt(display, shown.window(), 199, 75), kRed);
  EXPECT_EQ(colourAt(display, shown.window(), 200, 75), kGreen);
  EXPECT_EQ(colourAt(display, shown.window(), 100, 149), kRed);
  EXPECT_EQ(colourAt(display, shown.window(), 100, 150), kBlue);
  // A click reaches the game in its device pixels (the display server's).
  zelo::test::clickAt(shown, 300, 224);
  ASSERT_TRUE(program.waitFor("TOUCH 1 ")) << program.output();
  std::string output = program.output();
  int x = 0, y = 0;
  ASSERT_EQ(sscanf(output.c_str() + output.find("TOUCH 0 0 "), "TOUCH 0 0 %d,%d", &x, &y), 2);
  EXPECT_NEAR(x, 300, 2) << output;
  EXPECT_NEAR(y, 224, 2) << output;
  EXPECT_EQ(program.exitStatus(), 0) << program.output();
  EXPECT_EQ(pngAt(png, 100, 75), kRed);
  EXPECT_EQ(pngAt(png, 199, 75), kRed);
  EXPECT_EQ(pngAt(png, 200, 75), kGreen);
  EXPECT_EQ(pngAt(png, 100, 225), kBlue);
  EXPECT_EQ(pngAt(png, 300, 225), kWhite);
  EXPECT_EQ(pngAt(png, 399, 299), kWhite);
}

// A page at GDK_SCALE=2 that puts its canvas into the document fills the
// window as in a browser, whether it sizes the canvas in points (CSS
// pixels, scaled up) or by devicePixelRatio with a style in points, or
// leaves that to PixiJS (resolution 2, autoDensity; from npm, left out
// when the registry cannot be reached); a click maps through the canvas's
// box onto its pixels, and --screenshot saves the same picture.
std::string quadrantsInGL(const std::string& sizing) {
  return "var c = document.createElement('canvas');\n" + sizing +
         "\ndocument.body.appendChild(c);\n"
         "var gl = c.getContext('webgl'), frame = 0;\n"
         "c.addEventListener('mousedown', function (e) {\n"
         "  var box = c.getBoundingClientRect();\n"
         "  console.log('AT ' + Math.round((e.clientX - box.left) * c.width / box.width) + ',' +\n"
         "              Math.round((e.clientY - box.top) * c.height / box.height));\n"
         "});\n"
         "var quadrants = [[0, 1, 1, 0, 0], [1, 1, 0, 1, 0], [0, 0, 0, 0, 1], [1, 0, 1, 1, 1]];\n"
         "(function draw() {\n"
         "  var w = c.width, h = c.height;\n"
         "  gl.enable(gl.SCISSOR_TEST);\n"
         "  quadrants.forEach(function (q) {\n"
         "    gl.scissor(q[0] * w / 2, q[1] * h / 2, w / 2, h / 2);\n"
         "    gl.clearColor(q[2], q[3], q[4], 1); gl.clear(gl.COLOR_BUFFER_BIT);\n"
         "  });\n"
         "  if (++frame == 100) console.log('READY');\n"
         "  requestAnimationFrame(draw);\n"
         "})();\n";
}

// PixiJS's own pointer event says where the click went, in CSS pixels.
std::string quadrantsInPixi() {
  std::string pixi = zelo::test::npmPackageFile("pixi.js@7.4.3", "dist/pixi.min.js");
  if (pixi.empty()) return "";
  return pixi +
         "\nvar app = new PIXI.Application({ width: innerWidth, height: innerHeight, resolution: 2,\n"
         "  autoDensity: true, antialias: false });\n"
         "document.body.appendChild(app.view);\n"
         "[[0, 0, 0xff0000], [1, 0, 0x00ff00], [0, 1, 0x0000ff], [1, 1, 0xffffff]].forEach(function (q) {\n"
         "  var g = new PIXI.Graphics(); g.beginFill(q[2]);\n"
         "  g.drawRect(q[0] * innerWidth / 2, q[1] * innerHeight / 2, innerWidth / 2, innerHeight / 2);\n"
         "  g.endFill(); app.stage.addChild(g); });\n"
         "app.stage.eventMode = 'static'; app.stage.hitArea = app.screen;\n"
         "app.stage.on('pointerdown', function (e) {\n"
         "  console.log('AT ' + Math.round(e.global.x) + ',' + Math.round(e.global.y) + ' ' + e.pointerType); });\n"
         "var frame = 0; app.ticker.add(function () { if (++frame == 100) console.log('READY'); });\n";
}

TEST(WindowResize, AtScaleTwoACanvasInTheDocumentFillsTheWindow) {
  struct Case {
    const char* name;
    std::string page;
    int pixelsPerPoint; // of the place the page logs
  } cases[] = {
      {"sized in CSS pixels", quadrantsInGL("c.width = innerWidth; c.height = innerHeight;"), 1},
      {"sized by devicePixelRatio, styled in points",
       quadrantsInGL("c.width = innerWidth * devicePixelRatio; c.height = innerHeight * devicePixelRatio;"
                     " c.style.width = innerWidth + 'px'; c.style.height = innerHeight + 'px';"),
       2},
      {"PixiJS at resolution 2 with autoDensity", quadrantsInPixi(), 1},
  };
  for (const Case& c : cases) {
    if (c.page.empty()) {
      std::printf("%s: left out, its engine could not be fetched from npm\n", c.name);
      continue;
    }
    zelo::test::ScratchDir dir;
    dir.write("main.js", "morix.callMethod(-1, false, 'JSBridge', 'hideSplash', '[]');\n" + c.page);
    std::string png = dir.file("shot.png");
    BackgroundProgram program(dir.path() + " --window --thread-mode 2 --size 200x150 --frames 300 --screenshot " + png,
                              "GDK_SCALE=2");
    ASSERT_TRUE(program.started()) << c.name;
    ASSERT_TRUE(program.waitFor("READY")) << c.name << "\n" << program.output();
    zelo::test::ProgramWindow shown;
    ASSERT_TRUE(shown.ok()) << c.name;
    Display* display = shown.display();
    XWindowAttributes size = shownSize(display, shown.window());
    ASSERT_EQ(size.width, 400) << c.name;
    ASSERT_EQ(size.height, 300) << c.name;
    expectQuadrants(display, shown.window(), size.width, size.height);
    // The window's (300, 224) is the canvas's (150, 112) in points.
    zelo::test::clickAt(shown, 300, 224);
    ASSERT_TRUE(program.waitFor("AT ")) << c.name << "\n" << program.output();
    std::string output = program.output();
    int x = 0, y = 0;
    ASSERT_EQ(sscanf(output.c_str() + output.find("AT "), "AT %d,%d", &x, &y), 2) << output;
    EXPECT_NEAR(x, 150 * c.pixelsPerPoint, 2 * c.pixelsPerPoint) << c.name;
    EXPECT_NEAR(y, 112 * c.pixelsPerPoint, 2 * c.pixelsPerPoint) << c.name;
    EXPECT_EQ(program.exitStatus(), 0) << c.name << "\n" << program.output();
    EXPECT_EQ(pngAt(png, 100, 75), kRed) << c.name;
    EXPECT_EQ(pngAt(png, 300, 75), kGreen) << c.name;
    EXPECT_EQ(pngAt(png, 100, 225), kBlue) << c.name;
    EXPECT_EQ(pngAt(png, 300, 225), kWhite) << c.name;
    EXPECT_EQ(pngAt(png, 399, 299), kWhite) << c.name;
  }
}

} // namespace

namespace {

// The quadrants game at 200x150, shown under a window manager.
class ManagedWindow : public testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(m_manager.managing());
    ASSERT_TRUE(m_program.started());
    ASSERT_TRUE(m_program.waitFor("READY")) << m_program.output();
    m_shown = std::make_unique<zelo::test::ProgramWindow>();
    ASSERT_TRUE(m_shown->ok());
  }
  zelo::test::WindowManager m_manager;
  BackgroundProgram m_program{quadrants("--size 200x150 --frames 100000")};
  std::unique_ptr<zelo::test::ProgramWindow> m_shown;
};

// F11 turns the window full-screen through the window manager: the game
// fills the screen's height, letterboxed, and F11 again brings it back.
TEST_F(ManagedWindow, F11TurnsItFullScreenAndBack) {
  BackgroundProgram& program = m_program;
  zelo::test::ProgramWindow& shown = *m_shown;
  Display* display = shown.display();
  Window window = shown.window();
  int screenWidth = DisplayWidth(display, DefaultScreen(display));
  int screenHeight = DisplayHeight(display, DefaultScreen(display));
  auto pressF11 = [&] {
    XSetInputFocus(display, window, RevertToParent, CurrentTime);
    KeyCode key = XKeysymToKeycode(display, XK_F11);
    XTestFakeKeyEvent(display, key, True, 0);
    XTestFakeKeyEvent(display, key, False, 0);
    XFlush(display);
  };
  auto waitForSize = [&](int width, int height) {
    for (int i = 0; i < 400; ++i) {
      XWindowAttributes size = shownSize(display, window);
      if (size.width == width && size.height == height) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  };
  pressF11();
  ASSERT_TRUE(waitForSize(screenWidth, screenHeight)) << program.output();
  // 1280x1024 holds the 4:3 game at 1280x960, bars above and below.
  int barHeight = (screenHeight - screenWidth * 150 / 200) / 2;
  ASSERT_TRUE(waitForColour(display, window, screenWidth / 4, barHeight + 100, kRed));
  EXPECT_EQ(colourAt(display, window, screenWidth * 3 / 4, screenHeight - barHeight - 100), kWhite);
  EXPECT_EQ(colourAt(display, window, screenWidth / 2, barHeight / 2), kBlack);
  pressF11();
  EXPECT_TRUE(waitForSize(200, 150)) << program.output();
}

// The window manager maximises the window: the game grows with it,
// letterboxed.
TEST_F(ManagedWindow, TheWindowManagerMaximisesIt) {
  BackgroundProgram& program = m_program;
  zelo::test::ProgramWindow& shown = *m_shown;
  Display* display = shown.display();
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = shown.window();
  event.xclient.message_type = XInternAtom(display, "_NET_WM_STATE", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = 1; // add
  event.xclient.data.l[1] = static_cast<long>(XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_VERT", False));
  event.xclient.data.l[2] = static_cast<long>(XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_HORZ", False));
  XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask,
             &event);
  XFlush(display);
  XWindowAttributes size{}, before{};
  for (int i = 0; i < 400; ++i) {
    before = size;
    size = shownSize(display, shown.window());
    if (size.height >= 600 && size.height == before.height && size.width == before.width) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  ASSERT_GE(size.height, 600) << program.output();
  // The picture as large as fits, centred between two bars.
  double scale = std::min(size.width / 200.0, size.height / 150.0);
  int pictureWidth = static_cast<int>(200 * scale), pictureHeight = static_cast<int>(150 * scale);
  int left = (size.width - pictureWidth) / 2, top = (size.height - pictureHeight) / 2;
  ASSERT_TRUE(waitForColour(display, shown.window(), left + pictureWidth / 4, top + pictureHeight / 4, kRed));
  EXPECT_EQ(colourAt(display, shown.window(), left + pictureWidth * 3 / 4, top + pictureHeight * 3 / 4),
            kWhite);
  int barX = left > top ? left / 2 : size.width / 2, barY = left > top ? size.height / 2 : top / 2;
  EXPECT_EQ(colourAt(display, shown.window(), barX, barY), kBlack)
      << size.width << "x" << size.height;
}

} // namespace
