// SIGTERM and SIGINT end the program promptly whatever the game does, in
// both thread modes: a game at rest stops cleanly, a game stuck in a loop
// is not waited for, and a stop at any moment of a busy game ends cleanly,
// every thread done before the program's objects go.
#include "BusyGame.h"
#include "MorixRun.h"
#include "ProgramRun.h"
#include "servers/LoopbackHttpServer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace zelo::test {
namespace {

struct Case {
  const char* script;
  int mode;
  int signal;
};

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MORIX_TEST_SANITIZED 1
#endif
#endif
#ifdef MORIX_TEST_SANITIZED
// The sanitizer's pass looks for memory faults: a program several times
// slower may miss the stop's grace, and the watchdog's end is no fault.
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

// What a stop must never leave: a crash, a sanitizer's report, a thread
// still running, a forced end.
void expectCleanStop(const MorixRun& run, int signal) {
  ASSERT_TRUE(run.exited) << run.output;
  for (const char* fault : {"Sanitizer", "runtime error:", "terminate called"})
    EXPECT_FALSE(has(run, fault)) << fault << "\n" << run.output;
  if (kSanitized && run.exitCode == 128 + signal && has(run, "the stop did not finish")) return;
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_FALSE(has(run, "the stop did not finish")) << run.output;
  EXPECT_FALSE(has(run, "still running as the program ends")) << run.output;
  EXPECT_TRUE(has(run, "morix: stopped after")) << run.output;
}

TEST(StopSignals, EndTheProgramWhateverTheScriptDoes) {
  const char* resting = "console.log('GAME RUNNING');";
  const char* looping = "console.log('GAME RUNNING'); for (;;) {}";
  for (const Case& c : {Case{resting, 2, SIGTERM}, Case{looping, 1, SIGTERM}, Case{looping, 2, SIGTERM},
                        Case{looping, 1, SIGINT}, Case{looping, 2, SIGINT}}) {
    SCOPED_TRACE(std::string(c.script) + " mode " + std::to_string(c.mode) + " signal " + std::to_string(c.signal));
    ScratchDir game;
    ScratchDir cache;
    writeGame(game, c.script);
    MorixRunOptions options;
    options.limit = std::chrono::seconds(30);
    options.signal = c.signal;
    options.signalWhen = "GAME RUNNING";
    MorixRun run = runMorix({game.path(), "--thread-mode", std::to_string(c.mode), "--cache", cache.path()},
                            options);
    // A stuck script is cut within a second of the signal; the margin is for a
    // loaded test machine, where its thread gets a share of a core.
    EXPECT_LT(run.afterSignal.count(), 5000) << run.output;
    expectCleanStop(run, c.signal);
    if (c.script == resting) {
      EXPECT_EQ(run.exitCode, 0) << run.output;
    }
  }
}

// What the page hands over before it gets stuck (an item, a notification
// an hour away) is on disk at the next start.
constexpr const char* kHandedOver =
    "localStorage.setItem('before', 'kept');"
    "morixNotify.setOnceNotify(42, 3600 * 1000, 'tick', 'T', 'BEFORE NOTE');";

// A bundle whose games may schedule notifications.
std::string notifyingBundle(ScratchDir& bundleDir) {
  std::string bundle = bundleWithConfig(bundleDir, "");
  bundleDir.write("config.ini", replacedText(ScratchDir::read(bundleDir.file("config.ini")), "notification=0",
                                             "notification=1"));
  return bundle;
}

struct StuckCase {
  const char* where;
  const char* script;
};

// A script stuck wherever a page's code runs is cut once the stop has
// given it its time: the catch and finally around it never run, what the
// page handed over before is kept, and the program ends with status 0
// within the stop's bound, in both thread modes.
TEST(StopSignals, AStuckScriptIsCutAndWhatThePageHandedOverIsKept) {
  const StuckCase cases[] = {
      {"the game's script", "console.log('GAME RUNNING'); for (;;) {}"},
      {"a try with catch and finally",
       "console.log('GAME RUNNING');"
       "try { for (;;) {} } catch (e) { localStorage.setItem('caught', 'yes'); }"
       " finally { localStorage.setItem('finally', 'yes'); }"},
      {"a timer", "setTimeout(function () { console.log('GAME RUNNING'); for (;;) {} }, 0);"},
      {"an animation frame", "requestAnimationFrame(function () { console.log('GAME RUNNING'); for (;;) {} });"},
      {"an event handler", "window.addEventListener('load', function () { console.log('GAME RUNNING'); for (;;) {} });"},
      {"a microtask", "Promise.resolve().then(function () { console.log('GAME RUNNING'); for (;;) {} });"},
  };
  ScratchDir bundleDir;
  std::string bundle = notifyingBundle(bundleDir);
  for (const StuckCase& c : cases) {
    for (int mode : {1, 2}) {
      SCOPED_TRACE(std::string("stuck in ") + c.where + ", mode " + std::to_string(mode));
      ScratchDir game;
      ScratchDir cache;
      writeGame(game, std::string(kHandedOver) + c.script);
      std::vector<std::string> args = {game.path(), "--bundle", bundle, "--thread-mode", std::to_string(mode),
                                       "--cache", cache.path()};
      MorixRunOptions options;
      options.limit = std::chrono::seconds(30);
      options.signal = SIGTERM;
      options.signalWhen = "GAME RUNNING";
      MorixRun run = runMorix(args, options);
      EXPECT_LT(run.afterSignal.count(), 5000) << run.output;
      expectCleanStop(run, SIGTERM);
      if (kSanitized && has(run, "the stop did not finish")) continue;
      EXPECT_TRUE(has(run, "the stop cut a script")) << run.output;
      EXPECT_FALSE(has(run, "exception info")) << run.output;
      EXPECT_NE(ScratchDir::read(cache.file("notifications.json")).find("BEFORE NOTE"), std::string::npos)
          << run.output;

      writeGame(game, "console.log('BEFORE ' + localStorage.getItem('before') + ' CAUGHT ' +"
                      " localStorage.getItem('caught') + ' FINALLY ' + localStorage.getItem('finally'));");
      args.insert(args.end(), {"--frames", "2"});
      MorixRun next = runMorix(args);
      EXPECT_TRUE(has(next, "BEFORE kept CAUGHT null FINALLY null")) << next.output;
    }
  }
}

// A stop that comes while the program sets up its native parts, before any
// script has run, starts no game: a game whose start takes seconds is
// never run and the stop ends cleanly, in both thread modes.
TEST(StopSignals, AStopBeforeTheScriptsStartStartsNoGame) {
  ScratchDir game;
  writeGame(game, "console.log('GAME STARTED'); var t = Date.now(); while (Date.now() - t < 3000) {}");
  for (int mode : {1, 2}) {
    SCOPED_TRACE("mode " + std::to_string(mode));
    // The signal goes as the native start begins; a run where a slow reader
    // sent it only once the scripts had started is tried again.
    bool stoppedEarly = false;
    for (int attempt = 0; attempt < 5 && !stoppedEarly; ++attempt) {
      ScratchDir cache;
      bool sent = false;
      int status = -1;
      std::string output = runProgramWatched(
          std::string("exec ") + MORIX_PROGRAM + " " + game.path() + " --thread-mode " + std::to_string(mode) +
              " --frames 600 --cache " + cache.path(),
          [&](const std::string& written, pid_t pid) {
            if (sent || written.find("onGLReady") == std::string::npos) return;
            sent = true;
            stoppedEarly = written.find("Start js") == std::string::npos;
            kill(pid, SIGTERM);
          },
          status);
      if (!stoppedEarly) continue;
      EXPECT_EQ(output.find("GAME STARTED"), std::string::npos) << output;
      EXPECT_EQ(output.find("the stop did not finish"), std::string::npos) << output;
      ASSERT_TRUE(WIFEXITED(status)) << output;
      EXPECT_EQ(WEXITSTATUS(status), 0) << output;
    }
    EXPECT_TRUE(stoppedEarly) << "no signal came before the scripts started";
  }
}

// Resident memory of a running process, in MiB (0 once it is gone).
long residentMiB(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6)) / 1024;
  return 0;
}

// A 500 MiB body of a few hundred KiB of gzip is being taken when the stop
// comes: the transfer is cut off and the stop ends within its own limit,
// never ended by the program's watchdog.
TEST(StopSignals, AStopDuringALargeDownloadCancelsIt) {
  LoopbackHttpServer server;
  ASSERT_TRUE(server.running());
  for (int mode : {1, 2}) {
    SCOPED_TRACE("mode " + std::to_string(mode));
    ScratchDir game;
    ScratchDir cache;
    writeGame(game, "var request = new XMLHttpRequest();"
                    "request.open('GET', '" + server.url("/gzip?size=524288000") + "');"
                    "request.onload = function () { console.log('GAME LOADED'); };"
                    "request.send();"
                    "console.log('GAME WAITING');");
    MorixRunOptions options;
    options.limit = std::chrono::seconds(60);
    options.signal = SIGTERM;
    options.signalWhen = "GAME WAITING";
    bool arriving = false;
    // The signal waits until the body is coming in: the program's memory grows with it.
    options.beforeSignal = [&arriving](pid_t pid) {
      long before = residentMiB(pid);
      for (int i = 0; i < 3000 && !arriving && residentMiB(pid) > 0; ++i) {
        arriving = residentMiB(pid) > before + 48;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
    };
    MorixRun run = runMorix({game.path(), "--thread-mode", std::to_string(mode), "--cache", cache.path()}, options);
    ASSERT_TRUE(run.exited) << run.output;
    EXPECT_TRUE(arriving) << run.output;
    EXPECT_FALSE(has(run, "GAME LOADED")) << run.output;
    EXPECT_FALSE(has(run, "the stop did not finish")) << run.output;
    EXPECT_EQ(run.exitCode, 0) << run.output;
  }
}

// Sounds decoding, videos playing, a download coming in, WebGL frames and
// storage writes: a stop (either signal) at seeded moments in either
// thread mode ends the program cleanly.
TEST(StopSignals, AStopAtAnyMomentOfABusyGameEndsCleanly) {
  LoopbackHttpServer server;
  ASSERT_TRUE(server.running());
  ScratchDir game;
  writeBusyGame(game, server.url("/blob/8000000?rate=2000000"));
  std::vector<int> moments = stopMoments(78, 4);
  for (size_t i = 0; i < moments.size(); ++i) {
    int mode = 1 + static_cast<int>(i % 2);
    int signal = i % 3 == 2 ? SIGINT : SIGTERM;
    SCOPED_TRACE("mode " + std::to_string(mode) + " signal " + std::to_string(signal) + " after " +
                 std::to_string(moments[i]) + " ms");
    ScratchDir cache;
    MorixRunOptions options;
    options.limit = std::chrono::seconds(60);
    options.signal = signal;
    options.signalWhen = "GAME RUNNING";
    options.beforeSignal = [moment = moments[i]](pid_t) {
      std::this_thread::sleep_for(std::chrono::milliseconds(moment));
    };
    expectCleanStop(runMorix({game.path(), "--thread-mode", std::to_string(mode), "--cache", cache.path()},
                             options),
                    signal);
  }
}

// Where a page's code may hold a stop (each place runs its body once the
// game is under way) and what the body does there: the searcher draws one
// of each, a thread mode and a moment.
struct Place {
  const char* name;
  const char* code; // BODY: a function expression
};
constexpr Place kPlaces[] = {
    {"the game's script", "(BODY)();"},
    {"a timer", "setTimeout(BODY, 0);"},
    {"an interval", "setInterval(BODY, 5);"},
    {"an animation frame", "requestAnimationFrame(BODY);"},
    {"the load event", "window.addEventListener('load', BODY);"},
    {"a microtask", "Promise.resolve().then(BODY);"},
    // A binding that turns the value into text calls the page back.
    {"a binding's call back", "localStorage.setItem('held', { toString: BODY });"},
    {"a rejection's handler", "Promise.reject(new Error('no')).catch(BODY);"},
};
struct Body {
  const char* name;
  const char* code;
};
constexpr Body kBodies[] = {
    {"a loop", "function () { console.log('GAME RUNNING'); for (;;) {} }"},
    {"a loop that catches everything",
     "function () { console.log('GAME RUNNING'); for (;;) { try { for (;;) {} } catch (e) {} finally { continue; } } }"},
    {"a loop that allocates",
     "function () { console.log('GAME RUNNING'); var a = []; for (;;) { a.push({ n: a.length }); "
     "if (a.length > 100000) a = []; } }"},
    {"long frames", "function () { console.log('GAME RUNNING'); (function frame() { var t = Date.now(); "
                    "while (Date.now() - t < 400) {} requestAnimationFrame(frame); })(); }"},
};

// A searcher over the places a script can hold a stop, what it does there,
// the thread mode and the moment of the signal: every stop ends cleanly
// within the stop's bound, and what the page handed over first is on disk.
TEST(StopSignals, AScriptHoldingTheStopAnywhereIsCutAndThePageEnds) {
  ScratchDir bundleDir;
  std::string bundle = notifyingBundle(bundleDir);
  std::mt19937 draw(101);
  for (int run = 0; run < 6; ++run) {
    const Place& place = kPlaces[draw() % std::size(kPlaces)];
    const Body& body = kBodies[draw() % std::size(kBodies)];
    int mode = 1 + static_cast<int>(draw() % 2);
    int moment = static_cast<int>(draw() % 900);
    SCOPED_TRACE(std::string(body.name) + " in " + place.name + ", mode " + std::to_string(mode) + ", stopped " +
                 std::to_string(moment) + " ms in");
    ScratchDir game;
    ScratchDir cache;
    writeGame(game, "morixNotify.setOnceNotify(42, 3600 * 1000, 'tick', 'T', 'BEFORE NOTE');" +
                        replacedText(place.code, "BODY", body.code));
    MorixRunOptions options;
    options.limit = std::chrono::seconds(30);
    options.signal = SIGTERM;
    options.signalWhen = "GAME RUNNING";
    options.beforeSignal = [moment](pid_t) { std::this_thread::sleep_for(std::chrono::milliseconds(moment)); };
    MorixRun stopped = runMorix(
        {game.path(), "--bundle", bundle, "--thread-mode", std::to_string(mode), "--cache", cache.path()}, options);
    expectCleanStop(stopped, SIGTERM);
    EXPECT_LT(stopped.afterSignal.count(), 5000) << stopped.output;
    if (kSanitized && has(stopped, "the stop did not finish")) continue;
    EXPECT_NE(ScratchDir::read(cache.file("notifications.json")).find("BEFORE NOTE"), std::string::npos)
        << stopped.output;
  }
}

} // namespace
} // namespace zelo::test
