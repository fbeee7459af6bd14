#include "JMProgramOptions.h"

#include <cstdlib>
#include <filesystem>

namespace zelo {

namespace fs = std::filesystem;

namespace {

bool parseInt(const std::string& text, int low, int high, int* out) {
  if (text.empty()) return false;
  char* end = nullptr;
  long value = strtol(text.c_str(), &end, 10);
  if (*end != 0 || value < low || value > high) return false;
  *out = static_cast<int>(value);
  return true;
}

bool parseSize(const std::string& text, int* w, int* h) {
  size_t x = text.find('x');
  if (x == std::string::npos) return false;
  return parseInt(text.substr(0, x), 1, 16384, w) && parseInt(text.substr(x + 1), 1, 16384, h);
}

bool isWebUrl(const std::string& text) {
  return text.rfind("http://", 0) == 0 || text.rfind("https://", 0) == 0;
}

// A local directory or file becomes a file URL; its directory is what the
// engine reads the game from.
std::string setLocalStart(const std::string& path, JMProgramOptions& options) {
  std::error_code error;
  fs::path absolute = fs::absolute(path, error);
  if (error || !fs::exists(absolute, error)) return "no such file or directory: " + path;
  absolute = fs::weakly_canonical(absolute, error);
  if (fs::is_directory(absolute, error)) {
    options.gameDir = absolute.string();
    options.startUrl = "file://" + absolute.string() + "/";
  } else {
    options.gameDir = absolute.parent_path().string();
    options.startUrl = "file://" + absolute.string();
  }
  return {};
}

} // namespace

const char* const kProgramUsage =
    "usage: morix [START-URL-OR-DIR] [--headless|--window] [--frames N]\n"
    "             [--thread-mode 1|2] [--size WxH] [--bundle DIR] [--cache DIR]\n"
    "             [--log-level N] [--screenshot FILE.png]\n"
    "             [--screenshot-every N DIR] [--memory-budget MB]\n"
    "             [--input FILE] [--keyboard-height PT] [--open-url URL]\n"
    "  START-URL-OR-DIR  an http(s) URL, or a local directory (its index.js or\n"
    "                    main.js runs) or script file; none: the bundled demo\n"
    "  --frames N        stop cleanly after N script frames\n"
    "  --thread-mode     1: script on the main thread; 2: on its own thread\n"
    "                    (default: ThreadMode of the bundle's config.ini)\n"
    "  --bundle DIR      resource root with config.ini and scripts/\n"
    "  --cache DIR       cache root (default $XDG_CACHE_HOME/morix or\n"
    "                    ~/.cache/morix)\n"
    "  --window          draw in a window (needs a display)\n"
    "  --screenshot F    write the last frame to the PNG file F on exit\n"
    "  --screenshot-every N DIR\n"
    "                    write every Nth frame as DIR/frame-NNNNNN.png\n"
    "  --memory-budget MB\n"
    "                    memory the game may hold in textures, buffers and\n"
    "                    read-back blocks (default: half the machine's)\n"
    "  --input FILE      touch records to send, one a line:\n"
    "                    FRAME ACTION ID X Y [ID X Y ...]\n"
    "  --keyboard-height PT\n"
    "                    the height of an on-screen keyboard in points: a\n"
    "                    focused text input it would cover moves the game\n"
    "                    view up (default 0, no keyboard)\n"
    "  --open-url URL    an address that opens the application (a payment\n"
    "                    app's or the box app's return), given to it at start\n";

JMProgramOptions parseProgramOptions(const std::vector<std::string>& args,
                                     const std::string& defaultBundle,
                                     const std::string& xdgCacheHome, const std::string& home) {
  JMProgramOptions options;
  options.bundleDir = defaultBundle;
  options.cacheDir = !xdgCacheHome.empty() ? xdgCacheHome + "/morix"
                                           : (home.empty() ? "/tmp" : home) + "/.cache/morix";
  std::string start;
  for (size_t i = 0; i < args.size() && options.error.empty(); ++i) {
    const std::string& arg = args[i];
    auto value = [&](const char* what) -> std::string {
      if (i + 1 < args.size()) return args[++i];
      options.error = arg + " needs " + what;
      return {};
    };
    if (arg == "--help" || arg == "-h") {
      options.help = true;
    } else if (arg == "--headless") {
      options.window = false;
    } else if (arg == "--window") {
      options.window = true;
    } else if (arg == "--frames") {
      std::string v = value("a number");
      if (options.error.empty() && !parseInt(v, 1, 100000000, &options.frames))
        options.error = "--frames needs a positive number, not '" + v + "'";
    } else if (arg == "--thread-mode") {
      std::string v = value("1 or 2");
      if (options.error.empty() && !parseInt(v, 1, 2, &options.threadMode))
        options.error = "--thread-mode is 1 or 2, not '" + v + "'";
    } else if (arg == "--size") {
      std::string v = value("WxH");
      if (options.error.empty() && !parseSize(v, &options.width, &options.height))
        options.error = "--size is WxH, for example 960x640, not '" + v + "'";
    } else if (arg == "--bundle") {
      options.bundleDir = value("a directory");
    } else if (arg == "--cache") {
      options.cacheDir = value("a directory");
    } else if (arg == "--log-level") {
      std::string v = value("a number");
      if (options.error.empty() && !parseInt(v, -10, 10, &options.logLevel))
        options.error = "--log-level needs a number, not '" + v + "'";
    } else if (arg == "--screenshot") {
      options.screenshot = value("a PNG file");
    } else if (arg == "--screenshot-every") {
      std::string v = value("a number and a directory");
      if (options.error.empty() && !parseInt(v, 1, 100000000, &options.screenshotEvery))
        options.error = "--screenshot-every needs a positive number, not '" + v + "'";
      if (options.error.empty()) options.screenshotDir = value("a directory");
    } else if (arg == "--input") {
      options.inputFile = value("a file");
    } else if (arg == "--open-url") {
      options.openUrl = value("an address");
    } else if (arg == "--memory-budget") {
      std::string v = value("a number of megabytes");
      if (options.error.empty() && !parseInt(v, 1, 1 << 30, &options.memoryBudgetMB))
        options.error = "--memory-budget needs a positive number of megabytes, not '" + v + "'";
    } else if (arg == "--keyboard-height") {
      std::string v = value("a number of points");
      if (options.error.empty() && !parseInt(v, 0, 100000, &options.keyboardHeight))
        options.error = "--keyboard-height needs a number of points, not '" + v + "'";
    } else if (arg.rfind("--", 0) == 0) {
      options.error = "unknown option " + arg;
    } else if (!start.empty()) {
      options.error = "only one start URL or directory, got '" + start + "' and '" + arg + "'";
    } else {
      start = arg;
    }
  }
  if (!options.error.empty() || start.empty()) return options;
  if (isWebUrl(start)) {
    options.startUrl = start;
  } else {
    std::string local = start.rfind("file://", 0) == 0 ? start.substr(7) : start;
    std::string why = setLocalStart(local, options);
    if (!why.empty()) options.error = why;
  }
  return options;
}

std::string checkBundle(const std::string& bundleDir) {
  std::error_code error;
  if (!fs::is_directory(bundleDir, error)) return "bundle directory not found: " + bundleDir;
  for (const char* name : {"scripts/runtimeInit.js", "scripts/apploader.js"}) {
    if (!fs::is_regular_file(fs::path(bundleDir) / name, error))
      return std::string("bundle has no ") + name + ": " + bundleDir;
  }
  return {};
}

} // namespace zelo
