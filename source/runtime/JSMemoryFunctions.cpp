#include "JSMemoryFunctions.h"

#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "JMMemoryBudget.h"
#include "JSValueConvert.h"

// Exported by the system's JavaScriptCore without a public header.
extern "C" JS_EXPORT void JSSynchronousGarbageCollectForDebugging(JSContextRef ctx);

namespace zelo {

namespace {

// Ids of collected tokens; written by finalizers, which run inside the
// collector on the script thread and may not call into scripts.
std::vector<double>& droppedIds() {
  static std::vector<double> ids;
  return ids;
}

void finalizeToken(JSObjectRef object) {
  auto* id = static_cast<double*>(JSObjectGetPrivate(object));
  if (!id) return;
  droppedIds().push_back(*id);
  delete id;
}

JSClassRef tokenClass() {
  static JSClassRef cls = [] {
    JSClassDefinition definition = kJSClassDefinitionEmpty;
    definition.className = "MorixDropToken";
    definition.finalize = finalizeToken;
    return JSClassCreate(&definition);
  }();
  return cls;
}

double numberArgument(JSContextRef ctx, size_t count, const JSValueRef args[]) {
  if (count < 1) return NAN;
  return JSValueToNumber(ctx, args[0], nullptr);
}

// A zeroed block charged to the budget: calloc leaves untouched pages to the
// system, so a large canvas costs what is drawn on it, and is charged whole.
JSObjectRef chargedBuffer(uint64_t bytes) {
  if (!JMMemoryBudget::instance().reserve(bytes)) return nullptr;
  auto* raw = static_cast<unsigned char*>(std::calloc(bytes ? bytes : 1, 1));
  if (!raw) {
    JMMemoryBudget::instance().release(bytes);
    return nullptr;
  }
  std::shared_ptr<unsigned char[]> block(raw, [bytes](unsigned char* p) {
    std::free(p);
    JMMemoryBudget::instance().release(bytes);
  });
  return createJSArrayBufferSharing(std::move(block), bytes);
}

JSValueRef chargedBufferCallback(JSContextRef ctx, JSObjectRef, JSObjectRef, size_t count, const JSValueRef args[],
                                 JSValueRef*) {
  double asked = numberArgument(ctx, count, args);
  // An ArrayBuffer holds at most 2^32 bytes here.
  if (!(asked >= 0) || asked > 4294967296.0) return JSValueMakeNull(ctx);
  auto bytes = static_cast<uint64_t>(asked);
  JSObjectRef buffer = chargedBuffer(bytes);
  if (!buffer) {
    // What the page dropped may still be charged: collect once and retry.
    JSMemoryFunctions::collect(ctx);
    buffer = chargedBuffer(bytes);
  }
  return buffer ? static_cast<JSValueRef>(buffer) : JSValueMakeNull(ctx);
}

JSValueRef budgetRoomCallback(JSContextRef ctx, JSObjectRef, JSObjectRef, size_t, const JSValueRef[], JSValueRef*) {
  const JMMemoryBudget& budget = JMMemoryBudget::instance();
  uint64_t limit = budget.limit(), used = budget.used();
  return JSValueMakeNumber(ctx, static_cast<double>(limit > used ? limit - used : 0));
}

JSValueRef dropTokenCallback(JSContextRef ctx, JSObjectRef, JSObjectRef, size_t count, const JSValueRef args[],
                             JSValueRef*) {
  return JSObjectMake(ctx, tokenClass(), new double(numberArgument(ctx, count, args)));
}

JSValueRef droppedTokensCallback(JSContextRef ctx, JSObjectRef, JSObjectRef, size_t, const JSValueRef[],
                                 JSValueRef*) {
  std::vector<double> ids;
  ids.swap(droppedIds());
  std::vector<JSValueRef> values;
  values.reserve(ids.size());
  for (double id : ids) values.push_back(JSValueMakeNumber(ctx, id));
  return JSObjectMakeArray(ctx, values.size(), values.data(), nullptr);
}

void define(JSGlobalContextRef context, const char* name, JSObjectCallAsFunctionCallback callback) {
  JSStringRef key = JSStringCreateWithUTF8CString(name);
  JSObjectRef function = JSObjectMakeFunctionWithCallback(context, key, callback);
  JSObjectSetProperty(context, JSContextGetGlobalObject(context), key, function,
                      kJSPropertyAttributeDontEnum | kJSPropertyAttributeDontDelete |
                          kJSPropertyAttributeReadOnly,
                      nullptr);
  JSStringRelease(key);
}

} // namespace

void JSMemoryFunctions::collect(JSContextRef ctx) {
  JSSynchronousGarbageCollectForDebugging(JSContextGetGlobalContext(ctx));
}

void JSMemoryFunctions::install(JSGlobalContextRef context) {
  define(context, "_morixChargedBuffer", chargedBufferCallback);
  define(context, "_morixBudgetRoom", budgetRoomCallback);
  define(context, "_morixDropToken", dropTokenCallback);
  define(context, "_morixDroppedTokens", droppedTokensCallback);
}

} // namespace zelo
