#pragma once
// A whole engine for one test: a bundle (the product's scripts unless the
// test replaces them), a game directory, the Linux host with the stand-in
// render object, driven by the host's own refresh loop.
#include "JMIGLRender.h"
#include "JMLinuxHost.h"
#include "JMStandInRender.h"
#include "JMSystemConfig.h"
#include "ScratchDir.h"
#include "morixRuntime.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace zelo::test {

inline void writeFile(const std::string& root, const std::string& name, const std::string& text) {
  std::filesystem::path path = std::filesystem::path(root) / name;
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

class Engine {
public:
  using Files = std::map<std::string, std::string>;
  // As the text of a bundle file: the file is removed from the bundle.
  static constexpr const char* kDelete = "<removed from the bundle>";

  // bundleFiles replace or add files of the product bundle; the game runs
  // from the game directory's startFile.
  Engine(int threadMode, Files gameFiles, const std::string& startFile = "main.js",
         Files bundleFiles = {}) {
    std::filesystem::copy(MORIX_BUNDLE_DIR, m_bundle.path(),
                          std::filesystem::copy_options::recursive);
    writeFile(m_bundle.path(), "config.ini", "ThreadMode=" + std::to_string(threadMode) + "\n");
    for (const auto& [name, text] : bundleFiles) {
      if (text == kDelete) std::filesystem::remove(std::filesystem::path(m_bundle.path()) / name);
      else writeFile(m_bundle.path(), name, text);
    }
    for (const auto& [name, text] : gameFiles) writeFile(m_game.path(), name, text);
    JMSystemConfig::getInstance().reset();
    m_host = std::make_unique<JMLinuxHost>(m_cache.path());
    morixRuntime::Params params;
    params.bundleDir = m_bundle.path();
    params.cacheDir = m_cache.path();
    params.gameDir = m_game.path();
    params.startUrl = "file://" + m_game.path() + "/" + startFile;
    m_runtime = std::make_unique<morixRuntime>(*m_host, params);
  }

  ~Engine() {
    m_runtime.reset();
    JMSystemConfig::getInstance().reset();
  }

  // Refreshes until done() or the limit of refreshes (16 ms each).
  bool runUntil(const std::function<bool()>& done, int limit = 600) {
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      if (!m_runtime->refresh()) return false;
    }
    return done();
  }

  std::vector<std::string> alerts() { return m_host->alertQueue().shown(); }
  // The alerts beginning with prefix, the prefix cut off.
  std::vector<std::string> alertsWith(const std::string& prefix) {
    std::vector<std::string> out;
    for (const auto& a : alerts())
      if (a.rfind(prefix, 0) == 0) out.push_back(a.substr(prefix.size()));
    return out;
  }
  bool hasAlert(const std::string& prefix) { return !alertsWith(prefix).empty(); }

  JMStandInRender* render() { return dynamic_cast<JMStandInRender*>(currentRender().get()); }
  morixRuntime& runtime() { return *m_runtime; }
  JMLinuxHost& host() { return *m_host; }
  std::string gameUrl(const std::string& name) { return "file://" + m_game.path() + "/" + name; }
  void destroy() { m_runtime.reset(); }

private:
  ScratchDir m_bundle;
  ScratchDir m_game;
  ScratchDir m_cache;
  std::unique_ptr<JMLinuxHost> m_host;
  std::unique_ptr<morixRuntime> m_runtime;
};

// Both thread modes for a test suite.
class BothModes : public testing::TestWithParam<int> {};

} // namespace zelo::test
