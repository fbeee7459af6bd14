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

} // namespace

std::atomic<uint64_t> JMScriptInterrupt::s_cuts{0};

void JMScriptInterrupt::pollInScript() { setenv("JSC_usePollingTraps", "1", 0); }

void JMScriptInterrupt::watch(JSGlobalContextRef ctx) { arm(ctx, kPoll); }

void JMScriptInterrupt::stopWatching(JSContextRef ctx) {
  if (ctx) JSContextGroupClearExecutionTimeLimit(JSContextGetGroup(ctx));
}

void JMScriptInterrupt::arm(JSContextRef ctx, std::chrono::nanoseconds period) {
  JSContextGroupSetExecutionTimeLimit(JSContextGetGroup(ctx), std::chrono::duration<double>(period).count(), look,
                                      nullptr);
}

// Runs on the script thread inside the entry, with the engine's lock held.
// A stopping program looks again at the end of the entry's time, and past
// it every kPollPast: each entry that starts after it (the frame's next
// handler, the next timer due) is cut at once rather than a whole poll
// period later. Armed again even as it cuts: a native call that swallows
// the termination returns into the script, which is then cut again.
bool JMScriptInterrupt::look(JSContextRef ctx, void*) {
  if (!programStopping()) {
    arm(ctx, kPoll);
    return false;
  }
  auto left = programStoppingSince() + kFinish - std::chrono::steady_clock::now();
  if (left > std::chrono::nanoseconds(0)) {
    arm(ctx, std::clamp<std::chrono::nanoseconds>(left, kPollPast, kPoll));
    return false;
  }
  arm(ctx, kPollPast);
  ++s_cuts;
  JM_LOG_WARN("the stop cut a script still running %lld ms after it was asked to end",
              static_cast<long long>(kFinish.count()));
  return true;
}

bool JMScriptInterrupt::isCut(JSContextRef ctx, JSValueRef exception) {
  if (s_cuts.load() == 0 || !exception) return false;
  if (!JSValueIsString(ctx, exception)) return false;
  JSStringRef text = JSValueToStringCopy(ctx, exception, nullptr);
  // While a cut is under way the engine refuses even to read a string out.
  if (!text) return true;
  char chars[64] = {};
  JSStringGetUTF8CString(text, chars, sizeof chars);
  JSStringRelease(text);
  return std::strcmp(chars, kTerminated) == 0;
}

} // namespace zelo
