// The account walk-through as a person runs it: tools/account-demo.sh starts
// the demo account server, points a copy of the bundle at it and runs the
// walk-through game in a window; the test taps the game's login button
// (an input file) and then works the login window, the pay centre and the
// user centre through the display server, with a screenshot of where each
// walk ends. Screens whose layout the demo's data fixes are compared with
// reference pictures in golden/ (see looksLikeReference).
#include "BackgroundProgram.h"
#include "PngPicture.h"

#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/XTest.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <curl/curl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <functional>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

using zelo::test::BackgroundProgram;

std::string lastRequestOf(const std::string& log, const std::string& path);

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

// A process's name and parent from /proc, or an empty name once it has
// ended (an unreaped zombie counts as ended).
struct ProcessEntry {
  std::string name;
  int parent = 0;
};

ProcessEntry readProcess(int pid) {
  std::string stat = zelo::test::readFile("/proc/" + std::to_string(pid) + "/stat");
  size_t open = stat.find('('), close = stat.rfind(')');
  if (open == std::string::npos || close == std::string::npos || close + 4 >= stat.size()) return {};
  if (stat[close + 2] == 'Z') return {};
  return {stat.substr(open + 1, close - open - 1), std::atoi(stat.c_str() + close + 4)};
}

// The processes below root (children, theirs and so on) whose name starts
// with prefix.
std::vector<int> processesBelow(int root, const std::string& prefix) {
  std::vector<int> found;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    std::string name = entry.path().filename();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    int pid = std::stoi(name);
    ProcessEntry process = readProcess(pid);
    if (process.name.rfind(prefix, 0) != 0) continue;
    for (int up = process.parent; up > 1; up = readProcess(up).parent) {
      if (up != root) continue;
      found.push_back(pid);
      break;
    }
  }
  return found;
}

// Holds the display's clipboard with a text, as another program that copied
// it does, answering paste requests from a connection and thread of its
// own until it is dropped.
class ClipboardText {
public:
  explicit ClipboardText(std::string text) : m_text(std::move(text)), m_display(XOpenDisplay(nullptr)) {
    if (!m_display) return;
    m_window = XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), 0, 0, 1, 1, 0, 0, 0);
    m_clipboard = XInternAtom(m_display, "CLIPBOARD", False);
    XSetSelectionOwner(m_display, m_clipboard, m_window, CurrentTime);
    XFlush(m_display);
    m_server = std::thread([this] { serve(); });
  }
  ~ClipboardText() {
    if (!m_display) return;
    m_stop = true;
    m_server.join();
    XDestroyWindow(m_display, m_window);
    XCloseDisplay(m_display);
  }
  ClipboardText(const ClipboardText&) = delete;
  ClipboardText& operator=(const ClipboardText&) = delete;
  bool held() const { return m_display && XGetSelectionOwner(m_display, m_clipboard) == m_window; }

private:
  void serve() {
    while (!m_stop) {
      while (XPending(m_display)) {
        XEvent event;
        XNextEvent(m_display, &event);
        if (event.type == SelectionRequest) answer(event.xselectionrequest);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  // The text as UTF8_STRING, and the list of targets that says so.
  void answer(const XSelectionRequestEvent& request) {
    Atom utf8 = XInternAtom(m_display, "UTF8_STRING", False);
    Atom targets = XInternAtom(m_display, "TARGETS", False);
    XSelectionEvent reply{};
    reply.type = SelectionNotify;
    reply.requestor = request.requestor;
    reply.selection = request.selection;
    reply.target = request.target;
    reply.time = request.time;
    reply.property = request.property ? request.property : request.target;
    if (request.target == targets) {
      Atom offered[] = {targets, utf8};
      XChangeProperty(m_display, request.requestor, reply.property, XA_ATOM, 32, PropModeReplace,
                      reinterpret_cast<unsigned char*>(offered), 2);
    } else if (request.target == utf8) {
      XChangeProperty(m_display, request.requestor, reply.property, utf8, 8, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(m_text.data()), static_cast<int>(m_text.size()));
    } else {
      reply.property = None;
    }
    XSendEvent(m_display, request.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
    XFlush(m_display);
  }

  std::string m_text;
  Display* m_display;
  Window m_window = 0;
  Atom m_clipboard = 0;
  std::atomic<bool> m_stop{false};
  std::thread m_server;
};

// Clicks and typing in the program's window, through the display server.
// Each returns once the program has taken the events and its window has
// come to rest.
class Pointer {
public:
  Pointer(const Pointer&) = delete;
  Pointer& operator=(const Pointer&) = delete;
  ~Pointer() { releaseShot(); }
  explicit Pointer(zelo::test::ProgramWindow& shown) : m_display(shown.display()), m_window(shown.window()) {
    Window child = 0;
    XTranslateCoordinates(m_display, m_window, DefaultRootWindow(m_display), 0, 0, &m_x, &m_y, &child);
    // The program answers a ping on the root window.
    XSelectInput(m_display, DefaultRootWindow(m_display), SubstructureNotifyMask);
  }
  // The pointer comes from one point away, so the widget sees it enter.
  // Over a spinner, which never rests, the click only waits until the
  // program has taken it.
  void click(int x, int y, bool rest = true) {
    XTestFakeMotionEvent(m_display, -1, m_x + x - 1, m_y + y - 1, 0);
    XTestFakeMotionEvent(m_display, -1, m_x + x, m_y + y, 30);
    XTestFakeButtonEvent(m_display, 1, True, 0);
    XTestFakeButtonEvent(m_display, 1, False, 40);
    if (rest)
      EXPECT_TRUE(waitForRest()) << "after a click at " << x << "," << y;
    else
      EXPECT_TRUE(taken()) << "a click at " << x << "," << y;
  }
  // Two clicks 60 ms apart, as a player's double-click.
  void doubleClick(int x, int y) {
    XTestFakeMotionEvent(m_display, -1, m_x + x - 1, m_y + y - 1, 0);
    XTestFakeMotionEvent(m_display, -1, m_x + x, m_y + y, 30);
    for (int i = 0; i < 2; ++i) {
      XTestFakeButtonEvent(m_display, 1, True, i ? 60 : 0);
      XTestFakeButtonEvent(m_display, 1, False, 40);
    }
    EXPECT_TRUE(waitForRest()) << "after a double-click at " << x << "," << y;
  }
  void type(const std::string& text) {
    for (char c : text) {
      char name[2] = {c, 0};
      KeyCode key = XKeysymToKeycode(m_display, XStringToKeysym(name));
      XTestFakeKeyEvent(m_display, key, True, 0);
      XTestFakeKeyEvent(m_display, key, False, 10);
    }
    EXPECT_TRUE(waitForRest()) << "after typing " << text;
  }
  // A key with a modifier held ("Control_L", "v").
  void pressWith(const char* modifier, const char* name) {
    KeyCode held = XKeysymToKeycode(m_display, XStringToKeysym(modifier));
    KeyCode key = XKeysymToKeycode(m_display, XStringToKeysym(name));
    XTestFakeKeyEvent(m_display, held, True, 0);
    XTestFakeKeyEvent(m_display, key, True, 10);
    XTestFakeKeyEvent(m_display, key, False, 10);
    XTestFakeKeyEvent(m_display, held, False, 10);
    EXPECT_TRUE(waitForRest()) << "after " << modifier << "+" << name;
  }
  // A key by its name ("Return", "Escape").
  void press(const char* name, bool rest = true) {
    KeyCode key = XKeysymToKeycode(m_display, XStringToKeysym(name));
    XTestFakeKeyEvent(m_display, key, True, 0);
    XTestFakeKeyEvent(m_display, key, False, 10);
    if (rest)
      EXPECT_TRUE(waitForRest()) << "after " << name;
    else
      EXPECT_TRUE(taken()) << "the key " << name;
  }
  // The program has read every event sent so far.
  bool taken() { return ping(std::chrono::steady_clock::now() + std::chrono::seconds(30)); }
  // Waits until the program has read every event sent so far (it answers a
  // ping sent after them) and its window's picture stays the same over a
  // few captures (no animation running).
  bool waitForRest(int seconds = 30) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    if (!ping(deadline)) return false;
    std::vector<char> last = capture();
    for (int same = 0; same < 4;) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(40));
      std::vector<char> now = capture();
      same = now == last ? same + 1 : 0;
      last = std::move(now);
    }
    return true;
  }

private:
  bool ping(std::chrono::steady_clock::time_point deadline) {
    Atom protocols = XInternAtom(m_display, "WM_PROTOCOLS", False);
    Atom ping = XInternAtom(m_display, "_NET_WM_PING", False);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = m_window;
    event.xclient.message_type = protocols;
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(ping);
    event.xclient.data.l[1] = ++m_pings;
    event.xclient.data.l[2] = static_cast<long>(m_window);
    XSendEvent(m_display, m_window, False, NoEventMask, &event);
    XFlush(m_display);
    while (std::chrono::steady_clock::now() < deadline) {
      while (XPending(m_display)) {
        XNextEvent(m_display, &event);
        if (event.type == ClientMessage && event.xclient.message_type == protocols &&
            static_cast<Atom>(event.xclient.data.l[0]) == ping && event.xclient.data.l[1] == m_pings)
          return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
  }
  // Through shared memory: a whole window a few times a second over the
  // socket would slow the walk on a loaded machine.
  std::vector<char> capture() {
    XWindowAttributes attributes{};
    XGetWindowAttributes(m_display, m_window, &attributes);
    if (!m_shot || m_shot->width != attributes.width || m_shot->height != attributes.height) {
      releaseShot();
      m_shot = XShmCreateImage(m_display, attributes.visual, static_cast<unsigned>(attributes.depth), ZPixmap,
                               nullptr, &m_segment, static_cast<unsigned>(attributes.width),
                               static_cast<unsigned>(attributes.height));
      if (!m_shot) return {};
      m_segment.shmid = shmget(IPC_PRIVATE, static_cast<size_t>(m_shot->bytes_per_line * m_shot->height),
                               IPC_CREAT | 0600);
      m_segment.shmaddr = m_shot->data = static_cast<char*>(shmat(m_segment.shmid, nullptr, 0));
      m_segment.readOnly = False;
      XShmAttach(m_display, &m_segment);
      XSync(m_display, False);
      shmctl(m_segment.shmid, IPC_RMID, nullptr);
    }
    if (!XShmGetImage(m_display, m_window, m_shot, 0, 0, AllPlanes)) return {};
    return std::vector<char>(m_shot->data, m_shot->data + m_shot->bytes_per_line * m_shot->height);
  }
  void releaseShot() {
    if (!m_shot) return;
    XShmDetach(m_display, &m_segment);
    XDestroyImage(m_shot);
    shmdt(m_segment.shmaddr);
    m_shot = nullptr;
  }

  Display* m_display;
  Window m_window;
  int m_x = 0, m_y = 0;
  long m_pings = 0;
  XImage* m_shot = nullptr;
  XShmSegmentInfo m_segment{};
};

class AccountDemo : public ::testing::Test {
protected:
  void SetUp() override {
    std::filesystem::create_directories(MORIX_SCREENS_DIR);
    std::ofstream(m_dir.file("taps.txt")) << "# the game's login button\n20 0 0 100 60\n22 1 0 100 60\n";
  }
  // A walk that failed before its stop: its program ends before the next
  // walk looks for a window of the same name.
  void TearDown() override {
    m_pointer.reset();
    if (m_program) m_program->terminate();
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
  // How long the program may take to start and load its game: long on a
  // machine loaded with a parallel build.
  static constexpr int kStartSeconds = 90;
  // Starts the demo, waits for its login window and finds the program's
  // window on the display.
  ::testing::AssertionResult openWindow(const std::string& screenshot) {
    m_program = start(screenshot);
    if (!waitForLog("account server on http://127.0.0.1:", kStartSeconds))
      return ::testing::AssertionFailure() << "no server\n";
    m_server = origin(*m_program);
    if (!waitForRequest(m_server, "/sdkapicoupon2/login/oneRegister", kStartSeconds))
      return ::testing::AssertionFailure() << "no login window\n";
    if (!findProgramWindow()) return ::testing::AssertionFailure() << "the program's window is not on the display";
    // The login panel in its place in the middle of the window.
    if (!waitUntil([this] { return shownColour(340, 470) == 0xffffff && shownColour(340, 150) != 0xffffff; }, 30))
      return ::testing::AssertionFailure() << "the login panel is not in place";
    if (!m_pointer->waitForRest()) return ::testing::AssertionFailure() << "the login window did not come to rest";
    return ::testing::AssertionSuccess();
  }
  // Waits for the program's window to show on the display.
  bool findProgramWindow() {
    return waitUntil([this] {
      m_pointer.reset();
      m_shown = std::make_unique<zelo::test::ProgramWindow>();
      if (!m_shown->ok()) return false;
      m_pointer = std::make_unique<Pointer>(*m_shown);
      return true;
    }, 30);
  }
  // byEnter: the password field's Enter logs in instead of the button.
  // byEnter: Enter in the password field logs in; tabToPassword: Tab
  // from the user name, not a click, takes the typing to the password.
  ::testing::AssertionResult logIn(bool byEnter = false, bool tabToPassword = false);
  // Waits up to seconds for a request to path on the demo server.
  bool waitForRequest(const std::string& origin, const std::string& path, int seconds = 30) {
    for (int i = 0; i < seconds * 5; ++i) {
      if (httpGet(origin + "/_log").find("\"" + path + "\"") != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    return false;
  }
  // Logs in and opens the user centre by the helper button at the
  // window's right edge.
  ::testing::AssertionResult openUserCentre() {
    if (auto loggedIn = logIn(); !loggedIn) return loggedIn;
    if (!clickUntil(944, 75, [this](int seconds) {
          return waitForRequest(m_server, "/sdkapicoupon2/sdkhome/index", seconds);
        }))
      return ::testing::AssertionFailure() << "no user centre\n" << httpGet(m_server + "/_log");
    settle();
    return ::testing::AssertionSuccess();
  }
  // A place of a screen a click opens something at, and the request that
  // shows it opened.
  struct Place {
    const char* what;
    int x, y;
    const char* path;
  };
  ::testing::AssertionResult clickToRequest(const Place& place) {
    if (clickUntil(place.x, place.y, [&](int seconds) { return waitForRequest(m_server, place.path, seconds); }))
      return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << place.what << " did not open\n" << httpGet(m_server + "/_log");
  }
  // Scripts the demo server's answer to path (below /sdkapicoupon2/): order
  // is the rest of the control object, e.g. "\"raw\": \"x\"".
  void script(const std::string& path, const std::string& order) {
    std::string out;
    std::string body = "{\"path\": \"/sdkapicoupon2/" + path + "\", " + order + "}";
    CURL* curl = curl_easy_init();
    curl_easy_setopt(curl, CURLOPT_URL, (m_server + "/_reply").c_str());
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 10L);
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.c_str());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &out);
    curl_easy_perform(curl);
    curl_easy_cleanup(curl);
  }
  // How many requests to path the demo server has seen.
  size_t requests(const std::string& path) { return occurrences(httpGet(m_server + "/_log"), "\"" + path + "\""); }
  bool waitUntil(const std::function<bool()>& done, int seconds) {
    for (int i = 0; i < seconds * 5; ++i) {
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    return false;
  }
  // The colour the display shows at (x, y) of the program's window, as
  // 0xRRGGBB.
  unsigned long shownColour(int x, int y) {
    XImage* image = XGetImage(m_shown->display(), m_shown->window(), x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image) return ~0ul;
    unsigned long pixel = XGetPixel(image, 0, 0) & 0xffffff;
    XDestroyImage(image);
    return pixel;
  }
  // The window's pixels in a region, as 0xRRGGBB, row by row.
  std::vector<unsigned long> shownRegion(int x0, int y0, int x1, int y1) {
    std::vector<unsigned long> pixels;
    XImage* image = XGetImage(m_shown->display(), m_shown->window(), x0, y0, static_cast<unsigned>(x1 - x0),
                              static_cast<unsigned>(y1 - y0), AllPlanes, ZPixmap);
    if (!image) return pixels;
    for (int y = 0; y < y1 - y0; ++y)
      for (int x = 0; x < x1 - x0; ++x) pixels.push_back(XGetPixel(image, x, y) & 0xffffff);
    XDestroyImage(image);
    return pixels;
  }
  // The share of a region's pixels that have the colour.
  double colourShare(int x0, int y0, int x1, int y1, unsigned long colour) {
    std::vector<unsigned long> pixels = shownRegion(x0, y0, x1, y1);
    if (pixels.empty()) return 0;
    return static_cast<double>(std::count(pixels.begin(), pixels.end(), colour)) / static_cast<double>(pixels.size());
  }
  // Saves the window as a PPM picture beside the walks' screenshots, for
  // a failed look to be seen.
  std::string savePicture(const std::string& name) {
    std::string file = name;
    std::replace(file.begin(), file.end(), ' ', '-');
    std::string path = std::string(MORIX_SCREENS_DIR) + "/" + file + ".ppm";
    XWindowAttributes attributes{};
    XGetWindowAttributes(m_shown->display(), m_shown->window(), &attributes);
    std::vector<unsigned long> pixels = shownRegion(0, 0, attributes.width, attributes.height);
    std::ofstream out(path, std::ios::binary);
    out << "P6\n" << attributes.width << " " << attributes.height << "\n255\n";
    for (unsigned long pixel : pixels) {
      const char rgb[3] = {static_cast<char>(pixel >> 16), static_cast<char>(pixel >> 8), static_cast<char>(pixel)};
      out.write(rgb, 3);
    }
    return path;
  }
  // A region where a screen shows its content is not drawn in one colour
  // (a blank page, a page over nothing): no colour covers 99.5% of it (a
  // sparse page's text takes a few percent).
  // A web page is drawn by its own process: a region is given a few
  // seconds to show something.
  ::testing::AssertionResult showsContent(const std::string& step, int x0, int y0, int x1, int y1) {
    auto drawn = [&] {
      std::vector<unsigned long> pixels = shownRegion(x0, y0, x1, y1);
      std::map<unsigned long, size_t> counts;
      size_t most = 0;
      for (unsigned long pixel : pixels) most = std::max(most, ++counts[pixel]);
      return !pixels.empty() && static_cast<double>(most) < 0.995 * static_cast<double>(pixels.size());
    };
    if (waitUntil(drawn, 8)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << step << ": the region " << x0 << "," << y0 << "-" << x1 << "," << y1
                                         << " is blank; the window is in " << savePicture(step);
  }
  // Whether a region looks as its reference picture,
  // tests/accountui/demo/golden/<name>.png, shows it: a screen whose layout
  // is fixed (the demo's replies, its fonts under the virtual display) is
  // drawn the same each run but for a few antialiased edges or a caret, so
  // few pixels may differ by more than a small step in a channel: 1% of
  // the region, and a tenth of any 16x16 square, where a changed word or
  // price shows. A reference that a region of one colour would match is
  // refused, so a blank screen always fails.
  // To regenerate the references after a deliberate change of a fixed
  // screen, run the walks with MORIX_WRITE_GOLDEN=1, e.g.
  // `MORIX_WRITE_GOLDEN=1 ctest --test-dir build -R account_demo_tests`
  // (they write the pictures instead of comparing), look at each one and
  // commit them.
  ::testing::AssertionResult looksLikeReference(const std::string& name, int x0, int y0, int x1, int y1) {
    const std::string reference = std::string(MORIX_REFERENCES_DIR) + "/" + name + ".png";
    if (std::getenv("MORIX_WRITE_GOLDEN") && !writeReference(reference, x0, y0, x1, y1))
      return ::testing::AssertionFailure() << "cannot write " << reference;
    zelo::test::Picture expected;
    if (!zelo::test::readPicture(reference, expected))
      return ::testing::AssertionFailure() << "no reference picture " << reference;
    if (Difference(expected, inOneColour(expected)).small())
      return ::testing::AssertionFailure() << reference << " is nearly one colour: a blank screen would match it";
    Difference difference;
    // A toast or a web page's own drawing may still be on its way.
    waitUntil([&] { return (difference = Difference(expected, shownPicture(x0, y0, x1, y1))).small(); }, 5);
    if (difference.small()) return ::testing::AssertionSuccess();
    std::string actual = std::string(MORIX_SCREENS_DIR) + "/" + name + "-actual.png";
    zelo::test::writePicture(actual, shownPicture(x0, y0, x1, y1));
    return ::testing::AssertionFailure() << name << ": " << difference.whole * 100 << "% of the pixels and "
                                         << difference.worstTile * 100 << "% of a 16x16 square differ from "
                                         << reference << "; the window is in " << actual;
  }
  struct Difference {
    Difference() = default;
    Difference(const zelo::test::Picture& expected, const zelo::test::Picture& actual)
        : whole(static_cast<double>(zelo::test::differingPixels(expected, actual, kChannelStep)) /
                static_cast<double>(std::max(1, expected.width * expected.height))),
          worstTile(zelo::test::worstTileShare(expected, actual, 16, kChannelStep)) {}
    bool small() const { return whole <= 0.01 && worstTile <= 0.1; }
    double whole = 1, worstTile = 1;
  };
  static constexpr int kChannelStep = 40;
  // Once the region stayed the same for longer than a toast lives.
  bool writeReference(const std::string& reference, int x0, int y0, int x1, int y1) {
    std::vector<unsigned long> last;
    bool still = waitUntil([&] {
      std::vector<unsigned long> now = shownRegion(x0, y0, x1, y1);
      bool same = now == last;
      last = std::move(now);
      if (!same) return false;
      std::this_thread::sleep_for(std::chrono::seconds(3));
      return shownRegion(x0, y0, x1, y1) == last;
    }, 30);
    return still && zelo::test::writePicture(reference, shownPicture(x0, y0, x1, y1));
  }
  // The region as an RGBA picture.
  zelo::test::Picture shownPicture(int x0, int y0, int x1, int y1) {
    zelo::test::Picture picture{x1 - x0, y1 - y0, {}};
    for (unsigned long pixel : shownRegion(x0, y0, x1, y1))
      picture.rgba.insert(picture.rgba.end(), {static_cast<uint8_t>(pixel >> 16), static_cast<uint8_t>(pixel >> 8),
                                               static_cast<uint8_t>(pixel), 255});
    return picture;
  }
  // A picture of the size of picture in its most common colour.
  static zelo::test::Picture inOneColour(const zelo::test::Picture& picture) {
    std::map<uint32_t, size_t> counts;
    uint32_t most = 0;
    for (size_t i = 0; i + 3 < picture.rgba.size(); i += 4) {
      uint32_t colour = 0;
      for (size_t c = i; c < i + 4; ++c) colour = colour << 8 | picture.rgba[c];
      if (++counts[colour] > counts[most]) most = colour;
    }
    zelo::test::Picture filled{picture.width, picture.height, picture.rgba};
    for (size_t i = 0; i + 3 < filled.rgba.size(); i += 4)
      for (size_t c = 0; c < 4; ++c) filled.rgba[i + c] = static_cast<uint8_t>(most >> (24 - 8 * c));
    return filled;
  }
  // Whether a toast said text since the walk began: it is gone before
  // the window comes to rest, the log keeps it.
  ::testing::AssertionResult toldInAToast(const std::string& text) {
    if (waitForLog("QZVMessage: " + text + "\n", 5)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "no toast \"" << text << "\"\n";
  }
  // Whether the home shows a panel over its dimming cover: the panel's
  // white at (x, y), the dimmed page at the window's left edge.
  bool showsPanel(int x, int y) { return shownColour(x, y) == 0xffffff && shownColour(4, 580) != kPage; }
  bool showsHomeUncovered() { return shownColour(4, 580) == kPage; }
  static constexpr unsigned long kPage = 0xf5f5f5;
  // Every click and key sent has been taken and the window is at rest.
  void settle() { EXPECT_TRUE(m_pointer->waitForRest()) << "the window did not come to rest"; }
  // Clicks at (x, y) until done() holds, waiting up to seconds after each
  // click: a click that lands while a screen still covers the place, or
  // before the place is drawn, is taken again.
  bool clickUntil(int x, int y, const std::function<bool(int seconds)>& done, int tries = 4, int seconds = 8) {
    for (int i = 0; i < tries; ++i) {
      m_pointer->click(x, y);
      if (done(seconds)) return true;
    }
    return false;
  }
  // Waits up to seconds for text to appear in the program's log count
  // times.
  bool waitForLog(const std::string& text, int seconds, size_t count = 1) {
    for (int i = 0; i < seconds * 20; ++i) {
      if (occurrences(m_program->output(), text) >= count) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }
  static size_t occurrences(const std::string& text, const std::string& part) {
    size_t found = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++found;
    return found;
  }
  // Stops the demo (SIGTERM to the tool, which passes it on) and waits for
  // its orderly end (status 0), which saves its screenshot. A GLib or GTK
  // critical or warning line in the walk's log fails it.
  ::testing::AssertionResult stop(std::unique_ptr<BackgroundProgram>& program, const std::string& screenshot) {
    std::string path = std::string(MORIX_SCREENS_DIR) + "/" + screenshot;
    std::filesystem::remove(path);
    int status = program->terminate();
    std::string log = program->output();
    program.reset();
    if (status != 0) return ::testing::AssertionFailure() << "the stop ended with " << status << "\n" << log;
    // With a domain ("Gtk-WARNING **") or without ("** (morix:1): WARNING **").
    if (log.find("CRITICAL **") != std::string::npos || log.find("WARNING **") != std::string::npos)
      return ::testing::AssertionFailure() << "a GTK or GLib critical or warning\n" << log;
    if (!std::filesystem::exists(path)) return ::testing::AssertionFailure() << "no " << path << "\n" << log;
    return ::testing::AssertionSuccess();
  }

  zelo::test::ScratchDir m_dir;
  std::unique_ptr<BackgroundProgram> m_program;
  std::string m_server;
  std::unique_ptr<zelo::test::ProgramWindow> m_shown;
  std::unique_ptr<Pointer> m_pointer;
};

TEST_F(AccountDemo, TheGameOpensTheLoginWindowAgainstTheDemoServer) {
  m_program = start("AccountDemoLoginWindow.png");
  ASSERT_TRUE(m_program->started());
  ASSERT_TRUE(waitForLog("account server on http://127.0.0.1:", kStartSeconds));
  std::string server = origin(*m_program);
  ASSERT_TRUE(waitForLog("accountdemo: channel 100007", kStartSeconds));
  EXPECT_NE(m_program->output().find("accountdemo: SDKInit"), std::string::npos);
  // The login window asks the server for a proposed name as it opens.
  ASSERT_TRUE(waitForRequest(server, "/sdkapicoupon2/login/oneRegister", kStartSeconds)) << httpGet(server + "/_log");
  EXPECT_TRUE(waitForRequest(server, "/v2/sdk_init"));
  ASSERT_TRUE(findProgramWindow());
  settle();
  EXPECT_TRUE(looksLikeReference("login-window", 330, 160, 630, 480));
  ASSERT_TRUE(stop(m_program, "AccountDemoLoginWindow.png"));
}

// Logs in as player1 by the password card, closes the notice and picks the
// main account: the game gets its Login text.
::testing::AssertionResult AccountDemo::logIn(bool byEnter, bool tabToPassword) {
  Pointer& pointer = *m_pointer;
  // The login window's places in the demo's 960x640 window.
  pointer.click(480, 183); // the password card's tab
  pointer.click(480, 249);
  pointer.type("player1");
  if (tabToPassword)
    pointer.press("Tab");
  else
    pointer.click(480, 301);
  pointer.type("secret1");
  if (byEnter)
    pointer.press("Return");
  else
    pointer.click(480, 402); // log in
  if (!waitForRequest(m_server, "/sdkapicoupon2/login/dologin"))
    return ::testing::AssertionFailure() << "no login request\n";
  if (!waitForRequest(m_server, "/sdkapicoupon2/Sdkmsg/getmsg"))
    return ::testing::AssertionFailure() << "no notice request";
  // The notice's "我知道了", once it shows (the click falls outside the
  // login card before).
  bool noticeClosed = false;
  for (int i = 0; i < 4 && !noticeClosed; ++i) {
    settle();
    pointer.click(480, 486);
    noticeClosed = waitForRequest(m_server, "/sdkapicoupon2/login/xiaohao", 5);
  }
  if (!noticeClosed) return ::testing::AssertionFailure() << "the notice stayed\n";
  // The first row, the main account, once the list is drawn.
  if (!clickUntil(450, 277, [this](int seconds) {
        return waitForRequest(m_server, "/sdkapicoupon2/Index/adddllog", seconds);
      }))
    return ::testing::AssertionFailure() << "no account picked\n";
  if (!waitForLog("accountdemo: Login ", 60))
    return ::testing::AssertionFailure() << "the game heard no login\n";
  settle();
  return ::testing::AssertionSuccess();
}

TEST_F(AccountDemo, APasswordLoginReachesTheNoticeTheSubAccountsAndTheGame) {
  ASSERT_TRUE(openWindow("AccountDemoSubAccounts.png"));
  ASSERT_TRUE(logIn(true));
  EXPECT_TRUE(looksLikeReference("game-after-login", 0, 0, 960, 640));
  ASSERT_TRUE(stop(m_program, "AccountDemoSubAccounts.png"));
}

// The share of pixels that differ between two pictures of one region.
double differingShare(const std::vector<unsigned long>& a, const std::vector<unsigned long>& b) {
  if (a.empty() || a.size() != b.size()) return 1;
  size_t differing = 0;
  for (size_t i = 0; i < a.size(); ++i) differing += a[i] != b[i];
  return static_cast<double>(differing) / static_cast<double>(a.size());
}

// Keys in the login window: Escape takes the password reset card back to
// the password card, and on the card itself leaves the login window in
// place (the game has no way on without a login); in the sub-account
// list's alert Enter adds the name typed and Escape cancels. The window's
// cards (phone, registration, password, reset), the real-name panel after
// the login of an account without a real name, the notice and the
// sub-account list look as their reference pictures.
TEST_F(AccountDemo, TheLoginWindowsCardsAndAlertsTakeEnterAndEscape) {
  ASSERT_TRUE(openWindow("AccountDemoLoginKeys.png"));
  const int panel[] = {330, 210, 630, 520};
  // The login window and its cards, each by its tab.
  const int window[] = {330, 160, 630, 480};
  const struct {
    int tab;
    const char* reference;
  } cards[] = {{0, "login-window"}, {580, "login-register-card"}, {480, "login-password-card"}};
  for (const auto& card : cards) {
    if (card.tab) m_pointer->click(card.tab, 183);
    settle();
    EXPECT_TRUE(looksLikeReference(card.reference, window[0], window[1], window[2], window[3]));
  }
  std::vector<unsigned long> card = shownRegion(panel[0], panel[1], panel[2], panel[3]);
  m_pointer->click(570, 342); // "忘记密码?"
  settle();
  EXPECT_TRUE(looksLikeReference("login-reset-card", window[0], window[1], window[2], window[3]));
  EXPECT_GT(differingShare(card, shownRegion(panel[0], panel[1], panel[2], panel[3])), 0.05)
      << "no reset card, the window is in " << savePicture("ResetCard");
  m_pointer->press("Escape");
  EXPECT_LT(differingShare(card, shownRegion(panel[0], panel[1], panel[2], panel[3])), 0.02)
      << "the reset card stayed, the window is in " << savePicture("ResetCardEscape");
  m_pointer->press("Escape");
  EXPECT_TRUE(shownColour(340, 470) == 0xffffff && shownColour(340, 150) != 0xffffff)
      << "the login window went, the window is in " << savePicture("LoginEscape");
  // An account without a real name: the real-name panel after the login,
  // and after "稍后认证" the notice, then the sub-account list.
  script("login/dologin", "\"reply\": {\"z\": 1, \"b\": \"demo01\", \"c\": \"demo01\", \"d\": \"demosign\", "
                          "\"sid\": \"sid-demo\", \"rz\": 1, \"isck\": \"0\", \"frz\": 0, \"nrz\": \"1\", "
                          "\"tk\": \"token-demo\"}");
  m_pointer->click(480, 249);
  m_pointer->type("player1");
  m_pointer->click(480, 301);
  m_pointer->type("secret1");
  std::vector<unsigned long> typed = shownRegion(window[0], window[1], window[2], window[3]);
  m_pointer->press("Return");
  ASSERT_TRUE(waitUntil([&] {
    return differingShare(typed, shownRegion(window[0], window[1], window[2], window[3])) > 0.1;
  }, 15)) << "no real-name panel, the window is in " << savePicture("LoginRealName");
  settle();
  EXPECT_TRUE(looksLikeReference("login-real-name", window[0], window[1], window[2], window[3]));
  // The panel takes the clicks on its blank part and beside it (over the
  // game's pay button among them): nothing under it changes, and the name
  // field keeps the typing.
  m_pointer->click(480, 274);
  std::vector<unsigned long> realName = shownRegion(0, 0, 960, 640);
  for (const auto& [x, y] : std::vector<std::pair<int, int>>{{338, 398}, {480, 476}, {200, 240}, {800, 560}})
    m_pointer->click(x, y);
  EXPECT_LT(differingShare(realName, shownRegion(0, 0, 960, 640)), 0.01)
      << "the window is in " << savePicture("LoginRealNameClicks");
  EXPECT_EQ(occurrences(m_program->output(), "accountdemo: Recharge"), 0u);
  std::vector<unsigned long> nameRow = shownRegion(340, 255, 620, 295);
  m_pointer->type("zhang");
  EXPECT_GT(differingShare(nameRow, shownRegion(340, 255, 620, 295)), 0.02)
      << "the name field took no typing, the window is in " << savePicture("LoginRealNameTyping");
  m_pointer->click(408, 427); // "稍后认证"
  ASSERT_TRUE(waitForRequest(m_server, "/sdkapicoupon2/Sdkmsg/getmsg")) << httpGet(m_server + "/_log");
  settle();
  EXPECT_TRUE(looksLikeReference("login-notice", 320, 120, 640, 520));
  ASSERT_TRUE(clickUntil(480, 486, [this](int seconds) {
    return waitForRequest(m_server, "/sdkapicoupon2/login/xiaohao", seconds);
  })) << httpGet(m_server + "/_log");
  settle();
  EXPECT_TRUE(looksLikeReference("login-sub-accounts", window[0], window[1], window[2], window[3]));
  // "添加小号": its alert takes the typing, Enter adds the name. A click
  // on the alert's blank part and one beside it leave the keys with its
  // field.
  m_pointer->click(480, 436);
  m_pointer->click(360, 300);
  m_pointer->click(800, 560);
  m_pointer->type("alt");
  m_pointer->press("Return");
  ASSERT_TRUE(waitForRequest(m_server, "/sdkapicoupon2/login/addxiaohao", 15)) << httpGet(m_server + "/_log");
  EXPECT_NE(httpGet(m_server + "/_log").find("\"x\": \"alt\""), std::string::npos) << httpGet(m_server + "/_log");
  settle();
  // Again, and Escape: no name is added and the list shows undimmed.
  std::vector<unsigned long> list = shownRegion(panel[0], 160, panel[2], 470);
  m_pointer->click(480, 436);
  EXPECT_GT(differingShare(list, shownRegion(panel[0], 160, panel[2], 470)), 0.3)
      << "no alert, the window is in " << savePicture("SubAlert");
  m_pointer->press("Escape");
  EXPECT_LT(differingShare(list, shownRegion(panel[0], 160, panel[2], 470)), 0.02)
      << "the alert stayed, the window is in " << savePicture("SubAlertEscape");
  EXPECT_EQ(requests("/sdkapicoupon2/login/addxiaohao"), 1u);
  ASSERT_TRUE(stop(m_program, "AccountDemoLoginKeys.png"));
}

// After the login the game's own buttons take clicks again: its Pay button
// opens the pay centre, which asks the server for the ways to pay; paying
// in platform coins reaches the game as a success. The pay centre with the
// demo's price and ways looks as its reference picture.
TEST_F(AccountDemo, AfterTheLoginTheGamesPayButtonOpensThePayCentreAndCoinsPay) {
  ASSERT_TRUE(openWindow("AccountDemoPaid.png"));
  ASSERT_TRUE(logIn());
  // The game's "充值 6 元 Pay", taken once the login screens let clicks
  // through to the game.
  ASSERT_TRUE(clickUntil(200, 240, [this](int seconds) { return waitForLog("accountdemo: Recharge: 6", seconds); }))
     ;
  ASSERT_TRUE(waitForRequest(m_server, "/sdkapicoupon2/pay/getPayWayios")) << httpGet(m_server + "/_log");
  // The ways are shown once the first of them (the server's first, "支付宝H5")
  // is chosen; then the "平台币" row, then "立即支付".
  ASSERT_TRUE(waitForLog("支付宝H5", 30));
  settle();
  EXPECT_TRUE(looksLikeReference("pay-centre", 0, 0, 960, 640));
  size_t chosen = occurrences(m_program->output(), "平台币");
  ASSERT_TRUE(clickUntil(300, 301, [&](int seconds) { return waitForLog("平台币", seconds, chosen + 1); }))
     ;
  ASSERT_TRUE(clickUntil(480, 607, [this](int seconds) {
    return waitForRequest(m_server, "/sdkapicoupon2/Ttbpaynew/ttbnew", seconds);
  }));
  EXPECT_TRUE(waitForLog("充值结果{error = 0}", 60));
  settle();
  ASSERT_TRUE(stop(m_program, "AccountDemoPaid.png"));
}

// The pay centre's coupon entry opens the coupon chooser, which asks for
// the coupons of the price; Escape, a click beside its panel and its close
// button each bring the pay centre back, whose coupon entry then opens a
// new chooser. (The login goes by Tab from the user name to the password.)
TEST_F(AccountDemo, ThePayCentresCouponChooserOpensAndClosesByClicks) {
  ASSERT_TRUE(openWindow("AccountDemoCoupons.png"));
  ASSERT_TRUE(logIn(false, true));
  ASSERT_TRUE(clickUntil(200, 240, [this](int seconds) { return waitForLog("accountdemo: Recharge: 6", seconds); }))
     ;
  ASSERT_TRUE(waitForLog("支付宝H5", 30));
  ASSERT_TRUE(clickUntil(120, 167, [this](int seconds) { // "选择优惠券"
    return waitUntil([this] { return requests("/sdkapicoupon2/pay/getcoupons") == 1; }, seconds);
  })) << httpGet(m_server + "/_log");
  settle();
  m_pointer->press("Escape");
  settle();
  ASSERT_TRUE(clickUntil(120, 167, [this](int seconds) {
    return waitUntil([this] { return requests("/sdkapicoupon2/pay/getcoupons") == 2; }, seconds);
  })) << "Escape closed the chooser\n" << httpGet(m_server + "/_log");
  settle();
  // Beside the panel (360 wide, 10 from the left edge).
  ASSERT_TRUE(clickUntil(700, 400, [this](int seconds) {
    m_pointer->click(120, 167);
    return waitUntil([this] { return requests("/sdkapicoupon2/pay/getcoupons") == 3; }, seconds);
  })) << "a click beside closed the chooser\n" << httpGet(m_server + "/_log");
  settle();
  // "关闭" at the top right of the chooser's panel.
  ASSERT_TRUE(clickUntil(340, 34, [this](int seconds) {
    m_pointer->click(120, 167);
    return waitUntil([this] { return requests("/sdkapicoupon2/pay/getcoupons") == 4; }, seconds);
  })) << httpGet(m_server + "/_log");
  settle();
  ASSERT_TRUE(stop(m_program, "AccountDemoCoupons.png"));
}

// The helper button at the window's right edge opens the user centre,
// which asks the server for the player's home page; its welfare tab loads
// its page, and logging out there reaches the game. The home with the
// demo's data, and the game's own screen after the logout (the user centre
// gone), look as their reference pictures.
TEST_F(AccountDemo, AfterTheLoginTheHelperButtonOpensTheUserCentre) {
  ASSERT_TRUE(openWindow("AccountDemoUserCentre.png"));
  ASSERT_TRUE(logIn());
  m_pointer->click(944, 75);
  ASSERT_TRUE(waitForRequest(m_server, "/sdkapicoupon2/sdkhome/index")) << httpGet(m_server + "/_log");
  settle();
  EXPECT_TRUE(showsContent("home", 0, 80, 960, 560));
  EXPECT_TRUE(looksLikeReference("user-centre-home", 0, 0, 960, 640));
  // The demo has no box to open: "盒子" says so.
  m_pointer->click(132, 250);
  EXPECT_TRUE(toldInAToast("盒子暂未开放"));
  m_pointer->click(288, 615); // the "福利" tab
  EXPECT_TRUE(waitForRequest(m_server, "/sdkapicoupon2/Sdkdetail/fuli")) << httpGet(m_server + "/_log");
  settle();
  m_pointer->click(96, 615); // back to "我的"
  settle();
  m_pointer->click(480, 531); // "退出登录"
  EXPECT_TRUE(waitForLog("accountdemo: UserLogout", 60));
  settle();
  EXPECT_TRUE(looksLikeReference("game-after-logout", 0, 0, 960, 640));
  ASSERT_TRUE(stop(m_program, "AccountDemoUserCentre.png"));
}

// Every screen the user centre's home opens, each by a click where the
// player sees it, then back: each asks the server for its page, and the
// walk logs no GTK or GLib critical or warning line.
TEST_F(AccountDemo, TheHomesEntriesOpenTheirScreensByClicks) {
  ASSERT_TRUE(openWindow("AccountDemoHomeWalk.png"));
  ASSERT_TRUE(openUserCentre());
  // Each entry, then the back button; the home asks for its page again
  // each time it shows again.
  // The screens with the demo's data look as their reference pictures
  // (the coupon list has none while its cards' width is not settled).
  const struct {
    Place place;
    const char* reference;
  } entries[] = {
      {{"platform coins", 170, 155, "/sdkapicoupon2/Userexpand/getptblog"}, "home-platform-coins"},
      {{"vouchers", 480, 155, "/sdkapicoupon2/Sdkhome/getdjqlog"}, "home-vouchers"},
      {{"star coins", 789, 155, "/sdkapicoupon2/Sdkhome/getstarcoinlog"}, "home-star-coins"},
      {{"coupons", 480, 205, "/sdkapicoupon2/Sdkdetail/couponlists"}, nullptr},
      {{"messages", 364, 250, "/sdkapicoupon2/Mynews/listnews"}, "home-messages"},
      {{"bookings", 828, 250, "/sdkapicoupon2/Sdkhome/bookinglist"}, "home-bookings"},
      {{"sub-accounts", 480, 398, "/sdkapicoupon2/Sdkhome/myxiaohao"}, "home-sub-accounts"},
  };
  for (const auto& entry : entries) {
    ASSERT_TRUE(clickToRequest(entry.place));
    settle();
    EXPECT_TRUE(showsContent(entry.place.what, 0, 80, 960, 400));
    if (entry.reference) EXPECT_TRUE(looksLikeReference(entry.reference, 0, 0, 960, 640));
    size_t homes = requests("/sdkapicoupon2/sdkhome/index");
    ASSERT_TRUE(clickUntil(24, 42, [&](int seconds) {
      return waitUntil([&] { return requests("/sdkapicoupon2/sdkhome/index") > homes; }, seconds);
    })) << "back from " << entry.place.what << "\n" << httpGet(m_server + "/_log");
  }
  settle();
  // The coupon cards span the list at the window's width: along a row
  // through a card's art no pixel shows the page around the cards.
  auto cardsSpan = [&](const char* what, int y) {
    unsigned long page = shownColour(4, y);
    EXPECT_LT(colourShare(16, y, 944, y + 1, page), 0.01) << what << ", the window is in " << savePicture(what);
  };
  size_t couponLists = requests("/sdkapicoupon2/Sdkdetail/couponlists");
  ASSERT_TRUE(clickUntil(480, 205, [&](int seconds) {
    return waitUntil([&] { return requests("/sdkapicoupon2/Sdkdetail/couponlists") > couponLists; }, seconds);
  }));
  settle();
  cardsSpan("coupons to claim", 150);
  ASSERT_TRUE(clickToRequest({"held coupons", 907, 42, "/sdkapicoupon2/Sdkhome/mycoupon"}));
  settle();
  cardsSpan("held coupons", 125);
  m_pointer->click(24, 42);
  settle();
  size_t homes = requests("/sdkapicoupon2/sdkhome/index");
  ASSERT_TRUE(clickUntil(24, 42, [&](int seconds) {
    return waitUntil([&] { return requests("/sdkapicoupon2/sdkhome/index") > homes; }, seconds);
  })) << "back from the coupons\n" << httpGet(m_server + "/_log");
  settle();
  // In 小号管理 a row's fold arrow unfolds the row and opens no rename
  // dialog (whose cover would dim the navigation bar).
  m_pointer->click(480, 398);
  ASSERT_TRUE(waitUntil([this] { return requests("/sdkapicoupon2/Sdkhome/myxiaohao") == 2; }, 10));
  settle();
  EXPECT_TRUE(showsContent("sub-accounts", 0, 80, 960, 300));
  unsigned long bar = shownColour(4, 4);
  m_pointer->click(923, 161);
  EXPECT_EQ(shownColour(4, 4), bar) << "the window is in " << savePicture("SubAccountArrow");
  // A tap on the row opens the rename dialog: Escape closes it, Enter
  // confirms what was typed.
  // Its field lies in the middle of the window.
  m_pointer->click(300, 175);
  EXPECT_NE(shownColour(4, 4), bar) << "no rename dialog, the window is in " << savePicture("RenameDialog");
  m_pointer->click(480, 312);
  m_pointer->press("Escape");
  EXPECT_EQ(shownColour(4, 4), bar) << "Escape left the dialog, the window is in " << savePicture("RenameEscape");
  m_pointer->click(300, 175);
  m_pointer->click(480, 312);
  m_pointer->type("abc");
  m_pointer->press("Return");
  EXPECT_TRUE(waitForRequest(m_server, "/sdkapicoupon2/Sdkhome/editxiaohao", 10)) << httpGet(m_server + "/_log");
  EXPECT_NE(lastRequestOf(httpGet(m_server + "/_log"), "/sdkapicoupon2/Sdkhome/editxiaohao").find("\"abc\""),
            std::string::npos);
  // 添加小号's dialog takes the typing as it shows, with no click into
  // its field, and keeps it after a click beside it; Enter adds the name.
  settle();
  m_pointer->click(245, 609);
  m_pointer->click(800, 560);
  m_pointer->type("sub");
  m_pointer->press("Return");
  EXPECT_TRUE(waitForRequest(m_server, "/sdkapicoupon2/login/addxiaohao", 10)) << httpGet(m_server + "/_log");
  EXPECT_NE(lastRequestOf(httpGet(m_server + "/_log"), "/sdkapicoupon2/login/addxiaohao").find("\"sub\""),
            std::string::npos) << httpGet(m_server + "/_log");
  ASSERT_TRUE(stop(m_program, "AccountDemoHomeWalk.png"));
}

// The home's panels, each opened by a click on its row and filled in by
// clicks and typing: binding a phone (its code and its commit reach the
// server with what was typed, and the panel closes), then resetting the
// password (open only once a phone is bound) and the real-name check. Each
// panel looks as its reference picture as it opens.
TEST_F(AccountDemo, TheHomesPanelsTakeClicksAndTyping) {
  ASSERT_TRUE(openWindow("AccountDemoPanelsWalk.png"));
  ASSERT_TRUE(openUserCentre());
  // A place on a panel, from its top-left corner, and what is typed there
  // after the click (nothing for a button).
  struct Step {
    int x, y;
    const char* typed;
  };
  struct Panel {
    const char* what;
    int rowY;   // its row on the home
    int height; // the panel lies in the middle of the 960x640 window, 300 wide
    std::vector<Step> steps;
    const char* path; // the commit's request
    const char* seen; // a parameter of it, as typed
    const char* reference; // its picture as it opens
  };
  const Panel panels[] = {
      {"bind phone", 296, 230,
       {{150, 78, "13800001111"}, {240, 124, ""}, {100, 124, "1234"}, {150, 170, ""}},
       "/sdkapicoupon2/Sdkhome/bdtel", "\"newcode\": \"1234\"", "panel-bind-phone"},
      {"password", 364, 310,
       {{150, 70, "13800001111"}, {130, 120, "secret2"}, {100, 170, "1234"}, {150, 252, ""}},
       "/sdkapicoupon2/Sdkhome/forgetpassword", "\"password\": \"secret2\"", "panel-password"},
      {"real name", 330, 310,
       {{150, 110, "zhangsan"}, {150, 160, "110101199001011234"}, {220, 262, ""}},
       "/sdkapicoupon2/login/idcheck", "\"110101199001011234\"", "panel-real-name"},
  };
  const int left = 330;
  const int kSubAccountRowY = 398;
  // Escape closes a panel as its close button does.
  ASSERT_TRUE(clickUntil(480, panels[0].rowY, [&](int seconds) {
    return waitUntil([&] { return showsPanel(left + 150, (640 - panels[0].height) / 2 + 4); }, seconds);
  })) << "no " << panels[0].what << " panel";
  m_pointer->press("Escape");
  EXPECT_TRUE(waitUntil([this] { return showsHomeUncovered(); }, 10)) << "Escape left the panel, the window is in "
                                                                       << savePicture("PanelEscape");
  for (const Panel& panel : panels) {
    const int top = (640 - panel.height) / 2;
    ASSERT_TRUE(clickUntil(480, panel.rowY, [&](int seconds) {
      return waitUntil([&] { return showsPanel(left + 150, top + 4); }, seconds);
    })) << "no " << panel.what << " panel";
    settle();
    EXPECT_TRUE(looksLikeReference(panel.reference, left, top, left + 300, top + panel.height));
    // A click on the panel's blank edge and one beside it, both over the
    // home's sub-account row, leave the home under the panel alone.
    for (int x : {left + 6, left - 30}) m_pointer->click(x, kSubAccountRowY);
    settle();
    EXPECT_EQ(requests("/sdkapicoupon2/Sdkhome/myxiaohao"), 0u) << "a click went through the " << panel.what << " panel";
    EXPECT_TRUE(showsPanel(left + 150, top + 4)) << "the " << panel.what << " panel went, the window is in "
                                                 << savePicture("PanelBlankClick");
    for (const Step& step : panel.steps) {
      m_pointer->click(left + step.x, top + step.y);
      if (*step.typed) m_pointer->type(step.typed);
    }
    ASSERT_TRUE(waitForRequest(m_server, panel.path)) << httpGet(m_server + "/_log");
    EXPECT_NE(httpGet(m_server + "/_log").find(panel.seen), std::string::npos) << httpGet(m_server + "/_log");
    ASSERT_TRUE(waitUntil([this] { return showsHomeUncovered(); }, 10)) << "the " << panel.what << " panel stayed";
  }
  // The bind panel's code button asked for a code for the typed number.
  std::string log = httpGet(m_server + "/_log");
  size_t code = log.find("\"/sdkapicoupon2/Sdkhome/yzm\"");
  ASSERT_NE(code, std::string::npos) << log;
  EXPECT_LT(log.find("\"13800001111\"", code), log.find("\"path\"", code)) << log;
  // The helper switch asks first in an alert without a field: Escape
  // cancels it (the switch stays on), Enter confirms (the switch goes off).
  settle();
  const unsigned long bar = shownColour(4, 4), switchOn = shownColour(898, 478);
  for (const char* key : {"Escape", "Return"}) {
    m_pointer->click(912, 478);
    EXPECT_TRUE(waitUntil([&] { return shownColour(4, 4) != bar; }, 10))
        << "no alert, the window is in " << savePicture("HelperAlert");
    // A click on the alert's title and clicks beside it, over the
    // sub-account row, leave it and the home under it alone.
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{360, 290}, {100, kSubAccountRowY}, {860, kSubAccountRowY}})
      m_pointer->click(x, y);
    EXPECT_EQ(requests("/sdkapicoupon2/Sdkhome/myxiaohao"), 0u) << "a click went through the alert";
    EXPECT_NE(shownColour(4, 4), bar) << "the alert went, the window is in " << savePicture("HelperAlertClicks");
    m_pointer->press(key);
    EXPECT_TRUE(waitUntil([&] { return shownColour(4, 4) == bar; }, 10))
        << key << " left the alert, the window is in " << savePicture("HelperAlertKey");
    settle();
    if (std::string(key) == "Escape") EXPECT_EQ(shownColour(898, 478), switchOn) << "Escape did not cancel";
  }
  EXPECT_NE(shownColour(898, 478), switchOn) << "Enter did not confirm, the window is in " << savePicture("HelperOff");
  // Escape on the home is its back button: the user centre closes.
  m_pointer->press("Escape");
  EXPECT_TRUE(waitUntil([&] { return shownColour(4, 4) != bar && !showsHomeUncovered(); }, 10))
      << "the user centre stayed, the window is in " << savePicture("HomeEscape");
  ASSERT_TRUE(stop(m_program, "AccountDemoPanelsWalk.png"));
}

// The user centre's tabs and the welfare tab's pages, each by a click on
// its title: each loads its page from the server, and the walk logs no
// GTK or GLib critical or warning line. A tap on an activity or a guide
// whose link may not open says why in a toast and loads nothing: the
// demo's guide has no page, and an address from a reply opens only as
// https on a configured host (the demo server's own http page does not).
TEST_F(AccountDemo, TheUserCentresTabsAndWelfarePagesOpenByClicks) {
  ASSERT_TRUE(openWindow("AccountDemoTabsWalk.png"));
  ASSERT_TRUE(openUserCentre());
  script("Sdkdetail/gameActivity", "\"reply\": {\"lists\": [{\"flag\": \"热门\", \"flag_color\": \"#F08726\", "
                                   "\"post_title\": \"双旦活动\", \"post_date\": \"2026-12-01\", \"pic1\": \"\", "
                                   "\"openurl\": \"" + m_server + "/pages/activity\"}], \"now_page\": 1, \"total_page\": 1}");
  // A title, and the first row of its page with what a tap on it says
  // (no row: 0).
  const struct {
    Place title;
    int rowY;
    const char* toast;
  } titles[] = {
      {{"the welfare tab", 288, 615, "/sdkapicoupon2/Sdkdetail/fuli"}, 0, ""},
      {{"the activities page", 360, 103, "/sdkapicoupon2/Sdkdetail/gameActivity"}, 200, "无法打开该链接"},
      {{"the gift page", 600, 103, "/sdkapicoupon2/Sdkdetail/card"}, 0, ""},
      {{"the server openings page", 840, 103, "/sdkapicoupon2/Server/lists2"}, 0, ""},
      {{"the task tab", 480, 615, "/sdkapicoupon2/Agreement/rw"}, 0, ""},
      {{"the guides tab", 672, 615, "/sdkapicoupon2/Sdkdetail/gonglue"}, 260, "暂无详情"},
      {{"the comments page", 540, 103, "/sdkapicoupon2/Sdkcomments/get"}, 0, ""},
  };
  for (const auto& title : titles) {
    ASSERT_TRUE(clickToRequest(title.title));
    settle();
    EXPECT_TRUE(showsContent(title.title.what, 0, 130, 960, 600));
    if (!title.rowY) continue;
    m_pointer->click(480, title.rowY);
    EXPECT_TRUE(toldInAToast(title.toast)) << "a row of " << title.title.what;
    settle();
  }
  EXPECT_EQ(httpGet(m_server + "/_pages"), "[]");
  ASSERT_TRUE(stop(m_program, "AccountDemoTabsWalk.png"));
}

// A stop while the task tab shows its web page (a web view with its own
// web and network processes) is the program's orderly stop: it ends with
// status 0 within its grace time, not by the forced end, logs no GTK or
// GLib critical or warning line and leaves none of the page's processes
// behind.
TEST_F(AccountDemo, TheProgramStopsCleanlyWithTheTaskPageOpen) {
  ASSERT_TRUE(openWindow("AccountDemoTaskPage.png"));
  ASSERT_TRUE(openUserCentre());
  ASSERT_TRUE(clickToRequest({"the task tab", 480, 615, "/sdkapicoupon2/Agreement/rw"}));
  settle();
  std::vector<int> pageProcesses = processesBelow(m_program->pid(), "WebKit");
  EXPECT_GE(pageProcesses.size(), 2u) << "no web and network process under the program";
  EXPECT_TRUE(stop(m_program, "AccountDemoTaskPage.png"));
  for (int pid : pageProcesses)
    EXPECT_TRUE(waitUntil([pid] { return readProcess(pid).name.empty(); }, 20)) << "process " << pid << " stays";
}

// The comment list under the user centre's guides tab: a click into its
// input bar takes the typing, the send button posts it, a tap on a comment
// opens its thread, whose own bar sends a reply under the comment, and
// leaving the page after all that logs no critical.
TEST_F(AccountDemo, TheCommentBarTakesAClickAndTypingAndARowTapOpensItsThread) {
  ASSERT_TRUE(openWindow("AccountDemoComments.png"));
  ASSERT_TRUE(logIn());
  ASSERT_TRUE(clickUntil(944, 75, [this](int seconds) {
    return waitForRequest(m_server, "/sdkapicoupon2/sdkhome/index", seconds);
  })) << httpGet(m_server + "/_log");
  settle();
  m_pointer->click(672, 615); // the "攻略" tab
  ASSERT_TRUE(waitForRequest(m_server, "/sdkapicoupon2/Sdkdetail/gonglue")) << httpGet(m_server + "/_log");
  ASSERT_TRUE(clickUntil(540, 103, [this](int seconds) { // the "评论" page
    return waitForRequest(m_server, "/sdkapicoupon2/Sdkcomments/get", seconds);
  })) << httpGet(m_server + "/_log");
  settle();
  // The list: its banner, "游戏点评" and the comment.
  const int list[] = {0, 150, 960, 540};
  EXPECT_TRUE(showsContent("comment list", list[0], list[1], list[2], list[3]));
  // "发送" with nothing typed posts nothing and says so.
  m_pointer->click(930, 567);
  EXPECT_TRUE(toldInAToast("请输入评论内容"));
  settle();
  EXPECT_EQ(requests("/sdkapicoupon2/Sdkcomments/commit"), 0u);
  EXPECT_TRUE(showsContent("comment list after an empty send", list[0], list[1], list[2], list[3]));
  m_pointer->click(300, 569); // into the input bar
  m_pointer->type("hello");
  m_pointer->click(930, 567); // "发送"
  ASSERT_TRUE(waitForRequest(m_server, "/sdkapicoupon2/Sdkcomments/commit", 15)) << httpGet(m_server + "/_log");
  EXPECT_NE(httpGet(m_server + "/_log").find("\"content\": \"hello\""), std::string::npos)
      << httpGet(m_server + "/_log");
  // The list loads again and keeps showing its rows.
  EXPECT_TRUE(waitUntil([this] { return requests("/sdkapicoupon2/Sdkcomments/get") == 2; }, 10));
  settle();
  EXPECT_TRUE(showsContent("comment list after a send", list[0], list[1], list[2], list[3]));
  // A long comment pasted into the bar: the bar grows to four lines and
  // shows the text on each of them.
  {
    std::string words;
    for (int i = 0; i < 125; ++i) words += "word ";
    ClipboardText copied(words);
    ASSERT_TRUE(copied.held());
    m_pointer->click(300, 569);
    m_pointer->pressWith("Control_L", "v");
  }
  EXPECT_TRUE(showsContent("the long comment's first line", 10, 482, 860, 505));
  EXPECT_TRUE(showsContent("the long comment's fourth line", 10, 555, 860, 580));
  // Typing again, then a tap on the comment: its thread opens over the list
  // while the bar is still being edited.
  m_pointer->click(300, 569);
  m_pointer->type("hi");
  ASSERT_TRUE(clickUntil(200, 320, [this](int seconds) {
    return waitForRequest(m_server, "/sdkapicoupon2/Sdkcomments/listscomments", seconds);
  })) << httpGet(m_server + "/_log");
  // A reply typed into the thread's own bar and sent reaches the server
  // under the comment's id; a try whose click came before the bar was
  // drawn is taken again.
  const std::string commit = "/sdkapicoupon2/Sdkcomments/commit";
  size_t commits = requests(commit);
  bool replied = false;
  for (int i = 0; i < 4 && !replied; ++i) {
    m_pointer->click(300, 618);
    m_pointer->type("re");
    m_pointer->click(930, 616);
    replied = waitUntil([&] { return requests(commit) > commits; }, 8);
  }
  ASSERT_TRUE(replied) << httpGet(m_server + "/_log");
  std::string log = httpGet(m_server + "/_log");
  EXPECT_NE(log.find("\"content\": \"re\""), std::string::npos) << log;
  EXPECT_NE(log.find("\"pid\": \"1\""), std::string::npos) << log;
  settle();
  EXPECT_TRUE(showsContent("thread after a reply", 0, 80, 960, 540));
  // The comment at its top spans the window: its time and reward sit at
  // the right edge.
  EXPECT_TRUE(showsContent("thread header's right side", 700, 70, 960, 120));
  m_pointer->click(24, 42); // back to the list
  settle();
  EXPECT_TRUE(showsContent("comment list after its thread", list[0], list[1], list[2], list[3]));
  ASSERT_TRUE(stop(m_program, "AccountDemoComments.png"));
}

// The request of path in the demo server's log, from its path to the next
// request's.
std::string lastRequestOf(const std::string& log, const std::string& path) {
  size_t at = log.rfind("\"" + path + "\"");
  if (at == std::string::npos) return {};
  return log.substr(at, log.find("\"path\"", at + 1) - at);
}

// A ways reply that is no JSON leaves the discount unknown: the pay centre
// says so, 立即支付 places no order but asks for the ways again, and once
// they came the order the server receives is for the discounted price the
// screen shows (6 yuan at 0.9: 5.4).
TEST_F(AccountDemo, AFailedWaysReplyPlacesNoOrderAndTheOrderKeepsTheDiscount) {
  ASSERT_TRUE(openWindow("AccountDemoPayWaysFailed.png"));
  ASSERT_TRUE(logIn());
  script("pay/getPayWayios", "\"raw\": \"garbage{{{\"");
  ASSERT_TRUE(clickUntil(200, 240, [this](int seconds) { return waitForLog("accountdemo: Recharge: 6", seconds); }))
     ;
  ASSERT_TRUE(waitForRequest(m_server, "/sdkapicoupon2/pay/getPayWayios")) << httpGet(m_server + "/_log");
  EXPECT_TRUE(toldInAToast("服务器错误"));
  settle();
  EXPECT_TRUE(showsContent("pay centre without its ways", 0, 0, 960, 640));
  EXPECT_TRUE(looksLikeReference("pay-centre-without-ways", 0, 0, 960, 640));
  m_pointer->click(480, 607); // "立即支付"
  ASSERT_TRUE(waitUntil([this] { return requests("/sdkapicoupon2/pay/getPayWayios") == 2; }, 10))
      << httpGet(m_server + "/_log");
  settle();
  EXPECT_EQ(requests("/sdkapicoupon2/H5pay/pay"), 0u) << "an order at a price never shown";
  script("pay/getPayWayios", "\"reply\": {\"code\": 1, \"discount\": \"0.9\", \"data\": [{\"z\": 2}, {\"z\": 3}]}");
  // The order is refused, so that the walk ends on the pay centre.
  script("H5pay/pay", "\"reply\": {\"z\": 0, \"b\": \"演示服务器不收款\"}");
  size_t chosen = occurrences(m_program->output(), "支付宝H5");
  m_pointer->click(480, 607);
  ASSERT_TRUE(waitForLog("支付宝H5", 15, chosen + 1));
  EXPECT_EQ(requests("/sdkapicoupon2/H5pay/pay"), 0u);
  settle();
  EXPECT_TRUE(showsContent("pay centre with its ways", 0, 0, 960, 640));
  m_pointer->click(480, 607);
  ASSERT_TRUE(waitForRequest(m_server, "/sdkapicoupon2/H5pay/pay", 15)) << httpGet(m_server + "/_log");
  std::string order = lastRequestOf(httpGet(m_server + "/_log"), "/sdkapicoupon2/H5pay/pay");
  EXPECT_NE(order.find("\"b\": \"5.4\""), std::string::npos) << order;
  EXPECT_NE(order.find("\"xx\": \"0.90\""), std::string::npos) << order;
  EXPECT_TRUE(toldInAToast("演示服务器不收款"));
  settle();
  // An order the server takes as free ("11") is paid at once: the notice
  // shows in the middle of the dimmed window, its title clear of its top
  // edge by the notice's margin.
  script("H5pay/pay", "\"reply\": {\"z\": 0, \"b\": \"11\"}");
  m_pointer->click(480, 607);
  settle();
  std::vector<unsigned long> column = shownRegion(480, 0, 481, 640);
  int top = static_cast<int>(std::find(column.begin(), column.end(), 0xffffffUL) - column.begin());
  ASSERT_LT(top, 320) << "no notice, the window is in " << savePicture("PayNotice");
  int title = top;
  while (title < 640 && colourShare(400, title, 560, title + 1, 0xffffff) == 1) ++title;
  EXPECT_GE(title - top, 10) << "the title " << title - top << " px below the notice's top, the window is in "
                             << savePicture("PayNoticeTitle");
  ASSERT_TRUE(stop(m_program, "AccountDemoPayWaysFailed.png"));
}

// The user centre's home answered with HTTP 500 says the server failed, as
// the other screens do.
TEST_F(AccountDemo, TheHomeAnsweredWithAServerErrorSaysSo) {
  ASSERT_TRUE(openWindow("AccountDemoHome500.png"));
  ASSERT_TRUE(logIn());
  script("sdkhome/index", "\"status\": 500, \"raw\": \"Internal Server Error\"");
  ASSERT_TRUE(clickUntil(944, 75, [this](int seconds) {
    return waitForRequest(m_server, "/sdkapicoupon2/sdkhome/index", seconds);
  })) << httpGet(m_server + "/_log");
  EXPECT_TRUE(toldInAToast("服务器错误"));
  settle();
  EXPECT_TRUE(showsContent("home after a server error", 0, 80, 960, 600));
  EXPECT_TRUE(looksLikeReference("user-centre-home-server-error", 0, 0, 960, 640));
  ASSERT_TRUE(stop(m_program, "AccountDemoHome500.png"));
}

// A list whose first page failed says so and asks again when its tab shows
// again; a guide without a page says so when tapped.
TEST_F(AccountDemo, AFailedListSaysSoAndItsTabAsksAgain) {
  ASSERT_TRUE(openWindow("AccountDemoListFailed.png"));
  ASSERT_TRUE(openUserCentre());
  script("Sdkdetail/gonglue", "\"empty\": true");
  ASSERT_TRUE(clickToRequest({"the guides tab", 672, 615, "/sdkapicoupon2/Sdkdetail/gonglue"}));
  settle();
  // The retry line where the rows would be.
  EXPECT_TRUE(showsContent("guides after a failed page", 300, 180, 660, 230));
  EXPECT_TRUE(looksLikeReference("guides-failed", 0, 0, 960, 640));
  script("Sdkdetail/gonglue", "\"reply\": {\"lists\": [{\"flag\": \"攻略\", \"flag_color\": \"#2A8CF0\", "
                              "\"post_title\": \"新手攻略\", \"post_date\": \"2026-12-02\", \"pic1\": \"\", "
                              "\"openurl\": \"\"}], \"now_page\": 1, \"total_page\": 1}");
  m_pointer->click(96, 615); // "我的"
  settle();
  m_pointer->click(672, 615);
  ASSERT_TRUE(waitUntil([this] { return requests("/sdkapicoupon2/Sdkdetail/gonglue") == 2; }, 10))
      << httpGet(m_server + "/_log");
  settle();
  EXPECT_TRUE(showsContent("guides loaded again", 0, 130, 960, 600));
  m_pointer->click(480, 260); // the guide, which has no page
  EXPECT_TRUE(toldInAToast("暂无详情"));
  settle();
  ASSERT_TRUE(stop(m_program, "AccountDemoListFailed.png"));
}

// The user agreement from the login window is a page on a background of
// its own, not text over the game.
TEST_F(AccountDemo, TheUserAgreementIsAPageOnItsOwnBackground) {
  ASSERT_TRUE(openWindow("AccountDemoAgreement.png"));
  ASSERT_TRUE(clickUntil(530, 346, [this](int seconds) {
    return waitForRequest(m_server, "/sdkapicoupon2/Agreement/xieyi", seconds);
  })) << httpGet(m_server + "/_log");
  settle();
  EXPECT_TRUE(waitUntil([&] { return colourShare(0, 100, 960, 640, 0xffffff) > 0.8; }, 8))
      << "the window is in " << savePicture("Agreement");
  EXPECT_TRUE(showsContent("the agreement", 0, 60, 960, 640));
  ASSERT_TRUE(stop(m_program, "AccountDemoAgreement.png"));
}

// "防沉迷系统详情" in the real-name panel shows its page at the panel's
// size, title bar included.
TEST_F(AccountDemo, TheRealNamePanelsDetailPageFillsThePanel) {
  ASSERT_TRUE(openWindow("AccountDemoRealNameDetail.png"));
  ASSERT_TRUE(openUserCentre());
  const int left = 330, top = (640 - 310) / 2;
  ASSERT_TRUE(clickUntil(480, 330, [&](int seconds) {
    return waitUntil([&] { return showsPanel(left + 150, top + 4); }, seconds);
  })) << "no real-name panel";
  settle();
  ASSERT_TRUE(clickUntil(415, 363, [this](int seconds) {
    return waitForRequest(m_server, "/sdkapicoupon2/Agreement/Information2", seconds);
  })) << httpGet(m_server + "/_log");
  settle();
  // The page's white covers the panel below its 44-point title bar, once
  // the page's own process has drawn it (slow on a loaded machine).
  EXPECT_TRUE(waitUntil([&] { return colourShare(left + 10, top + 60, left + 290, top + 300, 0xffffff) > 0.9; }, 8))
      << "the window is in " << savePicture("RealNameDetail");
  EXPECT_TRUE(showsContent("the detail page", left, top + 44, left + 300, top + 310));
  // Its title takes the panel's title's place: "防沉迷系统详情" alone, not
  // over "实名认证".
  EXPECT_TRUE(looksLikeReference("real-name-detail-title", left, top, left + 300, top + 44));
  ASSERT_TRUE(stop(m_program, "AccountDemoRealNameDetail.png"));
}

// The result notice of a paid order is modal over the pay centre: clicks
// beside it (another way, 立即支付, the back button) reach nothing under it,
// and the server sees one payment of the order. Its own buttons take the
// keys.
TEST_F(AccountDemo, TheResultNoticeTakesTheClicksBesideItAndTheOrderIsPaidOnce) {
  ASSERT_TRUE(openWindow("AccountDemoNoticeModal.png"));
  ASSERT_TRUE(logIn());
  ASSERT_TRUE(clickUntil(200, 240, [this](int seconds) { return waitForLog("accountdemo: Recharge: 6", seconds); }));
  ASSERT_TRUE(waitForLog("支付宝H5", 30));
  settle();
  // The server takes the order as paid at once ("11"): the notice shows.
  script("H5pay/pay", "\"reply\": {\"z\": 0, \"b\": \"11\"}");
  m_pointer->click(480, 607);
  ASSERT_TRUE(waitForRequest(m_server, "/sdkapicoupon2/H5pay/pay", 15)) << httpGet(m_server + "/_log");
  settle();
  ASSERT_EQ(shownColour(480, 320), 0xffffffUL) << "no notice, the window is in " << savePicture("NoticeModal");
  std::vector<unsigned long> shown = shownRegion(0, 0, 960, 640);
  size_t platformCoins = occurrences(m_program->output(), "平台币");
  for (const auto& [x, y] : std::vector<std::pair<int, int>>{{80, 301}, {480, 607}, {80, 301}, {480, 607}, {24, 42}})
    m_pointer->click(x, y);
  EXPECT_EQ(occurrences(m_program->output(), "平台币"), platformCoins) << "a way was chosen under the notice";
  EXPECT_LT(differingShare(shown, shownRegion(0, 0, 960, 640)), 0.01)
      << "the screen changed under the notice, the window is in " << savePicture("NoticeClicked");
  std::string log = httpGet(m_server + "/_log");
  EXPECT_EQ(occurrences(log, "\"/sdkapicoupon2/H5pay/pay\""), 1u) << log;
  EXPECT_EQ(occurrences(log, "\"/sdkapicoupon2/Ttbpaynew/ttbnew\""), 0u) << log;
  EXPECT_EQ(occurrences(m_program->output(), "accountdemo: Recharge"), 1u);
  // Its buttons take the keys: Tab goes from 返回游戏 to the other button
  // and round again, and Enter presses 返回游戏: the game hears its payment
  // once and the pay centre is gone.
  m_pointer->press("Tab");
  m_pointer->press("Tab");
  EXPECT_EQ(shownColour(480, 320), 0xffffffUL) << "Tab closed the notice";
  m_pointer->press("Return");
  EXPECT_TRUE(waitForLog("充值结果{error = 0}", 15));
  settle();
  EXPECT_EQ(occurrences(m_program->output(), "充值结果"), 1u);
  EXPECT_NE(shownColour(480, 320), 0xffffffUL) << "the window is in " << savePicture("NoticeEnter");
  EXPECT_EQ(occurrences(httpGet(m_server + "/_log"), "\"/sdkapicoupon2/H5pay/pay\""), 1u);
  ASSERT_TRUE(stop(m_program, "AccountDemoNoticeModal.png"));
}

// Each control that claims, sends or submits, double-clicked (or pressed by
// Enter in its field with a click on it at once) while its reply takes
// 1.5 s (as a real server may), sends one request: it stays busy from the
// tap until the reply, and a dialog answers its first button only. (The
// claims and names are refused, so the lists stay.)
TEST_F(AccountDemo, ClaimAndSendControlsSendOnceWhateverTheClicks) {
  ASSERT_TRUE(openWindow("AccountDemoDoubleClicks.png"));
  // The login window's phone card: its 获取验证码 sends one code.
  script("Sdkhome/yzm", "\"delay\": 1.5, \"reply\": {\"a\": 1, \"b\": \"验证码已发送\"}");
  m_pointer->click(480, 249);
  m_pointer->type("13800001111");
  m_pointer->doubleClick(564, 301);
  ASSERT_TRUE(toldInAToast("验证码已发送"));
  settle();
  EXPECT_EQ(requests("/sdkapicoupon2/Sdkhome/yzm"), 1u) << httpGet(m_server + "/_log");
  ASSERT_TRUE(openUserCentre());
  const struct {
    const char* what;
    Place screen;  // what opens the control's screen from the home
    int x, y;      // the control
    const char* path;
    const char* reply;
    const char* toast;  // said once the reply came
    bool byEnter = false;
  } controls[] = {
      {"a coupon row", {"coupons", 480, 205, "/sdkapicoupon2/Sdkdetail/couponlists"}, 600, 190,
       "Sdkdetail/getcoupon", "{\"a\": 1, \"b\": \"领取成功\"}", "领取成功"},
      {"一键领取", {nullptr, 0, 0, nullptr}, 245, 603, "Sdkdetail/getcouponall", "{\"a\": 1, \"b\": \"领取成功\"}",
       "领取成功"},
      {"the bind panel's code", {nullptr, 0, 0, nullptr}, 330 + 240, 205 + 124, "Sdkhome/yzm", "{\"a\": 1}",
       "验证码已发送"},
      {"立即认证", {nullptr, 0, 0, nullptr}, 330 + 220, 165 + 262, "login/idcheck",
       "{\"z\": 0, \"b\": \"身份证号错误\"}", "身份证号错误"},
      {"立即认证 by Enter", {nullptr, 0, 0, nullptr}, 330 + 220, 165 + 262, "login/idcheck",
       "{\"z\": 0, \"b\": \"身份证号错误\"}", "身份证号错误", true},
      {"a gift's 领取", {"the gift page", 600, 103, "/sdkapicoupon2/Sdkdetail/card"}, 895, 257, "Card/receive",
       "{\"a\": 0, \"b\": \"已领取过\"}", "已领取过"},
      {"添加小号's 确认", {"sub-accounts", 480, 398, "/sdkapicoupon2/Sdkhome/myxiaohao"}, 547, 367,
       "login/addxiaohao", "{\"code\": 0, \"msg\": \"已存在\"}", "小号已存在"},
      {"添加小号's 确认 by Enter", {nullptr, 0, 0, nullptr}, 547, 367, "login/addxiaohao",
       "{\"code\": 0, \"msg\": \"已存在\"}", "小号已存在", true},
      {"修改小号昵称's 确认", {nullptr, 0, 0, nullptr}, 547, 367, "Sdkhome/editxiaohao",
       "{\"a\": 0, \"b\": \"名称重复\"}", "名称重复"},
  };
  // Opens the home's panel of the row (the panel's top at top) and types
  // into its fields, each given by its height on the panel.
  auto openPanel = [&](const char* what, int rowY, int top, std::vector<std::pair<int, const char*>> fields) {
    ASSERT_TRUE(clickUntil(480, rowY, [&](int seconds) {
      return waitUntil([&] { return showsPanel(330 + 150, top + 4); }, seconds);
    })) << "no " << what << " panel";
    settle();
    for (const auto& [y, typed] : fields) {
      m_pointer->click(330 + 150, top + y);
      m_pointer->type(typed);
    }
  };
  for (const auto& control : controls) {
    if (std::string(control.what) == "the bind panel's code") {
      // Back to the home, the panel and a number in its field.
      m_pointer->click(24, 42);
      settle();
      openPanel("bind", 296, 205, {{78, "13800001111"}});
    } else if (std::string(control.what) == "立即认证") {
      // The bind panel closes; the real-name panel with a name and a number.
      m_pointer->press("Escape");
      openPanel("real-name", 330, 165, {{110, "zhangsan"}, {160, "110101199001011234"}});
    } else if (std::string(control.what) == "立即认证 by Enter") {
      // Into the ID number's field of the panel still open.
      m_pointer->click(330 + 150, 165 + 160);
    } else if (std::string(control.what) == "a gift's 领取") {
      // The panel closes; the welfare tab, then its gift page.
      m_pointer->press("Escape");
      ASSERT_TRUE(clickToRequest({"the welfare tab", 288, 615, "/sdkapicoupon2/Sdkdetail/fuli"}));
      ASSERT_TRUE(clickToRequest(control.screen));
      settle();
    } else if (std::string(control.what).rfind("添加小号", 0) == 0) {
      // The home (its tab), 小号管理, then 添加小号's dialog with a name
      // typed: its field has the keys as it shows.
      if (control.screen.what) {
        m_pointer->click(96, 615);
        settle();
        ASSERT_TRUE(clickToRequest(control.screen));
        settle();
      }
      m_pointer->click(245, 609);
      m_pointer->type("sub");
    } else if (std::string(control.what) == "修改小号昵称's 确认") {
      // A tap on the first row opens its rename dialog, which dims the
      // navigation bar.
      settle();
      const unsigned long bar = shownColour(4, 4);
      ASSERT_TRUE(clickUntil(300, 175, [&](int seconds) {
        return waitUntil([&] { return shownColour(4, 4) != bar; }, seconds);
      })) << "no rename dialog, the window is in " << savePicture("RenameDialogSends");
      m_pointer->type("name");
    } else if (control.screen.what) {
      ASSERT_TRUE(clickToRequest(control.screen));
      settle();
    }
    script(control.path, std::string("\"delay\": 1.5, \"reply\": ") + control.reply);
    size_t toasts = occurrences(m_program->output(), std::string("QZVMessage: ") + control.toast + "\n");
    size_t sent = requests(std::string("/sdkapicoupon2/") + control.path);
    if (control.byEnter) {
      m_pointer->press("Return", false);
      m_pointer->click(control.x, control.y);
    } else {
      m_pointer->doubleClick(control.x, control.y);
    }
    ASSERT_TRUE(waitForLog(std::string("QZVMessage: ") + control.toast + "\n", 15, toasts + 1))
        << control.what << ", the window is in " << savePicture(control.what);
    settle();
    EXPECT_EQ(requests(std::string("/sdkapicoupon2/") + control.path), sent + 1)
        << control.what << "\n" << httpGet(m_server + "/_log");
  }
  ASSERT_TRUE(stop(m_program, "AccountDemoDoubleClicks.png"));
}

// The game's own logout ends the account's screens: the helper button is
// gone, a tap where it was or where the home's rows were opens nothing and
// sends nothing, and the game hears the logout once.
TEST_F(AccountDemo, AfterTheGamesLogoutNoScreenOfTheAccountShowsOrSends) {
  ASSERT_TRUE(openWindow("AccountDemoGameLogout.png"));
  ASSERT_TRUE(logIn());
  m_pointer->click(200, 324); // the game's "登出 Logout"
  ASSERT_TRUE(waitForLog("accountdemo: UserLogout", 30));
  settle();
  EXPECT_TRUE(looksLikeReference("game-after-logout", 0, 0, 960, 640));
  std::string before = httpGet(m_server + "/_log");
  for (const auto& [x, y] : std::vector<std::pair<int, int>>{{944, 75}, {480, 296}, {570, 329}, {480, 205}})
    m_pointer->click(x, y);
  settle();
  std::string after = httpGet(m_server + "/_log");
  EXPECT_EQ(occurrences(after, "/sdkapicoupon2/"), occurrences(before, "/sdkapicoupon2/")) << after;
  EXPECT_EQ(occurrences(m_program->output(), "accountdemo: UserLogout"), 1u);
  EXPECT_TRUE(looksLikeReference("game-after-logout", 0, 0, 960, 640));
  ASSERT_TRUE(stop(m_program, "AccountDemoGameLogout.png"));
}

// A reply a screen cannot read (garbage, an HTML page, no body, one past
// the transport's few MB) is answered as a failed request: the screen shows
// its retry line where its content would be (as its reference picture
// shows), and a tap on the line asks again.
TEST_F(AccountDemo, EveryScreenAnswersAnUnreadableReplyWithItsRetryLine) {
  ASSERT_TRUE(openWindow("AccountDemoBadReplies.png"));
  ASSERT_TRUE(logIn());
  const std::string huge = "\"raw\": \"" + std::string(5 << 20, 'x') + "\"";
  const std::string kinds[] = {
      "\"raw\": \"{\\\"a\\\":1,\\\"c\\\":{\\\"data\\\":[[[[garbage\"",
      "\"raw\": \"<!DOCTYPE html><html><body><h1>502 Bad Gateway</h1></body></html>\"",
      "\"empty\": true",
      huge,
  };
  struct Screen {
    const char* what;
    std::vector<Place> way; // the clicks that open it, each with its request
    const char* path;       // its list
    int retryX, retryY;     // its retry line
    const char* reference;
    int width = 960;        // of the window's left part the reference shows
  };
  const Screen screens[] = {
      {"sub-accounts", {{"the helper button", 944, 75, "/sdkapicoupon2/sdkhome/index"},
                        {"sub-accounts", 480, 398, "/sdkapicoupon2/Sdkhome/myxiaohao"}},
       "Sdkhome/myxiaohao", 480, 196, "failed-sub-accounts"},
      {"welfare", {{"the back button", 24, 42, "/sdkapicoupon2/sdkhome/index"},
                   {"the welfare tab", 288, 615, "/sdkapicoupon2/Sdkdetail/fuli"}},
       "Sdkdetail/fuli", 480, 204, "failed-welfare"},
      {"gifts", {{"the gift page", 600, 103, "/sdkapicoupon2/Sdkdetail/card"}}, "Sdkdetail/card", 480, 224,
       "failed-gifts"},
      // Out of the user centre (its home's back button) to the game's pay.
      {"the coupon chooser", {{"the home", 96, 615, nullptr}, {"the game", 37, 32, nullptr},
                              {"the game's pay", 200, 240, "/sdkapicoupon2/pay/getPayWayios"},
                              {"the coupon chooser", 120, 167, "/sdkapicoupon2/pay/getcoupons"}},
       "pay/getcoupons", 190, 102, "failed-coupon-chooser", 380},
  };
  for (const Screen& screen : screens) {
    script(screen.path, kinds[0]);
    for (const Place& step : screen.way) {
      if (!step.path) {
        m_pointer->click(step.x, step.y);
        settle();
        continue;
      }
      size_t before = requests(step.path);
      ASSERT_TRUE(clickUntil(step.x, step.y, [&](int seconds) {
        return waitUntil([&] { return requests(step.path) > before; }, seconds);
      })) << step.what << "\n" << httpGet(m_server + "/_log");
    }
    for (const std::string& kind : kinds) {
      if (&kind != &kinds[0]) {
        script(screen.path, kind);
        size_t before = requests(std::string("/sdkapicoupon2/") + screen.path);
        m_pointer->click(screen.retryX, screen.retryY);
        ASSERT_TRUE(waitUntil([&] { return requests(std::string("/sdkapicoupon2/") + screen.path) > before; }, 10))
            << screen.what << ": no retry";
      }
      EXPECT_TRUE(toldInAToast("服务器错误"));
      // The comparison waits out the toast over the screen.
      EXPECT_TRUE(looksLikeReference(screen.reference, 0, 0, screen.width, 640)) << screen.what << ", " << kind.substr(0, 40);
    }
  }
  ASSERT_TRUE(stop(m_program, "AccountDemoBadReplies.png"));
}

// The user agreement's page shows the screen's own white (and a spinner)
// from the moment its screen shows until the page has drawn: sampled from
// the tap on, no picture of the screen shows the game through it.
TEST_F(AccountDemo, TheAgreementPageIsNeverSeeThroughWhileItLoads) {
  ASSERT_TRUE(openWindow("AccountDemoAgreementLoading.png"));
  script("Agreement/xieyi", "\"delay\": 2, \"raw\": \"<html><head><meta charset='utf-8'></head><body><h3>用户协议"
                            "</h3><p>第一条</p></body></html>\"");
  m_pointer->click(530, 346);
  // Samples over the page's 2 s wait for its reply and its drawing after.
  int shownSamples = 0;
  for (int i = 0; i < 120; ++i) {
    // The screen shows once its bar's white takes the window's top-left.
    if (shownColour(4, 4) == 0xffffff) {
      ++shownSamples;
      ASSERT_GT(colourShare(0, 100, 960, 640, 0xffffff), 0.9)
          << "the game shows through, the window is in " << savePicture("AgreementLoading");
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_GT(shownSamples, 0) << "the agreement never showed";
  EXPECT_TRUE(showsContent("the agreement", 0, 60, 480, 160));
  ASSERT_TRUE(stop(m_program, "AccountDemoAgreementLoading.png"));
}

// A login whose reply is slower than the request's time-out: the spinner
// covers the login card from the tap until the request fails, and a second
// tap meanwhile sends nothing.
TEST_F(AccountDemo, ASlowLoginKeepsItsSpinnerAndTakesNoSecondTap) {
  ASSERT_TRUE(openWindow("AccountDemoSlowLogin.png"));
  script("login/dologin", "\"delay\": 12, \"reply\": {\"z\": 0, \"x\": \"late\"}");
  m_pointer->click(480, 183); // the password card's tab
  m_pointer->click(480, 249);
  m_pointer->type("player1");
  m_pointer->click(480, 301);
  m_pointer->type("secret1");
  // The spinner's dark box in the middle of the card.
  auto spinning = [this] { return shownColour(450, 290) != 0xffffff && shownColour(450, 290) < 0x808080; };
  m_pointer->click(480, 402, false);
  EXPECT_TRUE(waitUntil(spinning, 10)) << "no spinner, the window is in " << savePicture("SlowLogin");
  ASSERT_TRUE(waitForRequest(m_server, "/sdkapicoupon2/login/dologin", 15)) << httpGet(m_server + "/_log");
  m_pointer->click(480, 402, false);
  m_pointer->press("Return", false);
  for (int i = 0; i < 300 && !occurrences(m_program->output(), "QZVMessage: 服务器错误\n"); ++i) {
    ASSERT_TRUE(spinning() || occurrences(m_program->output(), "QZVMessage: 服务器错误\n"))
        << "the spinner went before the request ended, the window is in " << savePicture("SlowLoginGone");
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  EXPECT_EQ(requests("/sdkapicoupon2/login/dologin"), 1u) << httpGet(m_server + "/_log");
  settle();
  EXPECT_FALSE(spinning());
  ASSERT_TRUE(stop(m_program, "AccountDemoSlowLogin.png"));
}

} // namespace
