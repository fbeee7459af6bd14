#pragma once
// A real script context on the test thread with the engine's globals
// registered by the test, and a helper that runs script and answers the
// JSON text of its value.
#include "JSCGlobal.h"
#include "JSRun.h"
#include "JSTlsData.h"
#include "JSValueConvert.h"

#include <gtest/gtest.h>

#include <string>

namespace zelo::test {

class ScriptContext {
public:
  ScriptContext() {
    // One group for the whole test process: the engine's VM then outlives
    // every test, and its destructor (whose libstdc++ inlines trip the
    // sanitizer's type checks inside the system library) never runs.
    static JSContextGroupRef group = JSContextGroupCreate();
    m_context = JSGlobalContextCreateInGroup(group, nullptr);
    __TlsData::GetInstance().setContext(m_context);
  }
  ~ScriptContext() {
    JSCGlobal::getInstance().clear();
    __TlsData::GetInstance().setContext(nullptr);
    JSGlobalContextRelease(m_context);
  }
  ScriptContext(const ScriptContext&) = delete;
  ScriptContext& operator=(const ScriptContext&) = delete;

  // JSON.stringify of the script's value ("undefined" stays "undefined"),
  // or "threw: <message>".
  std::string json(const std::string& script) {
    std::string wrapped = "(function(){try{var v=(function(){" + script +
                          "})();return v===undefined?'undefined':JSON.stringify(v);}"
                          "catch(e){return 'threw: '+e;}})()";
    JSValueRef out = nullptr;
    if (!evaluateJS(wrapped.c_str(), &out, "test.js")) return "<evaluation failed>";
    return jsValueToStdString(m_context, out);
  }

  void setGlobal(const char* name, const std::string& text) {
    JSStringRef key = JSStringCreateWithUTF8CString(name);
    JSObjectSetProperty(m_context, JSContextGetGlobalObject(m_context), key, jsValueFromString(m_context, text),
                        kJSPropertyAttributeNone, nullptr);
    JSStringRelease(key);
  }

  JSGlobalContextRef context() const { return m_context; }

private:
  JSGlobalContextRef m_context;
};

} // namespace zelo::test
