#pragma once
// The script engine's own timers. The engine's collector (a full collection
// once the heap has grown, a young one soon after allocation) and its
// deferred work are timers of the run loop of the thread that made its
// first context, which on this system is a GLib main context: the program's
// default one on its main thread, as a window's loop runs it; on another
// thread the one the thread had as its own then, else a fresh one that
// nothing ever ran, so those collections never came and the heap grew to
// hundreds of megabytes of garbage before allocation alone forced one. A
// script thread of its own makes its first context under a main context of
// its own and runs what is due on it at the end of each frame; the main
// thread's loop runs the default one.
#include <JavaScriptCore/JavaScript.h>

namespace zelo {

class JSCollectorTimers {
public:
  // Thread: main, first thing in the program, before any other thread or
  // context. The engine lets its heap grow past what the last full
  // collection kept by a share that is larger the smaller the heap is
  // against the machine's memory: up to three times the live set again on
  // a desktop, so a game keeping 50 MB that drops a few megabytes a frame
  // held 280 MB of heap, and its young collections, which move what lived
  // a few frames to the old generation, brought the next full collection
  // no sooner. Held to just over half the live set, the engine's own
  // concurrent collections keep such a page near what it keeps, without a
  // frame's pause: young collections take what dies young, and a full one
  // comes once what they kept has grown the old generation by a tenth of
  // the live set, so the collector's work follows the page's allocation,
  // not its frame rate. A setting of the engine's given in the environment
  // stays; the web views' processes inherit the bound with the environment.
  static void boundHeapGrowth();
  // Thread: main, before the first context. The engine's main run loop,
  // which its full collections look at, is the default main context's.
  static void bindMainThread();
  // Thread: script. A context made under the thread's own timer loop.
  static JSGlobalContextRef createContext();
  // Thread: script. Runs the engine's timers that are due, a few at most;
  // never waits. Nothing on the main thread, whose loop runs them.
  static void runDue();
  // Thread: main. The same for the default main context, for a main
  // thread whose loop is no window's.
  static void runMainThreadDue();
  // Thread: script, at a frame's end. The engine's own schedule lets a
  // page that drops megabytes a frame grow its heap to several times what
  // it keeps before a full collection; once the program's memory has grown
  // well past what it came down to after the last one, a full collection
  // runs now.
  static void collectIfGrown(JSContextRef ctx);
};

} // namespace zelo
