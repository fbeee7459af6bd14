// The text input box and the web page as a game reaches them in the morix
// program's window: keys typed through the display server (and an input
// method's composition) reach the game's "input" listener, and a page
// served on loopback and the game call each other; WebKitGTK is loaded at
// the first page, not at the program's start.
// Before X11, whose None is a macro.
#include "servers/LoopbackHttpServer.h"

#include "BackgroundProgram.h"
#include "JMPngFile.h"
#include "ProgramRun.h"
#include "ScratchDir.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

using zelo::test::BackgroundProgram;

// Presses the keys together, then lets them go in reverse order.
void chord(Display* display, const std::vector<KeySym>& keys) {
  for (KeySym key : keys) XTestFakeKeyEvent(display, XKeysymToKeycode(display, key), True, 0);
  for (auto at = keys.rbegin(); at != keys.rend(); ++at)
    XTestFakeKeyEvent(display, XKeysymToKeycode(display, *at), False, 0);
  XFlush(display);
}

TEST(NativeInputProgram, TypingAndACompositionFireInputWithTheText) {
  // The simple input method composes a character from its hexadecimal code
  // after Ctrl+Shift+U, showing the digits as composition text meanwhile.
  BackgroundProgram program(std::string(MORIX_TEST_DATA_DIR) +
                                "/games/textinput --window --size 320x240 --frames 3000",
                            "GTK_IM_MODULE=gtk-im-context-simple");
  ASSERT_TRUE(program.started());
  ASSERT_TRUE(program.waitFor("READY")) << program.output();
  zelo::test::ProgramWindow shown;
  ASSERT_TRUE(shown.ok());
  Display* display = shown.display();
  XSetInputFocus(display, shown.window(), RevertToParent, CurrentTime);
  XSync(display, False);
  // Typed at once, each key's event reads the text as it was typed.
  chord(display, {XK_a});
  chord(display, {XK_b});
  ASSERT_TRUE(program.waitFor("INPUT [ab] [ab]")) << program.output();
  EXPECT_NE(program.output().find("INPUT [a] [a]\n"), std::string::npos) << program.output();
  chord(display, {XK_Control_L, XK_Shift_L, XK_u});
  for (KeySym key : {XK_4, XK_e, XK_2, XK_d}) chord(display, {key});
  chord(display, {XK_space});
  EXPECT_TRUE(program.waitFor("INPUT [ab\xE4\xB8\xAD] [ab\xE4\xB8\xAD]")) << program.output();
  std::string output = program.output();
  EXPECT_NE(output.find("VISIBLE false"), std::string::npos) << output;
  EXPECT_NE(output.find("SAME FRAME [set]"), std::string::npos) << output;
  EXPECT_NE(output.find("READY []"), std::string::npos) << output;
  EXPECT_EQ(output.find("OTHER"), std::string::npos) << output;
}

// The game's field lies 60 points from the top of a 240-point view; a
// keyboard of 230 points would cover it, so the game's blue picture moves
// up by 240 - 60 - 230 - 5 = -55 points while the field has the keyboard,
// uncovering black at the bottom.
TEST(NativeInputProgram, AKeyboardHeightMovesTheGameUpOverAFocusedField) {
  zelo::test::ScratchDir dir;
  std::string output = zelo::test::runProgram(
      MORIX_PROGRAM, std::string(MORIX_TEST_DATA_DIR) + "/games/textinput --window --size 320x240 " +
                         "--frames 300 --keyboard-height 230 --cache " + dir.file("cache") +
                         " --screenshot " + dir.file("shot.png"));
  ASSERT_NE(output.find("EXIT 0"), std::string::npos) << output;
  EXPECT_NE(output.find("keyboard height:230"), std::string::npos) << output;
  int32_t width = 0, height = 0;
  std::vector<unsigned char> pixels;
  ASSERT_TRUE(zelo::JMPngFile::read(dir.file("shot.png"), width, height, pixels));
  auto at = [&](int x, int y) {
    const unsigned char* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
    return std::vector<int>{p[0], p[1], p[2]};
  };
  EXPECT_EQ(at(300, 238), (std::vector<int>{0, 0, 0}));
  EXPECT_EQ(at(300, 240 - 56), (std::vector<int>{0, 0, 255}));
  EXPECT_EQ(at(300, 240 - 54), (std::vector<int>{0, 0, 0}));
}

TEST(NativeInputProgram, APageOnLoopbackAndTheGameCallEachOther) {
  zelo::test::LoopbackHttpServer server;
  ASSERT_TRUE(server.running());
  server.writeFile("page.html",
                   "<html><body><script>\n"
                   "function answer(p) { return 'got ' + JSON.parse(p).q; }\n"
                   "window.webkit.messageHandlers.morix.postMessage('hello');\n"
                   "</script></body></html>");
  zelo::test::ScratchDir game;
  std::string script = zelo::test::readFile(std::string(MORIX_TEST_DATA_DIR) + "/games/webview/main.js");
  for (size_t at = script.find("PAGE_URL"); at != std::string::npos; at = script.find("PAGE_URL"))
    script.replace(at, 8, server.url("/page/page.html"));
  std::ofstream(game.file("main.js")) << script;
  BackgroundProgram program(game.path() + " --window --size 320x240 --frames 3000");
  ASSERT_TRUE(program.started());
  EXPECT_TRUE(program.waitFor("PAGE ANSWERED")) << program.output();
  std::string output = program.output();
  EXPECT_NE(output.find("PAGE SAYS postMessage: hello"), std::string::npos) << output;
  EXPECT_NE(output.find("PAGE ANSWERED got it's \"quoted\""), std::string::npos) << output;
  EXPECT_NE(output.find("refused [file:///etc/passwd]"), std::string::npos) << output;
  EXPECT_NE(output.find("refused [javascript:alert(1)]"), std::string::npos) << output;
}

bool loadsWebKit(int pid) {
  return zelo::test::readFile("/proc/" + std::to_string(pid) + "/maps").find("libwebkit2gtk") !=
         std::string::npos;
}

TEST(NativeInputProgram, WebKitIsLoadedAtTheFirstPageNotAtTheStart) {
  zelo::test::LoopbackHttpServer server;
  ASSERT_TRUE(server.running());
  server.writeFile("page.html",
                   "<html><body><script>\n"
                   "window.webkit.messageHandlers.morix.postMessage('loaded');\n"
                   "</script></body></html>");
  zelo::test::ScratchDir game;
  // The game opens the page once the test has put "go" on the server.
  std::ofstream(game.file("main.js")) << R"JS(
console.log('RUNNING');
morix.platCallBack = function (answer) { console.log('PAGE SAYS ' + answer.v); };
function poll() {
  var request = new XMLHttpRequest();
  request.open('GET', ')JS" + server.url("/files/go") + R"JS(');
  request.onload = function () {
    if (request.status != 200) return setTimeout(poll, 50);
    morix.setExternalLinkEx(')JS" + server.url("/page/page.html") + R"JS(', 0, 0, 100, 100, true);
    console.log('PAGE OPENED');
  };
  request.onerror = function () { setTimeout(poll, 50); };
  request.send();
}
poll();
)JS";
  BackgroundProgram program(game.path() + " --window --size 320x240 --frames 3000");
  ASSERT_TRUE(program.started());
  ASSERT_TRUE(program.waitFor("RUNNING")) << program.output();
  EXPECT_FALSE(loadsWebKit(program.pid()));
  server.writeFile("go", "1");
  // The page's own script has run and answered the game.
  ASSERT_TRUE(program.waitFor("PAGE SAYS loaded")) << program.output();
  EXPECT_TRUE(loadsWebKit(program.pid()));
  EXPECT_EQ(program.terminate(), 0) << program.output();
}

} // namespace
