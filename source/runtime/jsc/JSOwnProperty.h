#pragma once
// A value written as an object's own property. A plain write (the C API's
// set, with no attributes or a name the object inherits) looks the name up
// along the object's prototypes first, where a page's accessor on
// Object.prototype or at an index of Array.prototype would take the value
// and a member of a prototype the page froze would refuse it; these write
// on the object alone. Thread: script.
#include <JavaScriptCore/JavaScript.h>

namespace zelo {

void setOwnProperty(JSContextRef ctx, JSObjectRef object, const char* name, JSValueRef value,
                    JSPropertyAttributes attributes = kJSPropertyAttributeNone);
void setOwnPropertyAtIndex(JSContextRef ctx, JSObjectRef object, unsigned index, JSValueRef value);

} // namespace zelo
