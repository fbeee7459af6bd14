#pragma once
// A script context on the test's own thread, which plays the script thread:
// the network classes are bound, posted tasks queue here and run when the
// test pumps. The context is released (running every finalizer) on
// destruction.
#include <JavaScriptCore/JavaScript.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <fstream>
#include <functional>
#include <sstream>
#include <mutex>
#include <string>

#include "IMorixThreadCmdMgr.h"
#include "JSCClassResetList.h"
#include "JSNetworkTarget.h"
#include "JSRun.h"
#include "JSTlsData.h"
#include "JSValueConvert.h"

// Exported by JavaScriptCore without a public header: a full collection now.
extern "C" void JSSynchronousGarbageCollectForDebugging(JSContextRef ctx);

namespace zelo::test {

class ScriptHarness : public IMorixThreadCmdMgr {
public:
  // defineClasses runs once the context is current.
  explicit ScriptHarness(const std::function<void()>& defineClasses) {
    m_context = JSGlobalContextCreate(nullptr);
    __TlsData::GetInstance().setContext(m_context);
    setNetworkCommandTarget(this);
    defineClasses();
  }
  ~ScriptHarness() override {
    setNetworkCommandTarget(nullptr);
    runJSClassResetList();
    __TlsData::GetInstance().setContext(nullptr);
    JSGlobalContextRelease(m_context);
    std::lock_guard<std::mutex> lock(m_lock);
    m_tasks.clear();
  }

  void postToScriptThread(const Task& task) override {
    std::lock_guard<std::mutex> lock(m_lock);
    m_tasks.push_back(task);
    m_posted.notify_all();
  }
  void postToTarget1(const Task&) override {}
  void postToTarget2(const Task&) override {}

  // Runs queued tasks until the script expression is true; false after the
  // time-out (30 s: sanitizer builds on a busy machine are slow).
  bool pumpUntil(const std::string& condition, int timeoutMs = 30000) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!truth(condition)) {
      if (!runOne(deadline)) return false;
    }
    return true;
  }
  // Runs queued tasks for the given time.
  void pumpFor(int ms) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (runOne(deadline)) {
    }
  }
  size_t queued() {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_tasks.size();
  }

  bool run(const std::string& script) { return evaluateJS(script.c_str()); }
  // Runs a script file of the bundle, e.g. "scripts/runtimeNetwork.js".
  bool runBundleFile(const std::string& name) {
    std::ifstream in(std::string(MORIX_BUNDLE_DIR) + "/" + name);
    std::stringstream text;
    text << in.rdbuf();
    return in.good() || in.eof() ? evaluateJS(text.str().c_str(), nullptr, name.c_str()) : false;
  }
  std::string text(const std::string& expression) {
    JSValueRef value = nullptr;
    if (!evaluateJS(expression.c_str(), &value)) return "<exception>";
    return jsValueToStdString(m_context, value);
  }
  double number(const std::string& expression) {
    JSValueRef value = nullptr;
    if (!evaluateJS(expression.c_str(), &value)) return -1e300;
    return jsValueToDouble(m_context, value);
  }
  bool truth(const std::string& expression) {
    JSValueRef value = nullptr;
    return evaluateJS(expression.c_str(), &value) && JSValueToBoolean(m_context, value);
  }
  JSGlobalContextRef context() const { return m_context; }
  // A full collection; finalizers of unreachable objects run when their
  // cells are swept, which allocation pressure then brings about.
  void collect() {
    JSSynchronousGarbageCollectForDebugging(m_context);
    run("for (var i = 0; i < 20000; ++i) ({a: i});");
    JSSynchronousGarbageCollectForDebugging(m_context);
  }

private:
  // Runs one task, waiting for one until the deadline; false at the deadline.
  bool runOne(std::chrono::steady_clock::time_point deadline) {
    Task task;
    {
      std::unique_lock<std::mutex> lock(m_lock);
      if (!m_posted.wait_until(lock, deadline, [&] { return !m_tasks.empty(); })) return false;
      task = std::move(m_tasks.front());
      m_tasks.pop_front();
    }
    task();
    return true;
  }

  JSGlobalContextRef m_context;
  std::mutex m_lock;
  std::condition_variable m_posted;
  std::deque<Task> m_tasks;
};

} // namespace zelo::test
