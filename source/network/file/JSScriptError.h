#pragma once
// Script errors of a given kind for the native call in progress.
// Thread: script.
#include <JavaScriptCore/JavaScript.h>

namespace zelo {

// Raises `new <constructorName>(message)` with its name set to name (when
// given) in the exception out-parameter of the current native call.
void throwScriptError(const char* constructorName, const char* message, const char* name = nullptr);

} // namespace zelo
