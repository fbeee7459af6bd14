// The morix program: runs a game script on the engine, from a URL, a local
// directory or the bundled demo; draws headless (the default) or in a window,
// and writes frames as PNG files when asked.
#include "JMAccountSdk.h"
#include "JMAppDelegate.h"
#include "JMDownloadSettings.h"
#include "JMProgramStop.h"
#include "JMGtkWindow.h"
#include "JMHeapTrim.h"
#include "JMHeadlessGL.h"
#include "JMIGLRender.h"
#include "JMInputFile.h"
#include "JMLinuxHost.h"
#include "JMLiveThreads.h"
#include "JMLoadingLayer.h"
#include "JMALDevice.h"
#include "JMMediaLayer.h"
#include "JMLog.h"
#include "JMMemoryBudget.h"
#include "JMPngFile.h"
#include "JMProgramOptions.h"
#include "JMScreenSaverInhibit.h"
#include "JMScreenOrientation.h"
#include "JMSensorProxySource.h"
#include "JMStopSignals.h"
#include "JMScriptInterrupt.h"
#include "JSCollectorTimers.h"
#include "JSErrorTally.h"
#include "JSGameStart.h"
#include "JMWindowShell.h"
#include "ShareVale.h"
#include "ZeloDeviceSensor.h"
#include "morixRuntime.h"

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Exported by JavaScriptCore, declared only in its private headers.
extern "C" bool JSConfigureSignalForGC(int signal);

namespace {

std::atomic<bool> memoryWarning{false};

// SIGUSR1 stands for the system's low-memory warning.
void onMemoryWarning(int) { memoryWarning = true; }

std::string envText(const char* name) {
  const char* value = getenv(name);
  return value ? value : "";
}

// Where the engine draws: a window, or a headless context of the same size.
class Surface {
public:
  explicit Surface(const zelo::JMProgramOptions& options) {
    if (options.window) {
      m_window = std::make_unique<zelo::JMGtkWindow>(options.width, options.height, "morix");
      if (!m_window->ok()) {
        zelo::writeProgramLine("morix: no window (%s); running headless", m_window->error().c_str());
        m_window.reset();
      }
    }
    if (!m_window) m_headless = std::make_unique<zelo::JMHeadlessGL>(options.width, options.height);
  }
  std::string error() const {
    if (m_headless && !m_headless->ok()) return "no GL context: " + m_headless->error();
    return {};
  }
  // In a window: what the window shows, native views included.
  std::vector<unsigned char> readRGBA() {
    return m_window ? m_window->windowRGBA() : m_headless->readRGBA();
  }
  // The engine's frame alone.
  std::vector<unsigned char> frameRGBA() {
    return m_window ? m_window->readRGBA() : m_headless->readRGBA();
  }
  zelo::JMGtkWindow* window() { return m_window.get(); }
  // The engine's context current on this thread (the headless one always is).
  void makeCurrent() {
    if (m_window) m_window->makeCurrent();
  }
  void resize(int32_t width, int32_t height) {
    if (m_window) m_window->resize(width, height);
    else m_headless->resize(width, height);
  }

private:
  std::unique_ptr<zelo::JMGtkWindow> m_window;
  std::unique_ptr<zelo::JMHeadlessGL> m_headless;
};

bool writeFrame(Surface& surface, const zelo::JMProgramOptions& options,
                const std::string& path) {
  if (zelo::JMPngFile::write(path, options.width, options.height, surface.readRGBA())) return true;
  zelo::writeProgramLine("morix: cannot write %s", path.c_str());
  return false;
}

// --screenshot-every: the picture on screen once the script has run a
// multiple of N frames, named after that multiple.
class FrameShots {
public:
  FrameShots(int every, std::string dir)
      : m_every(every > 0 ? static_cast<uint64_t>(every) : 0), m_dir(std::move(dir)) {}
  // False when a picture due could not be written; after that no more are
  // tried, since the next ones would fail alike.
  bool take(uint64_t frames, const std::function<bool(const std::string&)>& write) {
    if (m_every == 0 || m_failed) return true;
    uint64_t multiple = frames / m_every * m_every;
    if (multiple < m_due) return true;
    m_due = multiple + m_every;
    char name[32];
    snprintf(name, sizeof name, "/frame-%06llu.png", static_cast<unsigned long long>(multiple));
    if (!write(m_dir + name)) {
      m_failed = true;
      zelo::writeProgramLine("morix: --screenshot-every takes no more pictures");
      return false;
    }
    ++m_written;
    return true;
  }
  int written() const { return m_written; }

private:
  uint64_t m_every;
  std::string m_dir;
  uint64_t m_due = m_every;
  int m_written = 0;
  bool m_failed = false;
};

// The exit status: the first cause of the run, the game's own start first
// (it comes before any picture is written). A game not started yet is a
// status only when the run ended on its own (`--frames`): a stop asked for
// from outside (a signal, the close button) went as asked.
class ExitCause {
public:
  void note(zelo::ProgramExit cause) {
    if (m_cause == zelo::kExitOk) m_cause = cause;
  }
  int status(bool stoppedFromOutside) {
    switch (zelo::JSGameStart::problem()) {
    case zelo::JSGameStart::kNoGame: return zelo::kExitNoGame;
    case zelo::JSGameStart::kScriptUnparsable: return zelo::kExitScriptUnparsable;
    case zelo::JSGameStart::kThrewAtStart: return zelo::kExitThrewAtStart;
    case zelo::JSGameStart::kNotLoaded: return zelo::kExitNotLoaded;
    case zelo::JSGameStart::kNotStarted:
      if (!stoppedFromOutside) return zelo::kExitNotStarted;
      break;
    case zelo::JSGameStart::kNone: break;
    }
    return m_cause;
  }

private:
  zelo::ProgramExit m_cause = zelo::kExitOk;
};

// A run that ended before its game had started says how far the game got:
// what its start would have done was never seen.
void tellUnstartedGame() {
  if (zelo::JSGameStart::problem() != zelo::JSGameStart::kNotStarted) return;
  if (zelo::JSGameStart::stage() == zelo::JSGameStart::kLoading)
    zelo::writeProgramLine("morix: the run ended before the game had started: its script had not come yet");
  else
    zelo::writeProgramLine("morix: the run ended before the game had started: its page was still loading the "
                           "scripts and images it asked for, and its load event had not fired");
}

} // namespace

int main(int argc, char** argv) {
  // JavaScriptCore suspends threads for its collector with SIGUSR1 unless
  // told otherwise before it starts, and a SIGUSR1 from outside then
  // crashes the process; SIGUSR1 is ours (the memory warning), so the
  // collector gets SIGPWR.
  JSConfigureSignalForGC(SIGPWR);
  zelo::JSCollectorTimers::boundHeapGrowth();
  zelo::JMScriptInterrupt::pollInScript();
  zelo::JMHeapTrim::keepLargeBlocksMapped();
  std::vector<std::string> args(argv + 1, argv + argc);
  zelo::JMProgramOptions options = zelo::parseProgramOptions(
      args, MORIX_BUNDLE_DIR, envText("XDG_CACHE_HOME"), envText("HOME"));
  if (options.help) {
    fputs(zelo::kProgramUsage, stdout);
    return 0;
  }
  // The command line's log level holds from the first line on.
  if (options.logLevel != -1) zelo::logLevel = options.logLevel;
  if (options.error.empty()) options.error = zelo::checkBundle(options.bundleDir);
  if (!options.error.empty()) {
    zelo::writeProgramLine("morix: %s", options.error.c_str());
    return options.errorExit;
  }
  auto config = std::make_shared<const zelo::morixConfig>(options.bundleDir, options.threadMode);
  zelo::JMScreenOrientation::startSize(config->m_nOrientationType, options.width, options.height);
  // One memory budget: the command line's, else the bundle's, else the default.
  int64_t budgetMB = options.memoryBudgetMB > 0 ? options.memoryBudgetMB : config->m_nMemoryBudgetMB;
  if (budgetMB > 0) zelo::JMMemoryBudget::instance().setLimit(static_cast<uint64_t>(budgetMB) << 20);
  if (config->m_nFirstByteTimeout >= 0) zelo::firstByteTimeout = config->m_nFirstByteTimeout;
  zelo::JMInputFile input;
  if (!options.inputFile.empty() && !input.load(options.inputFile, options.error)) {
    zelo::writeProgramLine("morix: %s", options.error.c_str());
    return zelo::kExitUsage;
  }
  zelo::JMStopSignals stopSignals;
  signal(SIGUSR1, onMemoryWarning);

  zelo::installLoadingLayer();
  zelo::installMediaLayer();
  zelo::JMALDevice::quietLibraries();
  zelo::JMLinuxHost host(options.cacheDir);
  zelo::morixRuntime::Params params;
  params.bundleDir = options.bundleDir;
  params.cacheDir = options.cacheDir;
  params.startUrl = options.startUrl;
  params.gameDir = options.gameDir;
  // The native start is done: a script may be stuck from now on, and a stop
  // that came meanwhile has the short grace.
  params.scriptsStarting = [&stopSignals] { stopSignals.stepDone(zelo::JMStopSignals::kGrace, "the first script"); };
  params.width = options.width;
  params.height = options.height;
  params.threadMode = options.threadMode;
  params.config = config;
  params.frameLimit = std::max(options.frames, 0);
  params.frameRest = options.frames <= 0 && options.screenshotEvery <= 0 && options.inputFile.empty();
  params.keyboardHeight = options.keyboardHeight;
  params.glRender = true;
  // Ended as a step of the stop (below), so the grace also watches the
  // window's teardown, its web views and their processes included.
  std::optional<Surface> surfaceSlot(std::in_place, options);
  Surface& surface = *surfaceSlot;
  if (!surface.error().empty()) {
    zelo::writeProgramLine("morix: %s", surface.error().c_str());
    return zelo::kExitNoStart;
  }
  // The screen scale is the display's: the engine and the frames written
  // take the game's size in device pixels.
  if (zelo::JMGtkWindow* window = surface.window()) {
    options.width = params.width = window->width();
    options.height = params.height = window->height();
    params.scale = static_cast<float>(window->scale());
  }
  if (options.screenshotEvery > 0) {
    std::error_code error;
    std::filesystem::create_directories(options.screenshotDir, error);
  }
  // A close of the window stops the program as SIGTERM does, so a script
  // stuck in a loop cannot keep it open.
  if (zelo::JMGtkWindow* window = surface.window())
    window->setCloseHandler([&stopSignals] { stopSignals.requestStop(); });
  // A game in a window keeps the screen awake from its start, as on the
  // device, until its script lets it sleep; headless the lock is only logged.
  zelo::JMScreenSaverInhibit wakeLock;
  if (surface.window()) {
    host.setWakeLockHandler([&wakeLock](bool on) { wakeLock.hold(on); });
    wakeLock.hold(true);
  }
  zelo::JMSensorProxySource motionSource;
  zelo::ZeloDeviceSensor::GetInstance().setSource(&motionSource);
  int frames = 0;
  size_t alerts = 0;
  FrameShots shots(options.screenshotEvery, options.screenshotDir);
  ExitCause problems;
  std::optional<zelo::JMAccountSdk> accountSlot(std::in_place, host, options.bundleDir,
                                                zelo::ShareVale::defaultDataDir());
  zelo::JMAccountSdk& account = *accountSlot;
  // The account platform's replies run in the main loop, which an idle game
  // lets rest.
  account.mainQueue().setPostHook([&host] { host.bridge().wakeMainThread(); });
  host.setFrameReader([&surface, &options](int& width, int& height) {
    width = options.width;
    height = options.height;
    return surface.frameRGBA();
  });
  {
    zelo::morixRuntime runtime(host, params);
    // A turn between portrait and landscape turns the view: the window (or
    // the headless framebuffer) and the frames written take the new size.
    runtime.setViewSizeHandler([&surface, &options, &host, &params](int width, int height) {
      surface.resize(width, height);
      options.width = width;
      options.height = height;
      host.setScreenInfo(width, height, params.scale);
    });
    zelo::JMAppDelegate delegate(account.channel(), account.statistics());
    delegate.setProduct(account.aggregator().productKey(), account.aggregator().productCode());
    std::unique_ptr<zelo::JMWindowShell> shell;
    delegate.didFinishLaunching([&] {
      if (zelo::JMGtkWindow* window = surface.window())
        shell = std::make_unique<zelo::JMWindowShell>(*window, host, runtime, delegate,
                                                      options.bundleDir);
    });
    // The channel, started now, may restrict the window's orientations.
    runtime.setWindowOrientations(delegate.supportedInterfaceOrientationsForWindow());
    if (!options.openUrl.empty()) delegate.openURL(options.openUrl);
    // In the window frames follow the display's refresh.
    if (zelo::JMGtkWindow* window = surface.window()) {
      runtime.setFrameWaiter([window](auto deadline) { window->waitForFrame(deadline); });
      host.bridge().setWaker([window] { window->wake(); });
    }
    auto runWindow = [&shell] {
      if (shell) shell->refresh();
    };
    uint64_t shown = 0;
    stopSignals.setWaker([&host, &runtime] {
      runtime.stopAsked();
      host.bridge().wakeMainThread();
    });
    while (!stopSignals.stopRequested() && runtime.refresh(runWindow) && !(shell && shell->closed())) {
      if (memoryWarning.exchange(false)) runtime.didReceiveMemoryWarning();
      account.refresh();
      for (const auto& touches : input.take(runtime.frames())) runtime.sendTouchEvent(touches, 1.0f, 0);
      frames = runtime.frames();
      bool last = options.frames > 0 && frames >= options.frames;
      auto render = zelo::currentRender();
      // The last frame is drawn before it is written: the script may still
      // be running it, or have handed it over after this turn's render.
      for (int turn = 0; last && render && turn < 60 && !stopSignals.stopRequested() &&
                         (runtime.framesDone() < frames || render->waitCount() != 0);
           ++turn)
        runtime.refresh(runWindow);
      uint64_t drawn = render ? render->framesRendered() : 0;
      if (drawn != shown || last) {
        shown = drawn;
        if (!shots.take(static_cast<uint64_t>(frames), [&](const std::string& path) {
              return writeFrame(surface, options, path);
            }))
          problems.note(zelo::kExitScreenshot);
      }
      if (last) break;
    }
    if (options.frames <= 0 || frames < options.frames) frames = runtime.frames();
    zelo::markProgramStopping();
    stopSignals.setWaker({});
    stopSignals.stepDone(zelo::JMStopSignals::kTeardownGrace, "the last frame's picture");
    if (!options.screenshot.empty()) {
      if (writeFrame(surface, options, options.screenshot))
        zelo::writeProgramLine("morix: the last frame is in %s", options.screenshot.c_str());
      else
        problems.note(zelo::kExitScreenshot);
    }
    // What the game handed over (its schedule, its purchases) is kept
    // before anything that may be slow to stop: a stop the watchdog ends
    // later loses none of it.
    stopSignals.stepDone(zelo::JMStopSignals::kTeardownGrace, "the keeping of what the game handed over");
    runtime.keepHandedOver();
    stopSignals.stepDone(zelo::JMStopSignals::kGrace, "the game's end handler");
    delegate.willTerminate();
    stopSignals.stepDone(zelo::JMStopSignals::kGrace, "the script's stop (its thread, its sounds and sockets)");
    // The frames the stop still drains run in the engine's own GL state,
    // whatever the steps before used.
    surface.makeCurrent();
    // A script stuck in its loop is not waited for long; the engine's own
    // teardown after it is.
    runtime.destory([&stopSignals] {
      stopSignals.stepDone(zelo::JMStopSignals::kTeardownGrace, "the engine's teardown");
    });
    stopSignals.stepDone(zelo::JMStopSignals::kTeardownGrace, "the last alerts");
    host.bridge().setWaker({});
    host.bridge().drain();
    alerts = host.alertQueue().raised();
    stopSignals.stepDone(zelo::JMStopSignals::kTeardownGrace, "the account screens and web views");
    // The account screens and the web views close here, their processes
    // with them, before the engine and the account platform go.
    shell.reset();
    stopSignals.stepDone(zelo::JMStopSignals::kTeardownGrace, "the account platform");
  }
  stopSignals.stepDone(zelo::JMStopSignals::kTeardownGrace, "the account platform");
  zelo::ZeloDeviceSensor::GetInstance().setSource(nullptr);
  account.mainQueue().setPostHook({});
  host.setWakeLockHandler({});
  wakeLock.hold(false);
  if (zelo::JMGtkWindow* window = surface.window()) window->setCloseHandler({});
  accountSlot.reset();
  stopSignals.stepDone(zelo::JMStopSignals::kTeardownGrace, "the window and its GL surface");
  surfaceSlot.reset();
  stopSignals.finish();
  // Every thread of ours has ended by now: one still running would work on
  // what the process's exit takes away.
  for (const std::string& name : zelo::JMLiveThreads::running())
    zelo::writeProgramLine("morix: the thread \"%s\" is still running as the program ends\n", name.c_str());
  if (shots.written() > 0)
    zelo::writeProgramLine("morix: wrote %d frames to %s", shots.written(), options.screenshotDir.c_str());
  for (const auto& repeat : zelo::JSErrorTally::instance().repeats())
    zelo::writeProgramLine("morix: this script error came %llu times: %s",
                           static_cast<unsigned long long>(repeat.count), repeat.text.c_str());
  tellUnstartedGame();
  zelo::writeProgramLine("morix: stopped after %d frames, %zu %s", frames, alerts, alerts == 1 ? "alert" : "alerts");
  zelo::flushStderrRepeats();
  return problems.status(stopSignals.stopRequested());
}
