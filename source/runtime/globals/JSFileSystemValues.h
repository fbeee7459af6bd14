#pragma once
// Script values the file functions answer with; the "File" class uses them
// too. Thread: script (the thread's current context).
#include <JavaScriptCore/JavaScript.h>

#include <cstdint>
#include <string>
#include <vector>

namespace zelo {

// A script Date for a millisecond count, as `new Date(ms)` makes it.
JSObjectRef makeJSDate(int64_t milliseconds);
// A script array with one string (from UTF-8) per element, in order.
JSObjectRef makeJSStringArray(const std::vector<std::string>& texts);

} // namespace zelo
