// The account walk-through as a person runs it: tools/account-demo.sh starts
// the demo account server, points a copy of the bundle at it and runs the
// walk-through game in a window; the test taps the game's login button
// (an input file) and then works the login window through the display
// server, with a screenshot of each screen it reaches.
#include "BackgroundProgram.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <curl/curl.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace {

using zelo::test::BackgroundProgram;

size_t collect(char* data, size_t size, size_t count, void* target) {
  static_cast<std::string*>(target)->append(data, size * count);
  return size * count;
}

std::string httpGet(const std::string& url) {
  std::string out;
  CURL* curl = curl_easy_init();
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, 10L);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &out);
  curl_easy_perform(curl);
  curl_easy_cleanup(curl);
  return out;
}

class AccountDemo : public ::testing::Test {
protected:
  void SetUp() override {
    std::filesystem::create_directories(MORIX_SCREENS_DIR);
    std::ofstream(m_dir.file("taps.txt")) << "# the game's login button\n20 0 0 100 60\n22 1 0 100 60\n";
  }

  // The demo as tools/account-demo.sh runs it, saving the window at the end.
  std::unique_ptr<BackgroundProgram> start(const std::string& screenshot) {
    auto program = std::make_unique<BackgroundProgram>(
        "--frames 100000 --input " + m_dir.file("taps.txt") + " --screenshot " + MORIX_SCREENS_DIR + "/" + screenshot,
        std::string("MORIX_PROGRAM=") + MORIX_BINARY);
    return program;
  }
  // The demo server's address, from the tool's first line.
  std::string origin(const BackgroundProgram& program) {
    const std::string mark = "account server on ";
    std::string output = program.output();
    size_t at = output.find(mark);
    if (at == std::string::npos) return {};
    size_t end = output.find("/sdkapicoupon2/", at);
    return output.substr(at + mark.size(), end - at - mark.size());
  }
  // Waits up to seconds for a request to path on the demo server.
  bool waitForRequest(const std::string& origin, const std::string& path, int seconds = 30) {
    for (int i = 0; i < seconds * 5; ++i) {
      if (httpGet(origin + "/_log").find("\"" + path + "\"") != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    return false;
  }
  void settle(double seconds) { std::this_thread::sleep_for(std::chrono::milliseconds(int(seconds * 1000))); }
  // Stops the demo (SIGTERM to the tool, which passes it on) and waits for
  // its screenshot.
  bool stop(std::unique_ptr<BackgroundProgram>& program, const std::string& screenshot) {
    std::string path = std::string(MORIX_SCREENS_DIR) + "/" + screenshot;
    std::filesystem::remove(path);
    program.reset();
    for (int i = 0; i < 100 && !std::filesystem::exists(path); ++i) settle(0.1);
    settle(0.5);
    return std::filesystem::exists(path);
  }

  zelo::test::ScratchDir m_dir;
};

// Clicks and typing in the program's window, through the display server.
class Pointer {
public:
  explicit Pointer(zelo::test::ProgramWindow& shown) : m_display(shown.display()) {
    Window child = 0;
    XTranslateCoordinates(m_display, shown.window(), DefaultRootWindow(m_display), 0, 0, &m_x, &m_y, &child);
  }
  // The pointer comes from one point away, so the widget sees it enter.
  void click(int x, int y) {
    XTestFakeMotionEvent(m_display, -1, m_x + x - 1, m_y + y - 1, 0);
    XTestFakeMotionEvent(m_display, -1, m_x + x, m_y + y, 30);
    XTestFakeButtonEvent(m_display, 1, True, 0);
    XTestFakeButtonEvent(m_display, 1, False, 40);
    XFlush(m_display);
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
  }
  void type(const std::string& text) {
    for (char c : text) {
      char name[2] = {c, 0};
      KeyCode key = XKeysymToKeycode(m_display, XStringToKeysym(name));
      XTestFakeKeyEvent(m_display, key, True, 0);
      XTestFakeKeyEvent(m_display, key, False, 10);
    }
    XFlush(m_display);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
  }

private:
  Display* m_display;
  int m_x = 0, m_y = 0;
};

TEST_F(AccountDemo, TheGameOpensTheLoginWindowAgainstTheDemoServer) {
  auto program = start("AccountDemoLoginWindow.png");
  ASSERT_TRUE(program->started());
  ASSERT_TRUE(program->waitFor("account server on http://127.0.0.1:")) << program->output();
  std::string server = origin(*program);
  ASSERT_TRUE(program->waitFor("accountdemo: channel 100007")) << program->output();
  EXPECT_NE(program->output().find("accountdemo: SDKInit"), std::string::npos);
  // The login window asks the server for a proposed name as it opens.
  ASSERT_TRUE(waitForRequest(server, "/sdkapicoupon2/login/oneRegister")) << httpGet(server + "/_log");
  EXPECT_TRUE(waitForRequest(server, "/v2/sdk_init"));
  settle(1.5);
  ASSERT_TRUE(stop(program, "AccountDemoLoginWindow.png"));
}

TEST_F(AccountDemo, APasswordLoginReachesTheNoticeTheSubAccountsAndTheGame) {
  auto program = start("AccountDemoSubAccounts.png");
  ASSERT_TRUE(program->waitFor("account server on http://127.0.0.1:")) << program->output();
  std::string server = origin(*program);
  ASSERT_TRUE(waitForRequest(server, "/sdkapicoupon2/login/oneRegister")) << program->output();
  settle(2.5);
  zelo::test::ProgramWindow shown;
  ASSERT_TRUE(shown.ok());
  Pointer pointer(shown);
  // The login window's places in the demo's 960x640 window.
  pointer.click(480, 183); // the password card's tab
  pointer.click(480, 249);
  pointer.type("player1");
  pointer.click(480, 301);
  pointer.type("secret1");
  pointer.click(480, 402); // log in
  ASSERT_TRUE(waitForRequest(server, "/sdkapicoupon2/login/dologin")) << program->output();
  ASSERT_TRUE(waitForRequest(server, "/sdkapicoupon2/Sdkmsg/getmsg"));
  // The notice's "我知道了", once it shows (the click falls outside the
  // login card before).
  bool noticeClosed = false;
  for (int i = 0; i < 4 && !noticeClosed; ++i) {
    settle(1.5);
    pointer.click(480, 486);
    noticeClosed = waitForRequest(server, "/sdkapicoupon2/login/xiaohao", 5);
  }
  ASSERT_TRUE(noticeClosed) << program->output();
  settle(1.5);
  // The first row, the main account: the game gets its Login text.
  pointer.click(450, 277);
  ASSERT_TRUE(waitForRequest(server, "/sdkapicoupon2/Index/adddllog")) << program->output();
  EXPECT_TRUE(program->waitFor("accountdemo: Login ")) << program->output();
  ASSERT_TRUE(stop(program, "AccountDemoSubAccounts.png"));
}

} // namespace
