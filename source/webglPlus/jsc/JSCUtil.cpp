/*
 * Turns script strings and arrays into native text and bytes for the binder, and keeps its
 * per-thread context and the name of the class id property. Both text functions write through
 * copyToBuffer into one thread-local buffer, so a second conversion on the same thread overwrites
 * the text of the first.
 */
#include "JSCUtil.h"

#include <vector>

#include "JMScriptBytes.h"

namespace zelo {

namespace {

std::vector<char>& nameBuffer() {
  thread_local std::vector<char> buffer(256);
  return buffer;
}

thread_local JSContextRef t_bindingContext = nullptr;

std::string_view copyToBuffer(JSStringRef text) {
  auto& buffer = nameBuffer();
  size_t capacity = JSStringGetMaximumUTF8CStringSize(text);
  if (buffer.size() < capacity) buffer.resize(capacity);
  size_t written = JSStringGetUTF8CString(text, buffer.data(), buffer.size());
  // The count includes the terminating zero: "abc" writes 4 bytes and gives a view of 3, while 0
  // written gives an empty view.
  return std::string_view(buffer.data(), written > 0 ? written - 1 : 0);
}

} // namespace

const char* toCString(JSContextRef ctx, JSValueRef value) {
  JSStringRef text = value ? JSValueToStringCopy(ctx, value, nullptr) : nullptr;
  // A null value or a failed conversion gives an empty string, and the script exception is
  // dropped.
  if (!text) {
    nameBuffer()[0] = '\0';
    return nameBuffer().data();
  }
  copyToBuffer(text);
  JSStringRelease(text);
  return nameBuffer().data();
}

std::string_view propertyNameView(JSStringRef name) { return copyToBuffer(name); }

bool getTypedArrayBytes(JSContextRef ctx, JSValueRef value, void** bytes, int32_t* byteLength) {
  JMScriptBytes read;
  bool ok = JMScriptBytes::read(ctx, value, read);
  *bytes = ok ? read.data : nullptr;
  *byteLength = ok ? read.byteLength : 0;
  return ok;
}

JSContextRef bindingContext() { return t_bindingContext; }
void setBindingContext(JSContextRef ctx) { t_bindingContext = ctx; }

int32_t binderTypeId(const char* typeName) {
  uint32_t h = 0;
  // For "ab" h is 97, then 97 * 131 + 98 = 12805; a null or empty name gives 0.
  for (const char* at = typeName; at && *at; ++at)
    h = h * 131u + static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(*at)));
  return static_cast<int32_t>(h & 0x7FFFFFFFu);
}

JSStringRef binderTypeIdName() {
  static JSStringRef name = JSStringCreateWithUTF8CString("jsc__cppclstypeid");
  return name;
}

} // namespace zelo
