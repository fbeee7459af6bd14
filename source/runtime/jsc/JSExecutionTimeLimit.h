#pragma once
// The engine's execution time limit, exported by JavaScriptCore but declared
// only in its private headers. Its watchdog calls the callback once a VM
// entry has run the limit (the thread's CPU time, and as much wall time);
// true throws an uncatchable termination out of the running script, false
// lets it run on. The callback re-arms the limit itself: the watchdog does
// not look again within the same entry unless the limit is set anew.
#include <JavaScriptCore/JavaScript.h>

extern "C" {
typedef bool (*JSShouldTerminateCallback)(JSContextRef ctx, void* context);
JS_EXPORT void JSContextGroupSetExecutionTimeLimit(JSContextGroupRef group, double limit,
                                                   JSShouldTerminateCallback callback, void* context);
JS_EXPORT void JSContextGroupClearExecutionTimeLimit(JSContextGroupRef group);
}
