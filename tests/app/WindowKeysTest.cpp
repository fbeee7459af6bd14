// The keyboard and the wheel in the morix program's window under a window
// manager, typed and turned through the display server: keys reach the
// page as a desktop browser gives them, a held key repeats and is let go
// when the window loses the focus, a text box with the focus keeps the
// keys, the wheel, double clicks and the right button arrive at the
// canvas, and input given together keeps its order. In both thread modes.
#include "BackgroundProgram.h"
#include "WindowManager.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xfixes.h>
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using zelo::test::BackgroundProgram;

using zelo::test::eventLines;

class WindowKeys : public testing::TestWithParam<int> {
protected:
  void SetUp() override {
    ASSERT_TRUE(m_manager.managing());
    ASSERT_TRUE(m_program.started());
    ASSERT_TRUE(m_program.waitFor("READY")) << m_program.output();
    m_shown = std::make_unique<zelo::test::ProgramWindow>();
    ASSERT_TRUE(m_shown->ok());
    m_display = m_shown->display();
    zelo::test::activateWindow(m_display, m_shown->window());
    XSetInputFocus(m_display, m_shown->window(), RevertToParent, CurrentTime);
    XSync(m_display, False);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  void key(KeySym sym, bool down) {
    XTestFakeKeyEvent(m_display, XKeysymToKeycode(m_display, sym), down, 0);
    XFlush(m_display);
  }
  // Presses the keys together, then lets them go in reverse order.
  void chord(const std::vector<KeySym>& keys) {
    for (KeySym sym : keys) key(sym, true);
    for (auto at = keys.rbegin(); at != keys.rend(); ++at) key(*at, false);
  }
  void pointAt(int x, int y) {
    int rootX = 0, rootY = 0;
    Window child = 0;
    XTranslateCoordinates(m_display, m_shown->window(), DefaultRootWindow(m_display), x, y, &rootX,
                          &rootY, &child);
    XTestFakeMotionEvent(m_display, -1, rootX, rootY, 0);
    XFlush(m_display);
  }
  void click(unsigned button) {
    XTestFakeButtonEvent(m_display, button, True, 0);
    XTestFakeButtonEvent(m_display, button, False, 10);
    XFlush(m_display);
  }

  zelo::test::WindowManager m_manager;
  BackgroundProgram m_program{std::string(MORIX_TEST_DATA_DIR) +
                              "/games/keys --window --size 200x150 --frames 100000 --thread-mode " +
                              std::to_string(GetParam())};
  std::unique_ptr<zelo::test::ProgramWindow> m_shown;
  Display* m_display = nullptr;
};

// Each line: type key|code|keyCode|which|location|flags, the flags R
// repeat, S shift, B dispatched at the body and bubbled up. A cancelled
// key down ("x") types nothing. Once "i" has given the text box the focus,
// "z" is typed into it and the game hears nothing of it.
TEST_P(WindowKeys, KeysReachThePageAsABrowserGivesThem) {
  for (KeySym sym : {XK_Left, XK_a, XK_space, XK_Return, XK_x, XK_Escape}) chord({sym});
  chord({XK_Shift_L, XK_d});
  chord({XK_i});
  ASSERT_TRUE(m_program.waitFor("EV keyup i|")) << m_program.output();
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  chord({XK_z});
  ASSERT_TRUE(m_program.waitFor("INPUT [z]")) << m_program.output();
  std::vector<std::string> expected = {
      "keydown ArrowLeft|ArrowLeft|37|37|0|B", "keyup ArrowLeft|ArrowLeft|37|37|0|",
      "keydown a|KeyA|65|65|0|B",              "keypress a|KeyA|97|97|0|",
      "keyup a|KeyA|65|65|0|",                 "keydown  |Space|32|32|0|B",
      "keypress  |Space|32|32|0|",             "keyup  |Space|32|32|0|",
      "keydown Enter|Enter|13|13|0|B",         "keypress Enter|Enter|13|13|0|",
      "keyup Enter|Enter|13|13|0|",            "keydown x|KeyX|88|88|0|B",
      "keyup x|KeyX|88|88|0|",                 "keydown Escape|Escape|27|27|0|B",
      "keyup Escape|Escape|27|27|0|",          "keydown Shift|ShiftLeft|16|16|1|SB",
      "keydown D|KeyD|68|68|0|SB",             "keypress D|KeyD|68|68|0|S",
      "keyup D|KeyD|68|68|0|S",                "keyup Shift|ShiftLeft|16|16|1|",
      "keydown i|KeyI|73|73|0|B",              "keypress i|KeyI|105|105|0|",
      "keyup i|KeyI|73|73|0|"};
  EXPECT_EQ(eventLines(m_program.output()), expected);
}

// The display server repeats a held key; the window's focus going elsewhere
// ends it with a key up while the key is still down.
TEST_P(WindowKeys, AHeldKeyRepeatsAndEndsWhenTheFocusGoes) {
  key(XK_Right, true);
  bool repeated = m_program.waitFor("EV keydown ArrowRight|ArrowRight|39|39|0|RB");
  XSetInputFocus(m_display, DefaultRootWindow(m_display), RevertToPointerRoot, CurrentTime);
  XFlush(m_display);
  bool ended = m_program.waitFor("EV keyup ArrowRight|ArrowRight|39|39|0|");
  key(XK_Right, false);
  EXPECT_TRUE(repeated) << m_program.output();
  EXPECT_TRUE(ended) << m_program.output();
  std::vector<std::string> lines = eventLines(m_program.output());
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], "keydown ArrowRight|ArrowRight|39|39|0|B");
}

TEST_P(WindowKeys, TheWheelDoubleClicksAndTheRightButtonArrive) {
  pointAt(50, 40);
  click(5);
  click(4);
  click(1);
  click(1);
  ASSERT_TRUE(m_program.waitFor("EV dblclick")) << m_program.output();
  click(3);
  ASSERT_TRUE(m_program.waitFor("EV contextmenu")) << m_program.output();
  std::vector<std::string> expected = {
      "wheel 0,100 mode 0 at 50,40", "wheel 0,-100 mode 0 at 50,40", "click button 0 at 50,40",
      "click button 0 at 50,40",     "dblclick button 0 at 50,40",   "contextmenu button 2 at 50,40"};
  EXPECT_EQ(eventLines(m_program.output()), expected);
}

// Input given all at once reaches the page in the order the player gave it,
// whatever its kind: a left click and a right click while a key is held. The window manager holds each press until it
// has looked at it, so the key is let go once the clicks have come.
TEST_P(WindowKeys, InputGivenTogetherArrivesInItsOrder) {
  pointAt(50, 40);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  key(XK_k, true);
  for (unsigned button : {1u, 3u}) {
    XTestFakeButtonEvent(m_display, button, True, 0);
    XTestFakeButtonEvent(m_display, button, False, 0);
  }
  XFlush(m_display);
  ASSERT_TRUE(m_program.waitFor("EV contextmenu")) << m_program.output();
  ASSERT_TRUE(m_program.waitFor("EV click")) << m_program.output();
  key(XK_k, false);
  ASSERT_TRUE(m_program.waitFor("EV keyup k|")) << m_program.output();
  std::vector<std::string> expected = {
      "keydown k|KeyK|75|75|0|B", "keypress k|KeyK|107|107|0|", "click button 0 at 50,40",
      "contextmenu button 2 at 50,40", "keyup k|KeyK|75|75|0|"};
  EXPECT_EQ(eventLines(m_program.output()), expected) << m_program.output();
}

// The page's EV and IN lines written after the first `from` characters.
std::vector<std::string> pageLinesAfter(const std::string& output, size_t from) {
  std::vector<std::string> lines;
  std::istringstream rest(output.substr(from));
  for (std::string line; std::getline(rest, line);)
    if (line.rfind("EV ", 0) == 0 || line.rfind("IN ", 0) == 0) lines.push_back(line);
  return lines;
}

// Input as a browser gives it, one case a row: a click on the game takes
// the keys back from the text box; a throwing listener is reported and
// the key's keypress and the wheel's mousewheel still come; mouse and
// wheel events carry the modifiers held; detail counts the clicks of a
// double click; the player's events are trusted.
TEST_P(WindowKeys, InputCasesArriveAsABrowserGivesThem) {
  struct Case {
    const char* name;
    std::function<void()> act;
    const char* last;
    std::vector<std::string> expected;
  };
  auto typeIntoTheBoxThenClickTheGame = [&] {
    chord({XK_i});
    ASSERT_TRUE(m_program.waitFor("EV keyup i|")) << m_program.output();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    chord({XK_z});
    ASSERT_TRUE(m_program.waitFor("INPUT [z]")) << m_program.output();
    pointAt(150, 100);
    click(1);
    ASSERT_TRUE(m_program.waitFor("IN click")) << m_program.output();
    chord({XK_k});
  };
  // The window manager holds a press until it has looked at it: the key
  // is let go once the page has heard what was done with it held.
  auto withKey = [&](KeySym modifier, std::function<void()> act, const char* heard) {
    return [this, modifier, act, heard] {
      key(modifier, true);
      act();
      EXPECT_TRUE(m_program.waitFor(heard)) << m_program.output();
      key(modifier, false);
    };
  };
  std::vector<Case> cases = {
      {"text box, a click, keys", typeIntoTheBoxThenClickTheGame, "EV keyup k|",
       {"EV keydown i|KeyI|73|73|0|B", "EV keypress i|KeyI|105|105|0|", "EV keyup i|KeyI|73|73|0|",
        "IN mousedown - 1 true", "EV click button 0 at 150,100", "IN click - 1 true",
        "EV keydown k|KeyK|75|75|0|B", "EV keypress k|KeyK|107|107|0|", "EV keyup k|KeyK|75|75|0|"}},
      {"throwing keydown listener", [&] { chord({XK_y}); }, "EV keyup y|",
       {"EV keydown y|KeyY|89|89|0|B", "EV keypress y|KeyY|121|121|0|", "IN keypress - 0 true",
        "EV keyup y|KeyY|89|89|0|"}},
      {"Ctrl with the wheel, throwing wheel listener", withKey(XK_Control_L, [&] { pointAt(150, 100); click(4); }, "IN mousewheel"),
       "EV keyup Control|",
       {"EV keydown Control|ControlLeft|17|17|1|CB", "EV wheel 0,-100 mode 0 at 150,100", "IN wheel C 0 true",
        "IN mousewheel C 0 true", "EV keyup Control|ControlLeft|17|17|1|"}},
      {"Shift with a click", withKey(XK_Shift_L, [&] { pointAt(120, 60); click(1); }, "IN click S"), "EV keyup Shift|",
       {"EV keydown Shift|ShiftLeft|16|16|1|SB", "IN mousedown S 1 true", "EV click button 0 at 120,60",
        "IN click S 1 true", "EV keyup Shift|ShiftLeft|16|16|1|"}},
      {"double click", [&] { pointAt(60, 100); click(1); click(1); }, "IN dblclick",
       {"IN mousedown - 1 true", "EV click button 0 at 60,100", "IN click - 1 true", "IN mousedown - 2 true",
        "EV click button 0 at 60,100", "IN click - 2 true", "EV dblclick button 0 at 60,100",
        "IN dblclick - 2 true"}},
  };
  for (const Case& c : cases) {
    size_t from = m_program.output().size();
    c.act();
    ASSERT_TRUE(m_program.waitFor(c.last)) << c.name << "\n" << m_program.output();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(pageLinesAfter(m_program.output(), from), c.expected) << c.name << "\n" << m_program.output();
  }
  std::string output = m_program.output();
  EXPECT_NE(output.find("exception info: [Error: keydown listener broke]"), std::string::npos) << output;
  EXPECT_NE(output.find("exception info: [Error: wheel listener broke]"), std::string::npos) << output;
  EXPECT_EQ(output.find("INPUT [zk]"), std::string::npos) << output;
}

// The page's title (at first empty) is the window's, its full screen is the
// window's through the window manager, told back to the page, and the
// canvas's cursor is the pointer's over the game.
TEST_P(WindowKeys, TheWindowTakesThePagesTitleFullScreenAndCursor) {
  EXPECT_TRUE(m_program.waitFor("TITLE []")) << m_program.output();
  chord({XK_t});
  Window window = m_shown->window();
  auto named = [&](const char* name) {
    for (int i = 0; i < 200; ++i) {
      char* title = nullptr;
      bool same = XFetchName(m_display, window, &title) && title && std::string(title) == name;
      if (title) XFree(title);
      if (same) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    return false;
  };
  EXPECT_TRUE(named("Tea time"));
  chord({XK_f});
  ASSERT_TRUE(m_program.waitFor("EV fullscreenchange CANVAS CANVAS")) << m_program.output();
  XWindowAttributes shown{};
  XGetWindowAttributes(m_display, window, &shown);
  EXPECT_EQ(shown.width, DisplayWidth(m_display, DefaultScreen(m_display)));
  chord({XK_e});
  EXPECT_TRUE(m_program.waitFor("EV fullscreenchange CANVAS none")) << m_program.output();
  chord({XK_c});
  ASSERT_TRUE(m_program.waitFor("EV keyup c|")) << m_program.output();
  auto cursorName = [&] {
    XFixesCursorImage* image = XFixesGetCursorImage(m_display);
    std::string name = image && image->name ? image->name : "";
    if (image) XFree(image);
    return name;
  };
  bool crosshair = false;
  for (int i = 0; i < 100 && !crosshair; ++i) {
    pointAt(40 + i % 2, 30);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    crosshair = cursorName() == "crosshair";
  }
  EXPECT_TRUE(crosshair) << cursorName();
}

INSTANTIATE_TEST_SUITE_P(Modes, WindowKeys, testing::Values(1, 2));

} // namespace
