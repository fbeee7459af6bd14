#pragma once
// A whole engine drawing on a headless GL context of the test thread: the
// product bundle, a game directory, the Linux host and the GL render object,
// driven by the host's own refresh.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "JMHeadlessGL.h"
#include "JMIGLRender.h"
#include "JMLinuxHost.h"
#include "JMMorixRender.h"
#include "JMSystemConfig.h"
#include "ScratchDir.h"
#include "morixRuntime.h"

namespace zelo::test {

inline void writeFile(const std::string& root, const std::string& name, const std::string& text) {
  std::filesystem::path path = std::filesystem::path(root) / name;
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

inline std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class GLEngine {
public:
  using Files = std::map<std::string, std::string>;

  GLEngine(int threadMode, Files gameFiles, int width = 64, int height = 64)
      : m_gl(std::make_unique<JMHeadlessGL>(width, height)) {
    std::filesystem::copy(MORIX_BUNDLE_DIR, m_bundle.path(),
                          std::filesystem::copy_options::recursive);
    writeFile(m_bundle.path(), "config.ini", "ThreadMode=" + std::to_string(threadMode) + "\n");
    for (const auto& [name, text] : gameFiles) writeFile(m_game.path(), name, text);
    JMSystemConfig::getInstance().reset();
    m_host = std::make_unique<JMLinuxHost>(m_cache.path());
    morixRuntime::Params params;
    params.bundleDir = m_bundle.path();
    params.cacheDir = m_cache.path();
    params.gameDir = m_game.path();
    params.startUrl = "file://" + m_game.path() + "/main.js";
    params.width = width;
    params.height = height;
    params.glRender = true;
    m_runtime = std::make_unique<morixRuntime>(*m_host, params);
  }

  ~GLEngine() {
    m_runtime.reset();
    JMSystemConfig::getInstance().reset();
  }

  bool ok() const { return m_gl->ok(); }
  // Refreshes until done() or the limit of refreshes.
  bool runUntil(const std::function<bool()>& done, int limit = 600) {
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      if (!m_runtime->refresh()) return false;
    }
    return done();
  }
  bool refresh() { return m_runtime->refresh(); }
  // One render call without the host's pacing.
  void renderFrame() { m_runtime->renderFrame(); }

  std::vector<std::string> alertsWith(const std::string& prefix) {
    std::vector<std::string> out;
    for (const auto& a : m_host->alertQueue().shown())
      if (a.rfind(prefix, 0) == 0) out.push_back(a.substr(prefix.size()));
    return out;
  }
  std::vector<std::string> alerts() { return m_host->alertQueue().shown(); }
  // Waits for an alert starting with prefix and answers the rest of it.
  std::string waitAlert(const std::string& prefix, int limit = 600) {
    std::string found;
    runUntil([&] {
      auto list = alertsWith(prefix);
      if (!list.empty()) found = list.front();
      return !list.empty();
    }, limit);
    return found;
  }

  JMMorixRender* render() { return dynamic_cast<JMMorixRender*>(currentRender().get()); }
  JMHeadlessGL& gl() { return *m_gl; }
  morixRuntime& runtime() { return *m_runtime; }

private:
  std::unique_ptr<JMHeadlessGL> m_gl;
  ScratchDir m_bundle;
  ScratchDir m_game;
  ScratchDir m_cache;
  std::unique_ptr<JMLinuxHost> m_host;
  std::unique_ptr<morixRuntime> m_runtime;
};

class BothModes : public testing::TestWithParam<int> {};

// The start of a game script that writes GL commands by hand: a root command
// encoder and the frame-and-sync-count buffer registered on "zelogl".
inline const char* kEncoderScript = R"JS(
var enc = new Int32Array(65536); enc[0] = 1;
var encRef = webglPlus.createArrayBufferRef(enc, 1, false, 0);
zelogl.setRootCommandEncoder(encRef.id);
var counts = new Int32Array(2);
var countsRef = webglPlus.createArrayBufferRef(counts, 0, false, 0);
zelogl.setFrameAndSyncCountArrayBufferID(countsRef.id);
var f32 = new Float32Array(1), i32 = new Int32Array(f32.buffer);
function w(v) { enc[enc[0]++] = v; }
function wf(v) { f32[0] = v; enc[enc[0]++] = i32[0]; }
function clearTo(r, g, b) { w(150); wf(r / 255); wf(g / 255); wf(b / 255); wf(1); w(149); w(0x4000); }
)JS";

} // namespace zelo::test
