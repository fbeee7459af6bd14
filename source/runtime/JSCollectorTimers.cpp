#include "JSCollectorTimers.h"

#include <glib.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "JSMemoryFunctions.h"

// Exported by the system's JavaScriptCore without a public header: what a
// program embedding its web views calls on its main thread at the start.
namespace WTF {
void initializeMainThread();
}

namespace zelo {

namespace {

std::atomic<std::thread::id>& mainThread() {
  static std::atomic<std::thread::id> id;
  return id;
}

bool onMainThread() { return mainThread().load() == std::this_thread::get_id(); }

// The engine's timers of one script thread, kept for the thread's life:
// the engine binds its run loop to it once, at the thread's first context.
class ThreadTimerLoop {
public:
  ThreadTimerLoop() : m_context(g_main_context_new()) {}
  ~ThreadTimerLoop() { g_main_context_unref(m_context); }
  ThreadTimerLoop(const ThreadTimerLoop&) = delete;
  ThreadTimerLoop& operator=(const ThreadTimerLoop&) = delete;
  GMainContext* context() const { return m_context; }

private:
  GMainContext* m_context;
};

ThreadTimerLoop& timerLoop() {
  thread_local ThreadTimerLoop loop;
  return loop;
}

// A turn of the collector's timers runs one collection or one piece of
// deferred work; a frame takes no more than a few.
constexpr int kMostTimersAFrame = 4;

void runDueOn(GMainContext* context) {
  for (int turn = 0; turn < kMostTimersAFrame && g_main_context_iteration(context, FALSE); ++turn) {
  }
}

// The program's resident memory in bytes, 0 when it cannot be read.
uint64_t residentBytes() {
  FILE* file = std::fopen("/proc/self/statm", "r");
  if (!file) return 0;
  unsigned long long size = 0, resident = 0;
  int read = std::fscanf(file, "%llu %llu", &size, &resident);
  std::fclose(file);
  return read == 2 ? resident * static_cast<uint64_t>(sysconf(_SC_PAGESIZE)) : 0;
}

// Looked at every 30 frames; a collection is due once the memory has grown
// by half its lowest since the last one, and by 64 MiB at least.
constexpr int kFramesBetweenLooks = 30;
constexpr uint64_t kLeastGrowth = uint64_t{64} << 20;

struct Growth {
  int frames = 0;
  uint64_t lowest = UINT64_MAX;
};

Growth& growth() {
  thread_local Growth state;
  return state;
}

// The share of the live set the heap may grow by before the next full
// collection. At a quarter the same page held 8% less for a third more
// processor time; at none the collector never rested and took three times
// as much.
constexpr const char* kHeapGrowthSetting = "JSC_heapGrowthMaxIncrease";
constexpr const char* kHeapGrowthShare = "0.5";

} // namespace

void JSCollectorTimers::boundHeapGrowth() { setenv(kHeapGrowthSetting, kHeapGrowthShare, 0); }

void JSCollectorTimers::collectIfGrown(JSContextRef ctx) {
  Growth& state = growth();
  if (++state.frames < kFramesBetweenLooks) return;
  state.frames = 0;
  uint64_t now = residentBytes();
  if (!now) return;
  state.lowest = std::min(state.lowest, now);
  if (now < state.lowest + std::max(state.lowest / 2, kLeastGrowth)) return;
  JSMemoryFunctions::collect(ctx);
  // What it comes down to is seen at the next looks, once freed pages
  // have gone back.
  state.lowest = UINT64_MAX;
}

void JSCollectorTimers::bindMainThread() {
  mainThread() = std::this_thread::get_id();
  WTF::initializeMainThread();
}

JSGlobalContextRef JSCollectorTimers::createContext() {
  if (onMainThread()) return JSGlobalContextCreateInGroup(nullptr, nullptr);
  GMainContext* context = timerLoop().context();
  g_main_context_push_thread_default(context);
  JSGlobalContextRef made = JSGlobalContextCreateInGroup(nullptr, nullptr);
  g_main_context_pop_thread_default(context);
  return made;
}

void JSCollectorTimers::runDue() {
  if (!onMainThread()) runDueOn(timerLoop().context());
}

void JSCollectorTimers::runMainThreadDue() { runDueOn(g_main_context_default()); }

} // namespace zelo
