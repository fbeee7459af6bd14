#include "JSValueConvert.h"

#include "JSImmediateValues.h"
#include "JSTextCodec.h"
#include "JSThreadState.h"
#include "JMLog.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

// Exported by the system's JavaScriptCore, absent from its public headers.
extern "C" JS_EXPORT void JSReportExtraMemoryCost(JSContextRef ctx, size_t size);

namespace zelo {

namespace {

// A number read without a call into the engine where its encoding is known.
double readNumber(JSContextRef ctx, JSValueRef value) {
  if (!JSImmediateValues::known()) JSImmediateValues::probe(ctx);
  double d;
  return JSImmediateValues::toNumber(value, d) ? d : JSValueToNumber(ctx, value, nullptr);
}

JSValueRef makeNumber(JSContextRef ctx, double value) {
  if (!JSImmediateValues::known()) JSImmediateValues::probe(ctx);
  JSValueRef made = JSImmediateValues::fromNumber(value);
  return made ? made : JSValueMakeNumber(ctx, value);
}

double toNumber(JSContextRef ctx, JSValueRef value) {
  if (!value || !ctx) return 0;
  double d = readNumber(ctx, value);
  return std::isnan(d) ? 0 : d;
}

void freeBytes(void* bytes, void*) { std::free(bytes); }

void dropSharedBlock(void*, void* holder) { delete static_cast<std::shared_ptr<unsigned char[]>*>(holder); }

} // namespace

int32_t jsValueToInt(JSContextRef ctx, JSValueRef value) {
  double d = toNumber(ctx, value);
  if (d >= 2147483647.0) return std::numeric_limits<int32_t>::max();
  if (d <= -2147483648.0) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(d);
}

uint32_t jsValueToUInt(JSContextRef ctx, JSValueRef value) {
  double d = toNumber(ctx, value);
  if (d <= 0) return 0;
  if (d >= 4294967295.0) return std::numeric_limits<uint32_t>::max();
  return static_cast<uint32_t>(d);
}

int64_t jsValueToInt64(JSContextRef ctx, JSValueRef value) {
  double d = toNumber(ctx, value);
  if (d >= 9223372036854775808.0) return std::numeric_limits<int64_t>::max();
  if (d <= -9223372036854775808.0) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(d);
}

uint64_t jsValueToUInt64(JSContextRef ctx, JSValueRef value) {
  double d = toNumber(ctx, value);
  if (d <= 0) return 0;
  if (d >= 18446744073709551616.0) return std::numeric_limits<uint64_t>::max();
  return static_cast<uint64_t>(d);
}

float jsValueToFloat(JSContextRef ctx, JSValueRef value) {
  double d = jsValueToDouble(ctx, value);
  // Beyond the float range the cast itself is undefined: give the infinities.
  if (d > std::numeric_limits<float>::max()) return std::numeric_limits<float>::infinity();
  if (d < -std::numeric_limits<float>::max()) return -std::numeric_limits<float>::infinity();
  return static_cast<float>(d);
}

double jsValueToDouble(JSContextRef ctx, JSValueRef value) {
  if (!value || !ctx) return 0;
  return readNumber(ctx, value);
}

bool jsValueToBool(JSContextRef ctx, JSValueRef value) {
  return value && ctx && JSValueToBoolean(ctx, value);
}

const char* jsStringToCStr(JSStringRef string, size_t* length) {
  if (length) *length = 0;
  if (!string) return nullptr;
  size_t units = JSStringGetLength(string);
  size_t capacity = JSStringGetMaximumUTF8CStringSize(string);
  if (capacity < 3 * units + 1) capacity = 3 * units + 1;
  char* buffer = jsThreadState().pool.take(capacity);
  // The engine's own converter is fast for 8-bit strings but stops at a lone
  // surrogate; when its output does not account for every unit, convert again.
  size_t written = JSStringGetUTF8CString(string, buffer, capacity);
  size_t bytes = written > 0 ? written - 1 : 0;
  if (written == 0 || JSTextCodec::utf16LengthOf(buffer, bytes) != units) {
    const JSChar* chars = JSStringGetCharactersPtr(string);
    bytes = JSTextCodec::utf16ToUtf8(chars, units, buffer);
  }
  if (length) *length = bytes;
  return buffer;
}

const char* jsValueToCStr(JSContextRef ctx, JSValueRef value, size_t* length) {
  if (length) *length = 0;
  if (!value || !ctx) return nullptr;
  JSStringRef string = JSValueToStringCopy(ctx, value, nullptr);
  if (!string) return nullptr;
  const char* text = jsStringToCStr(string, length);
  JSStringRelease(string);
  return text;
}

std::string jsValueToStdString(JSContextRef ctx, JSValueRef value) {
  size_t length = 0;
  const char* text = jsValueToCStr(ctx, value, &length);
  return text ? std::string(text, length) : std::string();
}

bool isJSString(JSContextRef ctx, JSValueRef value) {
  return value && ctx && JSValueIsString(ctx, value);
}

bool getJSArrayBufferData(JSContextRef ctx, JSValueRef value, void** bytes, size_t* length) {
  *bytes = nullptr;
  *length = 0;
  if (!value || !ctx || !JSValueIsObject(ctx, value)) return false;
  JSObjectRef object = JSValueToObject(ctx, value, nullptr);
  JSTypedArrayType type = JSValueGetTypedArrayType(ctx, object, nullptr);
  if (type == kJSTypedArrayTypeNone) return false;
  if (type == kJSTypedArrayTypeArrayBuffer) {
    *bytes = JSObjectGetArrayBufferBytesPtr(ctx, object, nullptr);
    *length = JSObjectGetArrayBufferByteLength(ctx, object, nullptr);
    return true;
  }
  // The bytes pointer is the start of the underlying buffer, not of the view.
  auto* base = static_cast<uint8_t*>(JSObjectGetTypedArrayBytesPtr(ctx, object, nullptr));
  *length = JSObjectGetTypedArrayByteLength(ctx, object, nullptr);
  *bytes = base ? base + JSObjectGetTypedArrayByteOffset(ctx, object, nullptr) : nullptr;
  return true;
}

JSValueRef jsValueFromInt(JSContextRef ctx, int32_t value) { return makeNumber(ctx, value); }
JSValueRef jsValueFromUInt(JSContextRef ctx, uint32_t value) { return makeNumber(ctx, value); }
JSValueRef makeJSNumber(JSContextRef ctx, int64_t value) {
  return makeNumber(ctx, static_cast<double>(value));
}
JSValueRef jsValueFromFloat(JSContextRef ctx, float value) { return makeNumber(ctx, value); }
JSValueRef jsValueFromDouble(JSContextRef ctx, double value) { return makeNumber(ctx, value); }

JSValueRef jsUndefined(JSContextRef ctx) {
  JSValueRef undefined = JSImmediateValues::undefined();
  return undefined ? undefined : JSValueMakeUndefined(ctx);
}
JSValueRef jsValueFromBool(JSContextRef ctx, bool value) { return JSValueMakeBoolean(ctx, value); }

JSValueRef makeJSString(JSContextRef ctx, const char* text) {
  JSStringRef string = JSStringCreateWithUTF8CString(text ? text : "");
  JSValueRef value = JSValueMakeString(ctx, string);
  JSStringRelease(string);
  return value;
}

JSValueRef makeJSString(JSContextRef ctx, const char* text, size_t length) {
  if (!text) return makeJSString(ctx, "");
  return makeJSString(ctx, text, length, JSTextCodec::shapeOf(text, length));
}

namespace {

// The engine reads a terminated copy; should its reading of UTF-8 and ours
// not agree, it answers an empty string, and the text goes as UTF-16.
JSStringRef fromUtf8(const char* text, size_t length, const JSTextCodec::Shape& shape) {
  std::string terminated(text, length);
  JSStringRef string = JSStringCreateWithUTF8CString(terminated.c_str());
  if (JSStringGetLength(string) == shape.units) return string;
  JSStringRelease(string);
  return nullptr;
}

JSStringRef fromUtf16(const char* text, size_t length, const JSTextCodec::Shape& shape) {
  std::vector<uint16_t> units;
  units.reserve(shape.units);
  JSTextCodec::utf8ToUtf16(text, length, units);
  return JSStringCreateWithCharacters(units.data(), units.size());
}

} // namespace

// Through UTF-8 the engine keeps an all-ASCII text at one byte a character,
// and its own UTF-16 copy lives only while it converts. The engine makes one
// more copy of what it was given when the script value is made.
JSStringRef createJSStringRef(const char* text, size_t length, const JSTextCodec::Shape& shape) {
  if (!text) {
    text = "";
    length = 0;
  }
  JSStringRef string = shape.wellFormed && !shape.hasNul ? fromUtf8(text, length, shape) : nullptr;
  return string ? string : fromUtf16(text, length, shape);
}

JSValueRef makeJSString(JSContextRef ctx, const char* text, size_t length, const JSTextCodec::Shape& shape) {
  JSStringRef string = createJSStringRef(text, length, shape);
  JSValueRef value = JSValueMakeString(ctx, string);
  JSStringRelease(string);
  return value;
}

JSStringCost jsStringCostOf(const JSTextCodec::Shape& shape, size_t length) {
  uint64_t wide = 2 * static_cast<uint64_t>(shape.units);
  JSStringCost cost;
  if (shape.wellFormed && !shape.hasNul) {
    // Our terminated copy, the engine's UTF-16 and the string it keeps; then
    // that string and the script value's copy of it.
    cost.kept = shape.ascii ? length : wide;
    cost.peak = std::max<uint64_t>(length + 1 + wide + cost.kept, 2 * cost.kept);
  } else {
    // Our UTF-16 and the engine's copy of it, then that copy and the script
    // value's.
    cost.kept = wide;
    cost.peak = 2 * wide;
  }
  return cost;
}

JSValueRef jsValueFromString(JSContextRef ctx, const std::string& text) {
  // JavaScriptCore keeps ASCII made from a C string at one byte a character,
  // which its parser reads fastest; the general path makes two.
  bool ascii = std::all_of(text.begin(), text.end(), [](char c) {
    auto byte = static_cast<unsigned char>(c);
    return byte != 0 && byte < 0x80;
  });
  if (ascii) return makeJSString(ctx, text.c_str());
  return makeJSString(ctx, text.data(), text.size());
}

int32_t jsValueToInt(JSValueRef value) { return jsValueToInt(jsThreadState().context, value); }
uint32_t jsValueToUInt(JSValueRef value) { return jsValueToUInt(jsThreadState().context, value); }
int64_t jsValueToInt64(JSValueRef value) { return jsValueToInt64(jsThreadState().context, value); }
float jsValueToFloat(JSValueRef value) { return jsValueToFloat(jsThreadState().context, value); }
double jsValueToDouble(JSValueRef value) { return jsValueToDouble(jsThreadState().context, value); }
bool jsValueToBool(JSValueRef value) { return jsValueToBool(jsThreadState().context, value); }
const char* jsValueToCStr(JSValueRef value, size_t* length) {
  return jsValueToCStr(jsThreadState().context, value, length);
}
bool isJSString(JSValueRef value) { return isJSString(jsThreadState().context, value); }
bool getJSArrayBufferData(JSValueRef value, void** bytes, size_t* length) {
  return getJSArrayBufferData(jsThreadState().context, value, bytes, length);
}

JSValueRef jsValueFromInt(int32_t value) { return jsValueFromInt(jsThreadState().context, value); }
JSValueRef jsValueFromUInt(uint32_t value) { return jsValueFromUInt(jsThreadState().context, value); }
JSValueRef makeJSNumber(int64_t value) { return makeJSNumber(jsThreadState().context, value); }
JSValueRef jsValueFromFloat(float value) { return jsValueFromFloat(jsThreadState().context, value); }
JSValueRef jsValueFromDouble(double value) { return jsValueFromDouble(jsThreadState().context, value); }
JSValueRef jsValueFromBool(bool value) { return jsValueFromBool(jsThreadState().context, value); }
JSValueRef makeJSString(const char* text) { return makeJSString(jsThreadState().context, text); }
JSValueRef jsValueFromString(const std::string& text) {
  return jsValueFromString(jsThreadState().context, text);
}

JSObjectRef createJSArrayBuffer(const void* bytes, size_t length) {
  void* copy = std::calloc(length ? length : 1, 1);
  if (!copy && length) {
    // The script gets an empty buffer and the log says why, rather than a
    // copy into nothing.
    JM_LOG_ERROR("createJSArrayBuffer cannot allocate %zu bytes; the buffer is empty", length);
    length = 0;
    copy = std::calloc(1, 1);
  }
  if (!copy) return nullptr;
  if (bytes && length) std::memcpy(copy, bytes, length);
  return JSObjectMakeArrayBufferWithBytesNoCopy(jsThreadState().context, copy, length, freeBytes,
                                                nullptr, nullptr);
}

JSObjectRef createJSArrayBufferSharing(std::shared_ptr<unsigned char[]> block, size_t length) {
  if (!block) return nullptr;
  unsigned char* bytes = block.get();
  // The engine calls the deallocator even when it fails to make the object.
  auto* holder = new std::shared_ptr<unsigned char[]>(std::move(block));
  return JSObjectMakeArrayBufferWithBytesNoCopy(jsThreadState().context, bytes, length, dropSharedBlock, holder,
                                                nullptr);
}

JSObjectRef createJSArrayBufferAligned(const void* bytes, size_t length) {
  size_t aligned = (length + 3) & ~size_t(3);
  void* copy = std::calloc(aligned ? aligned : 1, 1);
  if (bytes && length) std::memcpy(copy, bytes, length);
  return JSObjectMakeArrayBufferWithBytesNoCopy(jsThreadState().context, copy, aligned, freeBytes,
                                                nullptr, nullptr);
}

void setJSException(JSContextRef ctx, JSValueRef* exception, const char* message) {
  if (!exception || !ctx) return;
  *exception = makeJSString(ctx, message ? message : "unknown error");
}

void setJSException(JSValueRef* exception, const char* message) {
  setJSException(jsThreadState().context, exception, message);
}

void resetJSStrBuffers() {
  JSThreadState& state = jsThreadState();
  state.pool.rewindTo(state.callPoolMark);
}

void reportExternalMemory(int size) {
  JSGlobalContextRef ctx = jsThreadState().context;
  if (ctx && size > 0) JSReportExtraMemoryCost(ctx, static_cast<size_t>(size));
}

} // namespace zelo
