#pragma once
// A whole engine for the fuzz targets that drive a game: thread mode 1,
// headless GL, set up as the morix program sets it up, in directories of
// its own, with the game's main.js already past its first frames. Inputs
// run as scripts through run.
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <unistd.h>

#include "JMHeadlessGL.h"
#include "JMLinuxHost.h"
#include "morixRuntime.h"

namespace zelo {

struct FuzzEngine {
  FuzzEngine(const std::string& name, const char* game) : gl(64, 64) {
    namespace fs = std::filesystem;
    root = fs::temp_directory_path() / ("morix-" + name + "-" + std::to_string(getpid()));
    fs::remove_all(root);
    fs::create_directories(root);
    fs::copy(MORIX_BUNDLE_DIR, root / "bundle", fs::copy_options::recursive);
    std::ofstream(root / "bundle" / "config.ini") << "ThreadMode=1\n";
    fs::create_directories(root / "game");
    fs::create_directories(root / "cache");
    std::ofstream(root / "game" / "main.js") << game;
    host = std::make_unique<JMLinuxHost>((root / "cache").string());
    morixRuntime::Params params;
    params.bundleDir = (root / "bundle").string();
    params.cacheDir = (root / "cache").string();
    params.gameDir = (root / "game").string();
    params.startUrl = "file://" + (root / "game" / "main.js").string();
    params.width = 64;
    params.height = 64;
    params.glRender = true;
    runtime = std::make_unique<morixRuntime>(*host, params);
    for (int i = 0; i < 120 && runtime->frames() < 2; ++i) runtime->renderFrame();
  }
  // One input: its script, then frames frames; nothing where GL failed.
  void run(const std::string& script, int frames = 1) {
    if (!gl.ok()) return;
    runtime->runJS(script);
    for (int i = 0; i < frames; ++i) runtime->renderFrame();
  }
  JMHeadlessGL gl;
  std::filesystem::path root;
  std::unique_ptr<JMLinuxHost> host;
  std::unique_ptr<morixRuntime> runtime;
};

} // namespace zelo
