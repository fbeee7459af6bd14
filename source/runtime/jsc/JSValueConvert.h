#pragma once
// Conversions between script values and native values. The forms without a
// context read the calling thread's context (__TlsData); the forms with one
// are what the adapters use, with the context JavaScriptCore handed them.
// A null value converts to 0, false or null; numbers saturate at the limits
// of the native type and NaN gives 0.
// Thread: script.
#include "JSTextCodec.h"

#include <JavaScriptCore/JavaScript.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace zelo {

int32_t jsValueToInt(JSContextRef ctx, JSValueRef value);
uint32_t jsValueToUInt(JSContextRef ctx, JSValueRef value);
int64_t jsValueToInt64(JSContextRef ctx, JSValueRef value);
uint64_t jsValueToUInt64(JSContextRef ctx, JSValueRef value);
float jsValueToFloat(JSContextRef ctx, JSValueRef value);
double jsValueToDouble(JSContextRef ctx, JSValueRef value);
bool jsValueToBool(JSContextRef ctx, JSValueRef value);
// The script's string conversion of the value as UTF-8 in a pooled buffer,
// valid until the current native call returns; null when the conversion
// fails. length (optional) receives the byte length, embedded NULs included.
const char* jsValueToCStr(JSContextRef ctx, JSValueRef value, size_t* length = nullptr);
std::string jsValueToStdString(JSContextRef ctx, JSValueRef value);
bool isJSString(JSContextRef ctx, JSValueRef value);
// The bytes of an ArrayBuffer, or of a typed-array view from its own offset.
bool getJSArrayBufferData(JSContextRef ctx, JSValueRef value, void** bytes, size_t* length);

int32_t jsValueToInt(JSValueRef value);
uint32_t jsValueToUInt(JSValueRef value);
int64_t jsValueToInt64(JSValueRef value);
float jsValueToFloat(JSValueRef value);
double jsValueToDouble(JSValueRef value);
bool jsValueToBool(JSValueRef value);
const char* jsValueToCStr(JSValueRef value, size_t* length = nullptr);
bool isJSString(JSValueRef value);
bool getJSArrayBufferData(JSValueRef value, void** bytes, size_t* length);

// UTF-8 of a script string into the next pooled buffer; null for no string.
const char* jsStringToCStr(JSStringRef string, size_t* length = nullptr);

JSValueRef jsValueFromInt(JSContextRef ctx, int32_t value);
JSValueRef jsValueFromUInt(JSContextRef ctx, uint32_t value);
JSValueRef makeJSNumber(JSContextRef ctx, int64_t value);
JSValueRef jsValueFromFloat(JSContextRef ctx, float value);
JSValueRef jsValueFromDouble(JSContextRef ctx, double value);
JSValueRef jsValueFromBool(JSContextRef ctx, bool value);
// undefined, made with no call into the engine once its encoding is known.
JSValueRef jsUndefined(JSContextRef ctx);
// A null text gives the empty string.
JSValueRef makeJSString(JSContextRef ctx, const char* text);
// Well-formed UTF-8 without NUL bytes goes to the engine as it is, in a
// terminated copy; anything else goes as UTF-16, each broken sequence
// replaced. See jsStringCostOf for what it takes on the way.
JSValueRef makeJSString(JSContextRef ctx, const char* text, size_t length);
// The same for bytes whose shape is already known.
JSValueRef makeJSString(JSContextRef ctx, const char* text, size_t length, const JSTextCodec::Shape& shape);
// The engine's string of such bytes, not yet a script value: it needs no
// context, and may be made on any thread (the caller releases it).
JSStringRef createJSStringRef(const char* text, size_t length, const JSTextCodec::Shape& shape);
JSValueRef jsValueFromString(JSContextRef ctx, const std::string& text);
// What making a string of UTF-8 bytes of this shape and length takes beside
// them at its peak (copies included), and what the string keeps once made.
struct JSStringCost {
  uint64_t peak = 0;
  uint64_t kept = 0;
};
JSStringCost jsStringCostOf(const JSTextCodec::Shape& shape, size_t length);

JSValueRef jsValueFromInt(int32_t value);
JSValueRef jsValueFromUInt(uint32_t value);
JSValueRef makeJSNumber(int64_t value);
JSValueRef jsValueFromFloat(float value);
JSValueRef jsValueFromDouble(double value);
JSValueRef jsValueFromBool(bool value);
JSValueRef makeJSString(const char* text);
JSValueRef jsValueFromString(const std::string& text);

// A new ArrayBuffer holding a copy of the bytes (null bytes give zeros).
JSObjectRef createJSArrayBuffer(const void* bytes, size_t length);
// The same over the length rounded up to a multiple of 4, padded with zeros.
JSObjectRef createJSArrayBufferAligned(const void* bytes, size_t length);
// A new ArrayBuffer over a shared block's first length bytes, never copied:
// the block (and whatever its deleter gives back, e.g. a memory budget
// charge) is held until the script's object is collected. Null when the
// block is null.
JSObjectRef createJSArrayBufferSharing(std::shared_ptr<unsigned char[]> block, size_t length);

// Stores a script string made from message ("unknown error" when null) in
// the out-parameter; nothing without one.
void setJSException(JSContextRef ctx, JSValueRef* exception, const char* message);
void setJSException(JSValueRef* exception, const char* message);

// Rewinds the pool to where the current native call began.
void resetJSStrBuffers();
// Thread: script. Tells the collector a script object holds this many native
// bytes, so dropped objects that own large native buffers are collected soon.
void reportExternalMemory(int size);
// True when enough arguments were given for a native call.
inline bool checkJSToCArgs(size_t given, size_t expected) { return given >= expected; }

} // namespace zelo
