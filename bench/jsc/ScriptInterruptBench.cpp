// What the stop's watch on a script context costs a running game, against
// the same work in a context without it, in the same run:
//   Entries/*    kEntries calls of a small script function from native code,
//                each one entry into the engine (a frame's handlers, timers)
//   LongEntry/*  one entry that runs about 20 ms of script (a busy frame),
//                looked at every poll period of it
// The engine polls for looks in the script's code as the program sets it up;
// JSC_usePollingTraps=0 in the environment gives the engine's own default
// (signals) for a comparison across two runs.
#include "JMScriptInterrupt.h"

#include <benchmark/benchmark.h>

namespace zelo {

namespace {

constexpr int kEntries = 1000;

// A context set up as the program sets up its own.
JSGlobalContextRef makeContext() {
  JMScriptInterrupt::pollInScript();
  return JSGlobalContextCreateInGroup(nullptr, nullptr);
}

class BenchContext {
public:
  explicit BenchContext(bool watched) : m_ctx(makeContext()) {
    if (watched) JMScriptInterrupt::watch(m_ctx);
    JSStringRef body = JSStringCreateWithUTF8CString("var s = 0; for (var i = 0; i < n; ++i) s += i; return s;");
    JSStringRef name = JSStringCreateWithUTF8CString("n");
    m_function = JSObjectMakeFunction(m_ctx, nullptr, 1, &name, body, nullptr, 1, nullptr);
    JSValueProtect(m_ctx, m_function);
    JSStringRelease(body);
    JSStringRelease(name);
  }
  ~BenchContext() {
    JSValueUnprotect(m_ctx, m_function);
    JSGlobalContextRelease(m_ctx);
  }
  double call(double n) {
    JSValueRef argument = JSValueMakeNumber(m_ctx, n);
    JSValueRef result = JSObjectCallAsFunction(m_ctx, m_function, nullptr, 1, &argument, nullptr);
    return result ? JSValueToNumber(m_ctx, result, nullptr) : 0;
  }

private:
  JSGlobalContextRef m_ctx;
  JSObjectRef m_function = nullptr;
};

void entries(benchmark::State& state, bool watched) {
  BenchContext context(watched);
  for (auto _ : state)
    for (int i = 0; i < kEntries; ++i) benchmark::DoNotOptimize(context.call(16));
  state.SetItemsProcessed(state.iterations() * kEntries);
}

void longEntry(benchmark::State& state, bool watched) {
  BenchContext context(watched);
  for (auto _ : state) benchmark::DoNotOptimize(context.call(3e7));
}

void EntriesUnwatched(benchmark::State& state) { entries(state, false); }
void EntriesWatched(benchmark::State& state) { entries(state, true); }
void LongEntryUnwatched(benchmark::State& state) { longEntry(state, false); }
void LongEntryWatched(benchmark::State& state) { longEntry(state, true); }

} // namespace

BENCHMARK(EntriesUnwatched);
BENCHMARK(EntriesWatched);
BENCHMARK(LongEntryUnwatched)->Unit(benchmark::kMillisecond);
BENCHMARK(LongEntryWatched)->Unit(benchmark::kMillisecond);

} // namespace zelo

BENCHMARK_MAIN();
