#include "JSCollectorTimers.h"

#include <glib.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <charconv>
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

// The engine collects the young generation once the page has allocated
// the growth share of the live set since the last collection, and the whole
// heap once the young generation's room is under a third of the heap, that
// is once what young collections kept has grown the old generation by
// (2 * share - 1) of the live set since the last full collection. The share
// is chosen from that growth: a game's garbage mostly dies young, and each
// full collection marks the whole live set again. At a share of a half the
// old generation had no room at all, and every young collection that kept
// a single object was followed by a full one: a KAPLAY scene ran one every
// other collection, 208 in 600 frames, where a tenth of its live set of
// room made them 29 for 2% more peak memory (a fifth: 20, for 5% more).
// With no bound (the engine's own three times the live set) the same scene
// held half as much again, and took more processor time, not less.
constexpr double kOldGrowthBeforeFull = 0.1;
constexpr const char* kHeapGrowthSetting = "JSC_heapGrowthMaxIncrease";

} // namespace

void JSCollectorTimers::boundHeapGrowth() {
  // Written without the locale's decimal comma, which the engine would not
  // read.
  char share[32] = {};
  std::to_chars(share, share + sizeof share - 1, (1 + kOldGrowthBeforeFull) / 2);
  setenv(kHeapGrowthSetting, share, 0);
}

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
