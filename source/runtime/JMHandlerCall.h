#pragma once
// Calls a handler slot with any number of script arguments, the way the
// slot's own call forms do: the owner's script object is `this`, a slot
// that holds no function is skipped, an exception is reported.
// Thread: script.
#include "JSValueSlot.h"

#include <initializer_list>

namespace zelo {

// True when the slot held a function and it was called.
bool callHandler(JSValueSlot& slot, std::initializer_list<JSValueRef> args);

} // namespace zelo
