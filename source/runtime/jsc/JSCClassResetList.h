#pragma once
// The script thread's list of class reset functions. Every class definition
// appends its JSCClass<T>::reset; the script thread runs them, in order, when
// it ends its context (before clearing the context from the thread), so a
// new context binds every class afresh.
#include <vector>

namespace zelo {

using JSClassResetFn = void (*)();

// Thread: script (each thread has its own list).
std::vector<JSClassResetFn>& getJSClassResetList();
// Thread: script. Runs the list in the order appended, then empties it.
void runJSClassResetList();

} // namespace zelo
