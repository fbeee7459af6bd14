#pragma once
// A whole engine with the loading layer for one test: the product bundle
// and scripts, the Linux host with the stand-in render object, a start URL
// (a served game or a local game directory) and a cache directory that two
// engines in a row may share. Scripts report through alert().
#include "JMLinuxHost.h"
#include "JMLoadingLayer.h"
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

inline void writeGameFile(const std::string& root, const std::string& name, const std::string& bytes) {
  std::filesystem::path path = std::filesystem::path(root) / name;
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

class LoadingEngine {
public:
  using Files = std::map<std::string, std::string>;

  // A local game: files written to a game directory, started from main.js.
  LoadingEngine(int threadMode, const Files& gameFiles, const std::string& cacheDir = "")
      : m_cacheDir(cacheDir.empty() ? m_cache.path() : cacheDir) {
    for (const auto& [name, bytes] : gameFiles) writeGameFile(m_game.path(), name, bytes);
    start(threadMode, "file://" + m_game.path() + "/main.js", m_game.path());
  }
  // A served game at startUrl.
  LoadingEngine(int threadMode, const std::string& startUrl, const std::string& cacheDir)
      : m_cacheDir(cacheDir) {
    start(threadMode, startUrl, "");
  }

  ~LoadingEngine() {
    m_runtime.reset();
    JMSystemConfig::getInstance().reset();
  }

  // Refreshes (16 ms each) until an alert begins with "DONE", or the limit.
  bool runUntilDone(int limit = 1200) {
    for (int i = 0; i < limit; ++i) {
      if (hasAlert("DONE")) return true;
      if (!m_runtime->refresh()) return false;
    }
    return hasAlert("DONE");
  }
  void runFrames(int n) {
    for (int i = 0; i < n && m_runtime->refresh(); ++i) {
    }
  }

  std::vector<std::string> alerts() { return m_host->alertQueue().shown(); }
  // The alerts beginning with prefix + " ", the prefix cut off.
  std::vector<std::string> alertsWith(const std::string& prefix) {
    std::vector<std::string> out;
    for (const auto& a : alerts())
      if (a.rfind(prefix + " ", 0) == 0) out.push_back(a.substr(prefix.size() + 1));
    return out;
  }
  std::string alertOf(const std::string& prefix) {
    auto found = alertsWith(prefix);
    return found.empty() ? "<none>" : found.front();
  }
  bool hasAlert(const std::string& prefix) {
    for (const auto& a : alerts())
      if (a.rfind(prefix, 0) == 0) return true;
    return false;
  }
  const std::string& gameDir() const { return m_game.path(); }
  morixRuntime& runtime() { return *m_runtime; }

private:
  void start(int threadMode, const std::string& startUrl, const std::string& gameDir) {
    std::filesystem::copy(MORIX_BUNDLE_DIR, m_bundle.path(), std::filesystem::copy_options::recursive);
    writeGameFile(m_bundle.path(), "config.ini", "ThreadMode=" + std::to_string(threadMode) + "\n");
    installLoadingLayer();
    JMSystemConfig::getInstance().reset();
    m_host = std::make_unique<JMLinuxHost>(m_cacheDir);
    morixRuntime::Params params;
    params.bundleDir = m_bundle.path();
    params.cacheDir = m_cacheDir;
    params.gameDir = gameDir;
    params.startUrl = startUrl;
    m_runtime = std::make_unique<morixRuntime>(*m_host, params);
  }

  ScratchDir m_bundle;
  ScratchDir m_game;
  ScratchDir m_cache;
  std::string m_cacheDir;
  std::unique_ptr<JMLinuxHost> m_host;
  std::unique_ptr<morixRuntime> m_runtime;
};

class BothModes : public testing::TestWithParam<int> {};

} // namespace zelo::test
