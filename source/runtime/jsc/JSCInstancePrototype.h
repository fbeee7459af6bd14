#pragma once
// Script-made objects that answer `instanceof` a bound class as the objects
// its binding wraps do: those whose prototype chain holds the marked
// prototype. typeId is the class's JSCClass<T>::typeId().
// Thread: script.
#include <JavaScriptCore/JavaScript.h>

#include <cstdint>

namespace zelo {

void markJSInstancePrototype(JSContextRef ctx, JSObjectRef prototype, int32_t typeId);

} // namespace zelo
