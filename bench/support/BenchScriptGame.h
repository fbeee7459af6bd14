#pragma once
// A game script run in this process as the morix program runs it (headless
// GL, the product bundle with the chosen thread mode), in directories of its
// own that go with it. The game loads in the first frame and runs its first
// frame in the next. configLines go into "config.ini" after the thread mode.
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

#include "JMHeadlessGL.h"
#include "JMLinuxHost.h"
#include "JMLog.h"
#include "JMSystemConfig.h"
#include "JSRun.h"
#include "JSTlsData.h"
#include "morixRuntime.h"

#include <cmath>

namespace zelo {

class BenchScriptGame {
public:
  BenchScriptGame(const std::string& mainJs, int size = 64, int threadMode = 1,
                  const std::string& configLines = "")
      : m_gl(size, size) {
    namespace fs = std::filesystem;
    logLevel = 0;
    m_root = fs::temp_directory_path() / ("morix-bench-game-" + std::to_string(getpid()));
    fs::remove_all(m_root);
    fs::create_directories(m_root / "bundle");
    fs::copy(MORIX_BUNDLE_DIR, m_root / "bundle", fs::copy_options::recursive);
    std::ofstream(m_root / "bundle" / "config.ini") << "ThreadMode=" << threadMode << "\n" << configLines;
    fs::create_directories(m_root / "game");
    std::ofstream(m_root / "game" / "main.js") << mainJs;
    JMSystemConfig::getInstance().reset();
    m_host = std::make_unique<JMLinuxHost>((m_root / "cache").string());
    morixRuntime::Params params;
    params.bundleDir = (m_root / "bundle").string();
    params.cacheDir = (m_root / "cache").string();
    params.gameDir = (m_root / "game").string();
    params.startUrl = "file://" + params.gameDir + "/main.js";
    params.width = size;
    params.height = size;
    params.glRender = true;
    m_runtime = std::make_unique<morixRuntime>(*m_host, params);
  }
  ~BenchScriptGame() {
    m_runtime.reset();
    m_host.reset();
    JMSystemConfig::getInstance().reset();
    std::filesystem::remove_all(m_root);
  }
  BenchScriptGame(const BenchScriptGame&) = delete;
  BenchScriptGame& operator=(const BenchScriptGame&) = delete;

  morixRuntime& runtime() { return *m_runtime; }
  // The game's folder, where files it loads may be written before its
  // first frame.
  std::filesystem::path gameDir() const { return m_root / "game"; }

  // A number the game holds, read in thread mode 1, where the game runs on
  // this thread; NaN when the expression fails.
  double scriptNumber(const char* expression) {
    JSValueRef value = nullptr;
    if (!evaluateJS(expression, &value, "bench-check.js") || !value) return NAN;
    return JSValueToNumber(currentJSContext(), value, nullptr);
  }

private:
  JMHeadlessGL m_gl;
  std::filesystem::path m_root;
  std::unique_ptr<JMLinuxHost> m_host;
  std::unique_ptr<morixRuntime> m_runtime;
};

} // namespace zelo
