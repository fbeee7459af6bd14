// The script thread's round trip in thread mode 2 against a bare condition
// variable ping-pong, and a cold script start against raw context creation.
#include "JMDirFileSource.h"
#include "JMFileSource.h"
#include "JMLinuxHost.h"
#include "JMScriptEnvironment.h"
#include "JSCClassResetList.h"
#include "JSCGlobal.h"
#include "JSMulThread.h"
#include "JSTlsData.h"
#include "JSRun.h"

#include <benchmark/benchmark.h>

#include <condition_variable>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

namespace {

using namespace zelo;

// One task to the script thread and its answer back.
void BM_ScriptThreadRoundTrip(benchmark::State& state) {
  JMLinuxHost host("/tmp");
  setHostFunctions(&host);
  {
    JSMulThread driver;
    driver.on(0, [](std::shared_ptr<JMEventBase>) {}, nullptr);
    driver.on(1, [](std::shared_ptr<JMEventBase>) {}, nullptr);
    driver.setLoopFunc([] { return true; });
    driver.start();
    std::mutex mutex;
    std::condition_variable answered;
    bool done = false;
    for (auto _ : state) {
      driver.post([&] {
        std::lock_guard<std::mutex> lock(mutex);
        done = true;
        answered.notify_one();
      });
      std::unique_lock<std::mutex> lock(mutex);
      answered.wait(lock, [&] { return done; });
      done = false;
    }
    driver.stop();
  }
  setHostFunctions(nullptr);
}
BENCHMARK(BM_ScriptThreadRoundTrip)->UseRealTime();

void BM_CondvarPingPong(benchmark::State& state) {
  std::mutex mutex;
  std::condition_variable wake;
  int turn = 0; // 0 idle, 1 asked, 2 answered
  bool quit = false;
  std::thread peer([&] {
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
      wake.wait(lock, [&] { return turn == 1 || quit; });
      if (quit) return;
      turn = 2;
      wake.notify_all();
    }
  });
  for (auto _ : state) {
    std::unique_lock<std::mutex> lock(mutex);
    turn = 1;
    wake.notify_all();
    wake.wait(lock, [&] { return turn == 2; });
  }
  {
    std::lock_guard<std::mutex> lock(mutex);
    quit = true;
  }
  wake.notify_all();
  peer.join();
}
BENCHMARK(BM_CondvarPingPong)->UseRealTime();

std::string readBundleFile(const char* name) {
  std::ifstream in(std::string(MORIX_BUNDLE_DIR) + "/" + name);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Functions the set-up makes: engine globals plus the members of the
// global objects it registers.
constexpr int kSetUpFunctions = 120;

// The set-up script reads the bundle's other scripts through the packaged
// files, as in the program: without them it stops part-way.
void BM_ColdStart(benchmark::State& state) {
  // The runtime takes the language's built-ins before its set-up runs.
  std::string primordials = readBundleFile("scripts/runtimePrimordials.js");
  std::string init = readBundleFile("scripts/runtimeInit.js");
  JMDirFileSource bundle(MORIX_BUNDLE_DIR);
  setPackagedFileSource(&bundle);
  for (auto _ : state) {
    JSGlobalContextRef ctx = JSGlobalContextCreateInGroup(nullptr, nullptr);
    __TlsData::GetInstance().setContext(ctx);
    initJSEnvironment();
    bool ran = !primordials.empty() && evaluateJS(primordials.c_str(), nullptr, "runtimePrimordials.js") &&
               !init.empty() && evaluateJS(init.c_str(), nullptr, "runtimeInit.js");
    runJSClassResetList();
    JSCGlobal::getInstance().clear();
    __TlsData::GetInstance().setContext(nullptr);
    JSGlobalContextRelease(ctx);
    if (!ran) {
      state.SkipWithError("the bundle's runtimeInit.js did not run to its end");
      break;
    }
  }
  setPackagedFileSource(nullptr);
}
BENCHMARK(BM_ColdStart)->Unit(benchmark::kMillisecond);

JSValueRef emptyFunction(JSContextRef ctx, JSObjectRef, JSObjectRef, size_t, const JSValueRef[],
                         JSValueRef*) {
  return JSValueMakeUndefined(ctx);
}

void BM_RawContextWithFunctions(benchmark::State& state) {
  for (auto _ : state) {
    JSGlobalContextRef ctx = JSGlobalContextCreateInGroup(nullptr, nullptr);
    JSObjectRef global = JSContextGetGlobalObject(ctx);
    for (int i = 0; i < kSetUpFunctions; ++i) {
      std::string name = "f" + std::to_string(i);
      JSStringRef js = JSStringCreateWithUTF8CString(name.c_str());
      JSObjectSetProperty(ctx, global, js, JSObjectMakeFunctionWithCallback(ctx, js, emptyFunction),
                          kJSPropertyAttributeReadOnly | kJSPropertyAttributeDontDelete, nullptr);
      JSStringRelease(js);
    }
    JSGlobalContextRelease(ctx);
  }
}
BENCHMARK(BM_RawContextWithFunctions)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
