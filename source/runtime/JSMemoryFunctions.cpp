#include "JSMemoryFunctions.h"

#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "JMMemoryBudget.h"
#include "JSChargedText.h"
#include "JSCompilerHold.h"
#include "JSHeldBody.h"
#include "JSTextLater.h"
#include "JSValueConvert.h"
#include "JSWeakObject.h"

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

// A charge held by a token: released when the token is collected.
void finalizeCharge(JSObjectRef object) {
  auto* bytes = static_cast<uint64_t*>(JSObjectGetPrivate(object));
  if (!bytes) return;
  JMMemoryBudget::instance().release(*bytes);
  delete bytes;
}

JSClassRef finalizingClass(const char* name, JSObjectFinalizeCallback finalize) {
  JSClassDefinition definition = kJSClassDefinitionEmpty;
  definition.className = name;
  definition.finalize = finalize;
  return JSClassCreate(&definition);
}

JSClassRef chargeClass() {
  static JSClassRef cls = finalizingClass("MorixCharge", finalizeCharge);
  return cls;
}

JSClassRef tokenClass() {
  static JSClassRef cls = finalizingClass("MorixDropToken", finalizeToken);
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

// The text of bytes a script holds (an ArrayBuffer, a view, or a held body,
// whose block goes before the text is joined), without a leading byte order
// mark, as [string, charge]; null when the budget has no room for it. The
// charge holds the string's cost while the caller keeps it.
JSValueRef chargedTextCallback(JSContextRef ctx, JSObjectRef, JSObjectRef, size_t count, const JSValueRef args[],
                               JSValueRef*) {
  std::shared_ptr<unsigned char[]> block;
  void* data = nullptr;
  size_t length = 0;
  if (count >= 1 && JSHeldBody::take(ctx, args[0], block, length)) data = block.get();
  else if (count < 1 || !getJSArrayBufferData(ctx, args[0], &data, &length)) length = 0;
  JSChargedText::Made text =
      JSChargedText::makeOfBody(ctx, static_cast<const char*>(data), length, [&block] { block.reset(); });
  if (!text.string) return JSValueMakeNull(ctx);
  JSValueRef pair[] = {text.string, text.charge};
  return JSObjectMakeArray(ctx, 2, pair, nullptr);
}

// Objects the runtime's scripts name without keeping them: what the screen
// shows for want of a canvas in the document goes once the page drops it.
std::map<std::string, JSWeakObject>& weakSlots() {
  thread_local std::map<std::string, JSWeakObject> slots;
  return slots;
}

std::string slotName(JSContextRef ctx, size_t count, const JSValueRef args[]) {
  return count >= 1 ? jsValueToStdString(ctx, args[0]) : std::string();
}

JSValueRef keepWeaklyCallback(JSContextRef ctx, JSObjectRef, JSObjectRef, size_t count, const JSValueRef args[],
                              JSValueRef*) {
  JSObjectRef object = count >= 2 && JSValueIsObject(ctx, args[1]) ? JSValueToObject(ctx, args[1], nullptr) : nullptr;
  weakSlots()[slotName(ctx, count, args)].watch(object);
  return JSValueMakeUndefined(ctx);
}

JSValueRef weaklyKeptCallback(JSContextRef ctx, JSObjectRef, JSObjectRef, size_t count, const JSValueRef args[],
                              JSValueRef*) {
  auto found = weakSlots().find(slotName(ctx, count, args));
  JSObjectRef object = found == weakSlots().end() ? nullptr : found->second.get();
  return object ? static_cast<JSValueRef>(object) : JSValueMakeNull(ctx);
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

void JSMemoryFunctions::collectBeforeRefusing(JSContextRef ctx) {
  JSCompilerHold::release(ctx);
  collect(ctx);
}

bool JSMemoryFunctions::reserve(JSContextRef ctx, uint64_t bytes) {
  JMMemoryBudget& budget = JMMemoryBudget::instance();
  if (budget.reserve(bytes)) return true;
  // What the page dropped may still be charged: collect once and retry.
  collect(ctx);
  return budget.reserve(bytes);
}

JSObjectRef JSMemoryFunctions::chargeToken(JSContextRef ctx, uint64_t bytes) {
  return JSObjectMake(ctx, chargeClass(), new uint64_t(bytes));
}

void JSMemoryFunctions::install(JSGlobalContextRef context) {
  // Joins the pieces of a large text by concatenation, pairwise so the
  // engine's tree of them stays shallow: the engine copies the text into
  // one run of characters only when it is first read, so an answer of many
  // MiB costs its frame no copy of itself (a fresh block that size takes
  // long to fault in). Only the parts' own elements and string concatenation
  // are used: nothing a page script could replace.
  JSStringRef source = JSStringCreateWithUTF8CString(
      "Object.defineProperty(this, '_morixJoinText', { value: function (parts) {"
      " for (var width = 1, n = parts.length; width < n; width *= 2)"
      "  for (var i = 0; i + width < n; i += 2 * width) parts[i] = parts[i] + parts[i + width];"
      " return n ? parts[0] : ''; } })");
  JSEvaluateScript(context, source, nullptr, nullptr, 1, nullptr);
  JSStringRelease(source);
  define(context, "_morixChargedBuffer", chargedBufferCallback);
  define(context, "_morixBudgetRoom", budgetRoomCallback);
  define(context, "_morixChargedText", chargedTextCallback);
  define(context, "_morixTextLater", JSTextLater::callback);
  define(context, "_morixHeldBytes", JSHeldBody::bytesCallback);
  define(context, "_morixDropToken", dropTokenCallback);
  define(context, "_morixDroppedTokens", droppedTokensCallback);
  define(context, "_morixKeepWeakly", keepWeaklyCallback);
  define(context, "_morixWeaklyKept", weaklyKeptCallback);
}

} // namespace zelo
