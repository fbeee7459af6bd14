#pragma once
// Command line of the morix program:
//   morix [START-URL-OR-DIR] [--headless|--window] [--frames N]
//         [--thread-mode 1|2] [--size WxH] [--bundle DIR] [--cache DIR]
//         [--log-level N] [--screenshot FILE.png] [--screenshot-every N DIR]
//         [--memory-budget MB] [--input FILE] [--keyboard-height PT]
//         [--open-url URL]
#include <string>
#include <vector>

namespace zelo {

// The program's exit statuses, one per cause; --help and the README list
// them. A run with more than one cause ends with the first that came.
enum ProgramExit : int {
  kExitOk = 0,
  kExitNoStart = 1,          // no GL context: the engine cannot run here
  kExitUsage = 2,            // the command line or the bundle is refused
  kExitBadAddress = 3,       // the start address is malformed
  kExitNoGame = 4,           // no game at the start address
  kExitScriptUnparsable = 5, // the game's script does not parse
  kExitThrewAtStart = 6,     // the game threw as it started
  kExitScreenshot = 7,       // a screenshot asked for cannot be written
  kExitNotLoaded = 8,        // a served game that could not be loaded and never ran
  kExitNotStarted = 9,       // the run ended before the game's page had loaded
};

struct JMProgramOptions {
  std::string startUrl; // http(s) URL or file URL; empty: the bundled demo
  std::string gameDir;  // set for a local directory or file
  bool window = false;
  int frames = 0;       // 0: run until stopped
  int threadMode = 0;   // 0: as "config.ini" says
  int width = 960;
  int height = 640;
  std::string bundleDir;
  std::string cacheDir;
  int logLevel = -1;    // -1: keep the engine default
  std::string screenshot;      // the last frame, written on exit
  int screenshotEvery = 0;     // every Nth frame into screenshotDir
  std::string screenshotDir;
  int memoryBudgetMB = 0;      // 0: half the machine's memory
  std::string inputFile;       // touch records to play, one a line
  int keyboardHeight = 0;      // points an on-screen keyboard would cover; 0: none
  std::string openUrl;         // an address that opened the application
  bool help = false;
  std::string error;    // one line when the command line is refused
  int errorExit = kExitUsage;  // the exit status that refusal ends with
};

// Why a web start address cannot be fetched (no host, a blank, a bad port),
// or empty when it can.
std::string webAddressProblem(const std::string& url);

// defaultBundle: used when --bundle is absent. env: XDG_CACHE_HOME and HOME.
JMProgramOptions parseProgramOptions(const std::vector<std::string>& args,
                                     const std::string& defaultBundle,
                                     const std::string& xdgCacheHome, const std::string& home);

// The usage text of --help.
extern const char* const kProgramUsage;

// Why the engine cannot start from this bundle, or empty when it can.
std::string checkBundle(const std::string& bundleDir);

} // namespace zelo
