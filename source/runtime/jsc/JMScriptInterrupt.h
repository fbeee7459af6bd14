#pragma once
// Cuts a script that holds a stop. Every context the page's scripts run in
// is watched: each script entry is looked at after every kPoll of its
// thread's CPU time, and cut (an uncatchable termination, which no catch
// or finally of the page sees) only once the program has been asked to
// stop and the entry has had kFinish since to end on its own. A busy frame
// normally ends within that; one stuck in a loop ends well within the
// stop's grace even on a loaded machine, where a period of CPU time may
// take several times as long, and the native work left of its frame still
// has time to end.
// Thread: watch and the looks on the script thread; the rest any.
#include <JavaScriptCore/JavaScript.h>

#include <atomic>
#include <chrono>
#include <cstdint>

namespace zelo {

class JMScriptInterrupt {
public:
  static constexpr std::chrono::milliseconds kPoll{50};
  static constexpr std::chrono::milliseconds kPollPast{5};
  static constexpr std::chrono::milliseconds kFinish{750};

  // Thread: main, first thing in the program, before any context. The
  // engine looks for a pending look in the script's own code (at loop heads
  // and calls) rather than by stopping the script's thread with signals
  // until it stands in compiled script: those came every few milliseconds
  // while an entry ran native code past a poll period (a picture's decode,
  // a media library's load), interrupting its system calls. A setting of
  // the engine's given in the environment stays.
  static void pollInScript();
  // Thread: script, as the context is made.
  static void watch(JSGlobalContextRef ctx);
  // Thread: script, once the page's scripts are over: the runtime's own
  // last work (the storage's last save) runs whole.
  static void stopWatching(JSContextRef ctx);
  // Thread: script. True for the termination a cut threw: it is no error of
  // the page's, and the cut has said so already.
  static bool isCut(JSContextRef ctx, JSValueRef exception);

private:
  static bool look(JSContextRef ctx, void*);
  static void arm(JSContextRef ctx, std::chrono::nanoseconds period);

  static std::atomic<uint64_t> s_cuts;
};

} // namespace zelo
