#pragma once
// Conversions and shared state of the "webglPlus" binder: the reused UTF-8
// buffer for property names and strings, the context classes are defined
// into, the class type id and the bytes of ArrayBuffers and typed arrays.
//
// Thread: the script thread, everything here.
#include <JavaScriptCore/JavaScript.h>

#include <cstdint>
#include <string_view>

namespace zelo {

// UTF-8 text of a script value (its string form when not a string), in the
// reused buffer: valid until the next conversion. Never null.
const char* toCString(JSContextRef ctx, JSValueRef value);
// A property name in the reused buffer, valid until the next conversion.
std::string_view propertyNameView(JSStringRef name);

// ArrayBuffer: its bytes; typed array: the bytes of its own window. Anything
// else answers false with null and 0.
bool getTypedArrayBytes(JSContextRef ctx, JSValueRef value, void** bytes, int32_t* byteLength);

// The context method function objects are made, protected and unprotected in.
JSContextRef bindingContext();
void setBindingContext(JSContextRef ctx);

// h = h * 131 + (signed) byte over the type name, low 31 bits.
int32_t binderTypeId(const char* typeName);
// "jsc__cppclstypeid": read-only, not deletable, on every bound object.
JSStringRef binderTypeIdName();

} // namespace zelo
