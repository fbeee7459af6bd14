// The morix program: runs a game script on the engine, headless, from a
// URL, a local directory or the bundled demo.
#include "JMLinuxHost.h"
#include "JMLoadingLayer.h"
#include "JMLog.h"
#include "JMProgramOptions.h"
#include "morixRuntime.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::atomic<bool> quitRequested{false};

void onSignal(int) { quitRequested = true; }

std::string envText(const char* name) {
  const char* value = getenv(name);
  return value ? value : "";
}

} // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  zelo::JMProgramOptions options = zelo::parseProgramOptions(
      args, MORIX_BUNDLE_DIR, envText("XDG_CACHE_HOME"), envText("HOME"));
  if (options.help) {
    fputs(zelo::kProgramUsage, stdout);
    return 0;
  }
  if (options.error.empty()) options.error = zelo::checkBundle(options.bundleDir);
  if (!options.error.empty()) {
    fprintf(stderr, "morix: %s\n", options.error.c_str());
    return 2;
  }
  if (options.logLevel != -1) zelo::logLevel = options.logLevel;
  if (options.window)
    fprintf(stderr, "morix: no window yet (drawing comes with the GL layer); running headless\n");
  signal(SIGINT, onSignal);
  signal(SIGTERM, onSignal);

  zelo::installLoadingLayer();
  zelo::JMLinuxHost host(options.cacheDir);
  zelo::morixRuntime::Params params;
  params.bundleDir = options.bundleDir;
  params.cacheDir = options.cacheDir;
  params.startUrl = options.startUrl;
  params.gameDir = options.gameDir;
  params.width = options.width;
  params.height = options.height;
  params.threadMode = options.threadMode;
  int frames = 0;
  size_t alerts = 0;
  {
    zelo::morixRuntime runtime(host, params);
    while (!quitRequested && runtime.refresh()) {
      if (options.frames > 0 && runtime.frames() >= options.frames) break;
    }
    frames = runtime.frames();
    runtime.destory();
    host.bridge().drain();
    alerts = host.alertQueue().shown().size();
  }
  fprintf(stderr, "morix: stopped after %d frames, %zu alerts\n", frames, alerts);
  return 0;
}
