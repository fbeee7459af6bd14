#pragma once
// A script value (usually a function) that native code keeps and calls later:
// the value is protected while held, the owner's script object is `this` of
// every call, and the last call's result is kept (unprotected: read it right
// after the call). A member of its owner, never a script object itself.
//
//   m_onload.set(this, value);         // from a bound setter
//   m_onload.callWithInt(status);      // later, on the script thread
//
// Every call answers true when the held value was a function and was called;
// an exception it throws goes to the exception reporter (__JSRun) and never
// reaches native code.
// A slot made with Hold::ByOwner keeps its value as a hidden property of the
// owner's script object instead of protecting it: the collector then sees the
// owner -> handler edge, and a handler that refers back to its owner (an
// element's onload closing over the element) no longer keeps both alive
// forever. The owner itself must be kept alive while it still expects a call
// (protectJSObject during a load, while playing).
// Thread: script, everything here.
#include "JSObjBaseJSC.h"

#include <JavaScriptCore/JavaScript.h>

#include <cstdint>
#include <string>

namespace zelo {

class JSValueSlot {
public:
  enum class Hold { Protected, ByOwner };

  explicit JSValueSlot(Hold hold = Hold::Protected) : m_hold(hold) {}
  ~JSValueSlot() { release(); }
  JSValueSlot(const JSValueSlot&) = delete;
  JSValueSlot& operator=(const JSValueSlot&) = delete;

  // Releases the value held before, then protects and keeps the new one.
  void set(JSObjBaseJSC* owner, JSValueRef value);
  // Releases the value; the owner stays.
  void reset();
  // The holder's destructor: releases the value.
  void release();
  // A new protected plain script object as the value, result cleared.
  void initEmptyObject();
  bool isEmpty() const { return !m_owner || !value(); }

  JSObjBaseJSC* owner() const { return m_owner; }
  // Null once a value kept by its owner went with the owner's dead object.
  JSValueRef value() const { return m_onOwner && !holdingObject() ? nullptr : m_value; }
  JSValueRef result() const { return m_result; }

  bool callNoArgs();
  bool callWithValue(JSValueRef value);
  bool callWithInt(int32_t value);
  bool callWithDouble(double value);
  // A null text gives the empty string.
  bool callWithCStr(const char* text);
  bool callWithString(const std::string& text);
  bool callWithInts(int32_t first, int32_t second);
  bool callWithProgress(uint32_t total, uint32_t received, float speed);
  bool callWithIntsAndCStr(int32_t first, int32_t second, const char* text);
  // Two numbers from 64-bit handles (physics ids and addresses).
  bool callWithHandles(int64_t first, int64_t second);
  // The value unchanged, then a number from the handle.
  bool callWithValueAndHandle(JSValueRef value, int64_t handle);

private:
  JSObjectRef function(JSContextRef ctx) const;
  template <class MakeArgs>
  bool callWith(MakeArgs makeArgs);
  bool call(JSContextRef ctx, JSObjectRef function, size_t argc, const JSValueRef argv[]);
  // The owner's script object, when the value is kept on it.
  JSObjectRef holdingObject() const;
  void storeOnOwner(JSContextRef ctx, JSValueRef value);

  Hold m_hold = Hold::Protected;
  bool m_onOwner = false;

  JSObjBaseJSC* m_owner = nullptr;
  JSValueRef m_value = nullptr;
  JSValueRef m_result = nullptr;
};

} // namespace zelo
