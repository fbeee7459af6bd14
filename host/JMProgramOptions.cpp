/*
 * Turns the argument list into one JMProgramOptions and settles where the game starts.
 * parseProgramOptions first reads every option and remembers the one free argument, then sorts
 * that argument into a web address, a foreign scheme or a local path. Helpers answer with a
 * reason, empty when there is none, and the parser stores it with an exit status. The first error
 * ends the parsing, so a caller must look at the error field before it uses the rest. checkBundle
 * stands apart and looks at the disk only.
 */
#include "JMProgramOptions.h"

#include <cctype>
#include <cstdlib>
#include <filesystem>

namespace zelo {

namespace fs = std::filesystem;

namespace {

// Accepts a decimal number within low and high, both included. On failure *out keeps its old
// value, so an option's default survives.
bool parseInt(const std::string& text, int low, int high, int* out) {
  if (text.empty()) return false;
  char* end = nullptr;
  // A number too big for long comes back as the largest or smallest long, which the range check
  // then refuses.
  long value = strtol(text.c_str(), &end, 10);
  // strtol stops at the first character it cannot use: "12x" leaves end at 'x', and a text without
  // digits leaves it at the start. Both are non-zero, so both are refused.
  if (*end != 0 || value < low || value > high) return false;
  *out = static_cast<int>(value);
  return true;
}

// "960x640" splits at index 3 into 960 and 640. "960x" fails on its empty second half, with *w
// already written, so the sizes count only when this answers true.
bool parseSize(const std::string& text, int* w, int* h) {
  size_t x = text.find('x');
  if (x == std::string::npos) return false;
  return parseInt(text.substr(0, x), 1, 16384, w) && parseInt(text.substr(x + 1), 1, 16384, h);
}

// The scheme in lower case: schemes are case-blind, the engine's are not.
std::string lowerScheme(const std::string& text) {
  size_t end = text.find("://");
  if (end == std::string::npos) return text;
  std::string out = text;
  for (size_t i = 0; i < end; ++i) out[i] = static_cast<char>(tolower(static_cast<unsigned char>(out[i])));
  return out;
}

bool isWebUrl(const std::string& text) {
  // rfind from position 0 can match only at the start, so this is a prefix test.
  return text.rfind("http://", 0) == 0 || text.rfind("https://", 0) == 0;
}

// "name://", the scheme of an address the program does not fetch from.
bool hasOtherScheme(const std::string& text) {
  size_t colon = text.find("://");
  if (colon == std::string::npos || colon == 0) return false;
  for (size_t i = 0; i < colon; ++i) {
    char c = text[i];
    if (!isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') return false;
  }
  return true;
}

// "host:port/..." typed without its scheme.
bool looksLikeHostAndPort(const std::string& text) {
  size_t colon = text.find(':');
  if (colon == std::string::npos || colon == 0) return false;
  size_t end = text.find('/', colon);
  // For "localhost:8080/game" the colon is at 9 and the slash at 14, so the port is the 4
  // characters from 10, "8080". Without a slash the port runs to the end.
  std::string port = text.substr(colon + 1, end == std::string::npos ? std::string::npos : end - colon - 1);
  return !port.empty() && port.find_first_not_of("0123456789") == std::string::npos &&
         text.substr(0, colon).find('/') == std::string::npos;
}

bool isHostCharacter(char c) {
  // '%' is let through for escaped bytes in a host name.
  return isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.' || c == '_' || c == '%';
}

std::string hostProblem(const std::string& host) {
  if (host.empty()) return "it names no host";
  // A bracketed IPv6 address such as "[::1]". Colons are not host characters, so it has to be
  // handled before the loop below; only the closing bracket and a non-empty inside are looked at.
  if (host.front() == '[') {
    if (host.back() != ']' || host.size() < 3) return "its host '" + host + "' is not an address";
    return {};
  }
  for (char c : host)
    if (!isHostCharacter(c)) return "its host '" + host + "' is not a host name";
  return {};
}

std::string portProblem(const std::string& port) {
  int value = 0;
  if (!parseInt(port, 1, 65535, &value)) return "its port '" + port + "' is not 1 to 65535";
  return {};
}

// A local directory or file did not exist: why, in the words a newcomer
// needs, and the exit status it ends with.
void refuseMissingStart(const std::string& start, JMProgramOptions& options) {
  // Asked only after the lookup on disk failed, so an existing file whose name looks like
  // "name:80" still starts as a file.
  if (looksLikeHostAndPort(start)) {
    options.error = "malformed start address '" + start +
                    "': a served game's address begins with http:// or https:// (http://" +
                    start + ")";
    options.errorExit = kExitBadAddress;
    return;
  }
  options.error = "no game at '" + start + "': no such file or directory";
  options.errorExit = kExitNoGame;
}

// A local directory or file becomes a file URL; its directory is what the
// engine reads the game from.
std::string setLocalStart(const std::string& path, JMProgramOptions& options) {
  // The error_code overloads report a failure here instead of throwing out of the parser.
  std::error_code error;
  fs::path absolute = fs::absolute(path, error);
  if (error || path.empty() || !fs::exists(absolute, error)) return "no such file or directory: " + path;
  // Resolves links and ".." parts, so the game directory and the start URL name the real place.
  absolute = fs::weakly_canonical(absolute, error);
  if (fs::is_directory(absolute, error)) {
    options.gameDir = absolute.string();
    // The closing slash marks a directory; a script file's URL has none.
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
    "  --headless        draw off screen, frames read back to PNG (the default)\n"
    "  --window          draw in a window (needs a display)\n"
    "  --frames N        stop cleanly after N script frames\n"
    "  --thread-mode     1: script on the main thread; 2: on its own thread\n"
    "                    (default: ThreadMode of the bundle's config.ini)\n"
    "  --size WxH        the game view's size in points (default 960x640)\n"
    "  --bundle DIR      resource root with config.ini and scripts/\n"
    "  --cache DIR       cache root (default $XDG_CACHE_HOME/morix or\n"
    "                    ~/.cache/morix)\n"
    "  --log-level N     what the log writes: 0 nothing, 1 errors (the game's\n"
    "                    console.error too), 2 and warnings (console.warn),\n"
    "                    3 (default) and information and the game's\n"
    "                    console.log; 4 also shows errors in the alert dialog,\n"
    "                    5 warnings too. Script errors, the game's alerts and\n"
    "                    the program's own lines are written from level 1\n"
    "  --screenshot F    write the last frame to the PNG file F on exit\n"
    "  --screenshot-every N DIR\n"
    "                    write every Nth frame as DIR/frame-NNNNNN.png\n"
    "  --memory-budget MB\n"
    "                    memory the game may hold in textures, buffers and\n"
    "                    read-back blocks (default: MemoryBudgetMB of the\n"
    "                    bundle's config.ini, else half the machine's memory)\n"
    "  --input FILE      touch records to send, one a line:\n"
    "                    FRAME ACTION ID X Y [ID X Y ...]\n"
    "  --keyboard-height PT\n"
    "                    the height of an on-screen keyboard in points: a\n"
    "                    focused text input it would cover moves the game\n"
    "                    view up (default 0, no keyboard)\n"
    "  --open-url URL    an address that opens the application (a payment\n"
    "                    app's or the box app's return), given to it at start\n"
    "  --help, -h        this text\n"
    "exit status: 0 the run went as asked; 1 no GL context; 2 the command line\n"
    "  or the bundle is refused; 3 the start address is malformed; 4 no game\n"
    "  at the start address; 5 the game's script does not parse; 6 the game\n"
    "  threw as it started (its script, its load handlers, and the animation\n"
    "  frames and timers without a delay they asked for; a timer with a delay\n"
    "  is after the start); 7 a screenshot cannot be written; 8 a served game\n"
    "  could not be loaded (its server out of reach with nothing cached, or\n"
    "  its files unlike their file table) and never ran; 9 the run ended on\n"
    "  its own (--frames) before the game had started (its script, or the\n"
    "  scripts and images its page asked for before its load event, had not\n"
    "  all come)\n";

JMProgramOptions parseProgramOptions(const std::vector<std::string>& args,
                                     const std::string& defaultBundle,
                                     const std::string& xdgCacheHome, const std::string& home) {
  JMProgramOptions options;
  options.bundleDir = defaultBundle;
  // With neither variable set this gives "/tmp/.cache/morix".
  options.cacheDir = !xdgCacheHome.empty() ? xdgCacheHome + "/morix"
                                           : (home.empty() ? "/tmp" : home) + "/.cache/morix";
  std::string start;
  // The loop stops at the first error, so that message is the one reported. An option given twice
  // keeps its last value.
  for (size_t i = 0; i < args.size() && options.error.empty(); ++i) {
    const std::string& arg = args[i];
    auto value = [&](const char* what) -> std::string {
      // Moves i past the value, so the loop does not read it as an argument of its own. Whatever
      // follows is taken, even a word beginning with "--". arg stays bound to the option itself
      // and still names it in messages.
      if (i + 1 < args.size()) return args[++i];
      options.error = arg + " needs " + what;
      return {};
    };
    if (arg == "--help" || arg == "-h") {
      // Parsing goes on after --help, so a later bad argument still sets an error beside it.
      options.help = true;
    } else if (arg == "--headless") {
      options.window = false;
    } else if (arg == "--window") {
      options.window = true;
    } else if (arg == "--frames") {
      std::string v = value("a number");
      // The error is tested first: when the value is absent, v is empty and the "needs a number"
      // message must not be replaced by this one.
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
      // The directory is a second value, read only after a good number: "--screenshot-every 10
      // shots" moves i by two.
      if (options.error.empty()) options.screenshotDir = value("a directory");
    } else if (arg == "--input") {
      options.inputFile = value("a file");
    } else if (arg == "--open-url") {
      options.openUrl = value("an address");
    } else if (arg == "--memory-budget") {
      std::string v = value("a number of megabytes");
      // The upper bound, 1073741824 megabytes, fits an int, but as bytes it is 2 to the power 50
      // and needs a 64-bit type.
      if (options.error.empty() && !parseInt(v, 1, 1 << 30, &options.memoryBudgetMB))
        options.error = "--memory-budget needs a positive number of megabytes, not '" + v + "'";
    } else if (arg == "--keyboard-height") {
      std::string v = value("a number of points");
      if (options.error.empty() && !parseInt(v, 0, 100000, &options.keyboardHeight))
        options.error = "--keyboard-height needs a number of points, not '" + v + "'";
    } else if (arg.rfind("--", 0) == 0) {
      // Words with a single dash, "-h" apart, do not come here; they count as the start argument.
      options.error = "unknown option " + arg;
    } else if (!start.empty()) {
      options.error = "only one start URL or directory, got '" + start + "' and '" + arg + "'";
    } else {
      start = arg;
    }
  }
  // No start argument leaves startUrl empty, which stands for the bundled demo. An empty argument
  // counts as none.
  if (!options.error.empty() || start.empty()) return options;
  // Only a web address is rewritten; a local path that happens to hold "://" keeps its case.
  if (isWebUrl(lowerScheme(start))) start = lowerScheme(start);
  if (isWebUrl(start)) {
    std::string why = webAddressProblem(start);
    if (why.empty()) {
      options.startUrl = start;
    } else {
      options.error = "malformed start address '" + start + "': " + why;
      options.errorExit = kExitBadAddress;
    }
  } else if (hasOtherScheme(start) && start.rfind("file://", 0) != 0) {
    options.error = "malformed start address '" + start +
                    "': a game starts from http://, https:// or a local directory";
    options.errorExit = kExitBadAddress;
  } else {
    std::string local = start.rfind("file://", 0) == 0 ? start.substr(7) : start;
    // The returned reason only tells success from failure here; refuseMissingStart words the
    // message and picks the exit status.
    if (!setLocalStart(local, options).empty()) refuseMissingStart(start, options);
  }
  return options;
}

// The url must hold "://", as parseProgramOptions has checked by then.
std::string webAddressProblem(const std::string& url) {
  for (char c : url) {
    // The cast keeps UTF-8 bytes above 0x7f from turning negative, where they would pass for
    // control characters.
    if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f)
      return "it holds a blank or a control character (write a blank as %20)";
  }
  size_t begin = url.find("://") + 3;
  size_t end = url.find_first_of("/?#", begin);
  std::string authority = url.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
  // Everything up to the last '@' is user information: "u:p@h:80" leaves "h:80", so the colon in
  // "u:p" is not mistaken for a port's.
  size_t at = authority.rfind('@');
  std::string hostPort = at == std::string::npos ? authority : authority.substr(at + 1);
  size_t colon = hostPort.rfind(':');
  // A ']' after the last colon means that colon is inside an IPv6 address: "[::1]" has no port,
  // while "[::1]:8080" has its last colon at 5 and gives "8080".
  if (colon != std::string::npos && hostPort.find(']', colon) == std::string::npos) {
    std::string why = portProblem(hostPort.substr(colon + 1));
    if (!why.empty()) return why;
    hostPort.resize(colon);
  }
  return hostProblem(hostPort);
}

// Looks for the directory and two scripts only; it neither reads them nor asks for config.ini.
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
