#include "JMScriptInterrupt.h"

#include "JMLog.h"
#include "JMProgramStop.h"
#include "JSExecutionTimeLimit.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace zelo {

namespace {

// What the engine throws out of a script it terminates.
constexpr const char* kTerminated = "JavaScript execution terminated.";

int64_t nanos(std::chrono::steady_clock::time_point at) {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(at.time_since_epoch()).count();
}

} // namespace

std::atomic<int64_t> JMScriptInterrupt::s_freshFrom{0};
std::atomic<uint64_t> JMScriptInterrupt::s_cuts{0};

void JMScriptInterrupt::pollInScript() { setenv("JSC_usePollingTraps", "1", 0); }

void JMScriptInterrupt::watch(JSGlobalContextRef ctx) { arm(ctx); }

void JMScriptInterrupt::arm(JSContextRef ctx) {
  JSContextGroupSetExecutionTimeLimit(JSContextGetGroup(ctx), std::chrono::duration<double>(kPoll).count(), look,
                                      nullptr);
}

void JMScriptInterrupt::freshChance() { s_freshFrom = nanos(std::chrono::steady_clock::now()); }

// Runs on the script thread inside the entry, with the engine's lock held.
// Armed again even as it cuts: a native call that swallows the termination
// returns into the script, which is then cut at the next look.
bool JMScriptInterrupt::look(JSContextRef ctx, void*) {
  arm(ctx);
  if (!programStopping()) return false;
  int64_t from = std::max(nanos(programStoppingSince()), s_freshFrom.load());
  if (nanos(std::chrono::steady_clock::now()) < from + std::chrono::nanoseconds(kFinish).count()) return false;
  ++s_cuts;
  JM_LOG_WARN("the stop cut a script still running %lld ms after it was asked to end",
              static_cast<long long>(kFinish.count()));
  return true;
}

bool JMScriptInterrupt::isCut(JSContextRef ctx, JSValueRef exception) {
  if (s_cuts.load() == 0 || !exception || !JSValueIsString(ctx, exception)) return false;
  JSStringRef text = JSValueToStringCopy(ctx, exception, nullptr);
  if (!text) return false;
  char chars[64] = {};
  JSStringGetUTF8CString(text, chars, sizeof chars);
  JSStringRelease(text);
  return std::strcmp(chars, kTerminated) == 0;
}

} // namespace zelo
