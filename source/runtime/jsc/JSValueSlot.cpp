/*
 * Keeps one script value for native code and calls it later with converted arguments. set() lets
 * the old value go, then holds the new one either by protecting it or as a hidden property of the
 * owner's script object, and m_onOwner remembers which, so that release() undoes the right one.
 * The typed call methods hand callWith a lambda; it looks up the current context and the function
 * first, builds the arguments only when both exist, and passes them to call(), which keeps the
 * result.
 */
#include "JSValueSlot.h"

#include "JMLog.h"
#include "JSDeferredRelease.h"
#include "JSNativeCallScope.h"
#include "JSRun.h"
#include "JSTlsData.h"
#include "JSValueConvert.h"

#include <array>
#include <cstdint>

namespace zelo {

void JSValueSlot::set(JSObjBaseJSC* owner, JSValueRef value) {
  // The old value must go before m_owner changes: release() uses the old owner to find the object
  // and the property name it was stored under.
  release();
  JSGlobalContextRef ctx = currentJSContext();
  m_owner = owner;
  if (!ctx || !value) return;
  m_value = value;
  // A ByOwner slot whose owner has no script object falls through to protecting, just like a
  // Protected one.
  if (holdingObject()) {
    storeOnOwner(ctx, value);
    m_onOwner = true;
    return;
  }
  JSValueProtect(ctx, value);
}

JSObjectRef JSValueSlot::holdingObject() const {
  return m_hold == Hold::ByOwner && m_owner ? m_owner->getJSObject() : nullptr;
}

// One property name per slot of a class: its place inside the owner.
void JSValueSlot::storeOnOwner(JSContextRef ctx, JSValueRef value) {
  // The slot's byte offset in its owner keeps two slots of one object apart: a slot 64 bytes in
  // uses "__morixHeld64". The name stays the same for the slot's life, so a later store overwrites
  // the earlier value. This relies on the slot being a member of the owner.
  auto place = reinterpret_cast<uintptr_t>(this) - reinterpret_cast<uintptr_t>(m_owner);
  std::string name = "__morixHeld" + std::to_string(place);
  JSStringRef key = JSStringCreateWithUTF8CString(name.c_str());
  JSObjectSetProperty(ctx, m_owner->getJSObject(), key, value, kJSPropertyAttributeDontEnum,
                      nullptr);
  JSStringRelease(key);
}

void JSValueSlot::reset() { release(); }

void JSValueSlot::release() {
  // Without a context the value went with it; it is forgotten either way so
  // no later call can reach a dead value.
  if (m_value && !m_onOwner) JSDeferredRelease::unprotect(m_value);
  // Inside a finalizer the owner's object is dying: its properties go with it.
  JSGlobalContextRef ctx = currentJSContext();
  if (m_value && m_onOwner && ctx && holdingObject() && !JSDeferredRelease::inFinalizer())
    storeOnOwner(ctx, JSValueMakeUndefined(ctx));
  m_onOwner = false;
  m_value = nullptr;
  m_result = nullptr;
}

void JSValueSlot::initEmptyObject() {
  release();
  JSGlobalContextRef ctx = currentJSContext();
  if (!ctx) return;
  m_value = JSObjectMake(ctx, nullptr, nullptr);
  // Protected even in a ByOwner slot; release() has left m_onOwner false, so the next release
  // unprotects it. The owner is not touched, so isEmpty() stays true if none was ever set.
  JSValueProtect(ctx, m_value);
}

JSObjectRef JSValueSlot::function(JSContextRef ctx) const {
  // value() gives null once the owner's script object is dead, so a handler kept only by that
  // object is never passed to the engine.
  JSValueRef held = value();
  if (!m_owner || !held || !ctx || !JSValueIsObject(ctx, held)) return nullptr;
  JSObjectRef object = JSValueToObject(ctx, held, nullptr);
  return object && JSObjectIsFunction(ctx, object) ? object : nullptr;
}

bool JSValueSlot::call(JSContextRef ctx, JSObjectRef fn, size_t argc, const JSValueRef argv[]) {
  if (JSDeferredRelease::inFinalizer()) {
    JM_LOG_ERROR("JSValueSlot::call error called from a finalizer");
    return false;
  }
  JSNativeCallScope scope(nullptr, JSNativeCallScope::Direction::IntoScript);
  JSValueRef exception = nullptr;
  JSValueRef result = JSObjectCallAsFunction(ctx, fn, m_owner->getJSObject(), argc, argv, &exception);
  if (exception) {
    result = nullptr;
    __JSRun::OutputException(exception);
  }
  // Stored after the call because the handler may set or reset this very slot, which clears
  // m_result. A call that throws leaves null here and still answers true; one refused earlier
  // leaves the previous result.
  m_result = result;
  return true;
}

template <class MakeArgs>
bool JSValueSlot::callWith(MakeArgs makeArgs) {
  JSGlobalContextRef ctx = currentJSContext();
  JSObjectRef fn = function(ctx);
  if (!fn) return false;
  // The arguments need no protection: the array lies on the stack, which JavaScriptCore's
  // collector scans.
  auto args = makeArgs(ctx);
  return call(ctx, fn, args.size(), args.data());
}

bool JSValueSlot::callNoArgs() {
  return callWith([](JSContextRef) { return std::array<JSValueRef, 0>{}; });
}

bool JSValueSlot::callWithValue(JSValueRef value) {
  return callWith([value](JSContextRef ctx) {
    // A null JSValueRef is not a script value, so the handler receives undefined and still sees
    // one argument.
    return std::array<JSValueRef, 1>{value ? value : JSValueMakeUndefined(ctx)};
  });
}

bool JSValueSlot::callWithInt(int32_t value) {
  return callWith([value](JSContextRef ctx) {
    return std::array<JSValueRef, 1>{jsValueFromInt(ctx, value)};
  });
}

bool JSValueSlot::callWithDouble(double value) {
  return callWith([value](JSContextRef ctx) {
    return std::array<JSValueRef, 1>{jsValueFromDouble(ctx, value)};
  });
}

bool JSValueSlot::callWithCStr(const char* text) {
  return callWith([text](JSContextRef ctx) {
    return std::array<JSValueRef, 1>{makeJSString(ctx, text)};
  });
}

bool JSValueSlot::callWithString(const std::string& text) {
  return callWith([&text](JSContextRef ctx) {
    return std::array<JSValueRef, 1>{jsValueFromString(ctx, text)};
  });
}

bool JSValueSlot::callWithInts(int32_t first, int32_t second) {
  return callWith([=](JSContextRef ctx) {
    return std::array<JSValueRef, 2>{jsValueFromInt(ctx, first), jsValueFromInt(ctx, second)};
  });
}

bool JSValueSlot::callWithProgress(uint32_t total, uint32_t received, float speed) {
  return callWith([=](JSContextRef ctx) {
    return std::array<JSValueRef, 3>{jsValueFromUInt(ctx, total), jsValueFromUInt(ctx, received),
                                     jsValueFromFloat(ctx, speed)};
  });
}

bool JSValueSlot::callWithIntsAndCStr(int32_t first, int32_t second, const char* text) {
  return callWith([=](JSContextRef ctx) {
    return std::array<JSValueRef, 3>{jsValueFromInt(ctx, first), jsValueFromInt(ctx, second),
                                     makeJSString(ctx, text)};
  });
}

bool JSValueSlot::callWithHandles(int64_t first, int64_t second) {
  return callWith([=](JSContextRef ctx) {
    // A script number is a double, so handles are exact only up to 2^53: 9007199254740993 would
    // arrive as 9007199254740992.
    return std::array<JSValueRef, 2>{makeJSNumber(ctx, first), makeJSNumber(ctx, second)};
  });
}

bool JSValueSlot::callWithValueAndHandle(JSValueRef value, int64_t handle) {
  return callWith([=](JSContextRef ctx) {
    return std::array<JSValueRef, 2>{value ? value : JSValueMakeUndefined(ctx),
                                     makeJSNumber(ctx, handle)};
  });
}

} // namespace zelo
